#include "Brackwater/UI/UpgradeButtonBase.h"

#include <limits>
#include <string>

#include "Brackwater/Manager/SoundManager.h"
#include "Brackwater/UI/CoinCountChannel.h"
#include "Engine/Content/Fields.h"
#include "Engine/UI/Text.h"

namespace Brackwater::UI {

void UpgradeButtonBase::RegisterFields(Engine::Fields<UpgradeButtonBase>& fields) {
    fields.Field("price", &UpgradeButtonBase::price)
        .Range(1, std::numeric_limits<int32_t>::max())
        .Help("coins the button costs; pressable while the wallet holds at least this");
}

void UpgradeButtonBase::OnCreate() {
    CoinCountChannel::OnCoinCountChanged->Subscribe(this, &UpgradeButtonBase::UpdateButtonInfo);
    ButtonBase::OnCreate();
    _priceText = GetComponentInChildren<Engine::Text>();
}

void UpgradeButtonBase::OnClick() {
    ButtonBase::OnClick();
    Manager::SoundManager::Play(Settings::SoundCue::Purchase);
}

void UpgradeButtonBase::OnDestroy() {
    CoinCountChannel::OnCoinCountChanged->Unsubscribe(this, &UpgradeButtonBase::UpdateButtonInfo);
}

void UpgradeButtonBase::RefreshButtonInfo() {
    if (_coinCount) UpdateButtonInfo(*_coinCount);
}

void UpgradeButtonBase::UpdateButtonInfo(int32_t coinCount) {
    _coinCount = coinCount;
    if (_priceText) _priceText->text = std::to_string(price);
    // A count equal to the price is enough: with a price of 10, 10 coins pass and 9 do not.
    if (coinCount < price) {
        SetInteractable(false);
        return;
    }
    SetInteractable(AdditionalInteractableCondition());
}

} // namespace Brackwater::UI
