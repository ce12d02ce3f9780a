/*
 * Shows and hides the shop panel by switching the manager's own scene object, and records the
 * state in _isActive.
 */
#include "Tarnfield/Shop/ShopManager.h"

#include "Brackwater/Manager/HapticManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"

namespace Tarnfield::Shop {

void ShopManager::RegisterFields(Engine::Fields<ShopManager>& fields) {
    fields.Field("dontDestroyOnLoad", &ShopManager::dontDestroyOnLoad);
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
