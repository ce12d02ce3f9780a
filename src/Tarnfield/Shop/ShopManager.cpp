#include "Tarnfield/Shop/ShopManager.h"

#include <string>

#include "Brackwater/Manager/HapticManager.h"
#include "Brackwater/UI/CoinCountChannel.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Text.h"

namespace Tarnfield::Shop {

void ShopManager::RegisterFields(Engine::Fields<ShopManager>& fields) {
    fields.Field("dontDestroyOnLoad", &ShopManager::dontDestroyOnLoad)
        .Help("kept from authored scenes; the game never replaces its one scene, so it changes nothing");
    fields.Field("coinCountText", &ShopManager::coinCountText)
        .Help("the panel's optional coin label, showing the wallet's count");
}

void ShopManager::OnCreate() {
    MonoSingleton::OnCreate();
    Brackwater::UI::CoinCountChannel::OnCoinCountChanged->Subscribe(this, &ShopManager::OnCoinCountChanged);
}

void ShopManager::OnDestroy() {
    Brackwater::UI::CoinCountChannel::OnCoinCountChanged->Unsubscribe(this, &ShopManager::OnCoinCountChanged);
}

void ShopManager::OnCoinCountChanged(int32_t coinCount) {
    if (coinCountText) coinCountText->text = std::to_string(coinCount);
}

void ShopManager::Activate() {
    _isActive = true;
    GetSceneObject().SetActive(true);
    Brackwater::Manager::HapticManager::Shop();
}

void ShopManager::Deactivate() {
    _isActive = false;
    GetSceneObject().SetActive(false);
}

// The flag starts false while the object is still on; this call brings the two together.
void ShopManager::OnFirstFrame() {
    Deactivate();
}

} // namespace Tarnfield::Shop
