#include "Tarnfield/Shop/BuyWeaponButton.h"

#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"

namespace Tarnfield::Shop {

void BuyWeaponButton::RegisterFields(Engine::Fields<BuyWeaponButton>& fields) {
    fields.Base<UpgradeButtonBase>();
    fields.Field("weaponData", &BuyWeaponButton::weaponData).Help("the weapon the button sells");
}

bool BuyWeaponButton::AdditionalInteractableCondition() const {
    return weaponData && !weaponData->IsUnlocked();
}

void BuyWeaponButton::OnClick() {
    UpgradeButtonBase::OnClick();
    // Pressable before the first coin count (the editor's state) even without a weapon to sell.
    if (!weaponData) return;
    // Unlocked before the raise: the wallet's payment inside it re-evaluates this button, which must then
    // see the weapon as owned and turn itself off in the same press.
    weaponData->Unlock();
    if (OnWeaponBought->HasSubscribers()) {
        const OnWeaponBoughtEventArgs args{price, weaponData};
        OnWeaponBought->Raise(this, args);
    }
    Engine::Log::Info("<color=blue>New weapon is unlocked! : " + weaponData->ButtonInfo().name + "</color>",
                      this);
}

} // namespace Tarnfield::Shop
