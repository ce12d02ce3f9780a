// The shop's button for one weapon: pressable while the wallet can pay and the weapon is still locked; a
// press unlocks it for good and announces it (the wallet pays, the wheel adds and equips it).
#pragma once

#include <cstdint>

#include "Brackwater/UI/UpgradeButtonBase.h"
#include "Engine/Content/AssetRef.h"
#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"
#include "Tarnfield/WeaponData.h"

namespace Engine {
template <class T> class Fields;
}

namespace Tarnfield::Shop {

class BuyWeaponButton : public Brackwater::UI::UpgradeButtonBase {
public:
    // Made fresh for every press; no subscriber keeps it.
    struct OnWeaponBoughtEventArgs {
        int32_t Price = 0;
        Engine::AssetRef<Tarnfield::WeaponData> WeaponData;
    };

    // Raised with the pressed button as sender, after the weapon is stored as unlocked.
    static inline Engine::ClassWide<Engine::Event<Engine::Object*, const OnWeaponBoughtEventArgs&>>
        OnWeaponBought;

    static void RegisterFields(Engine::Fields<BuyWeaponButton>& fields);

    void OnClick() override;

protected:
    // Read from the store each time, so a weapon bought in an earlier run stays off sale. A button with no
    // weapon has nothing to sell.
    bool AdditionalInteractableCondition() const override;

    Engine::AssetRef<Tarnfield::WeaponData> weaponData;
};

} // namespace Tarnfield::Shop
