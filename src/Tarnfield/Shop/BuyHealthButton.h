// The shop's health button: pressable while the wallet can pay and the player is alive but hurt; a press
// announces the purchase (the wallet pays, the player heals up to its starting health).
#pragma once

#include <cstdint>

#include "Brackwater/UI/UpgradeButtonBase.h"
#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Ref.h"

namespace Tarnfield::Player {
class PlayerHealthController;
}

namespace Tarnfield::Shop {

class BuyHealthButton : public Brackwater::UI::UpgradeButtonBase {
public:
    // Health one purchase gives; fixed, not a setting.
    static constexpr int32_t HealthAmount = 10;

    // Made fresh for every press; no subscriber keeps it.
    struct OnHealthBoughtEventArgs {
        int32_t Price = 0;
        int32_t HealthAmount = 0;
    };

    // Raised with the pressed button as sender.
    static inline Engine::ClassWide<Engine::Event<Engine::Object*, const OnHealthBoughtEventArgs&>>
        OnHealthBought;

    void OnClick() override;

protected:
    // Follows the player's health as well as the coin count, from creation to destruction like the count:
    // a hit or a heal while the panel is open changes whether there is anything to buy.
    void OnCreate() override;
    void OnDestroy() override;

    // Paying for health at full health would buy nothing, and a dead character is not brought back by it.
    bool AdditionalInteractableCondition() const override;

private:
    void OnPlayerHealthChanged(int32_t health);
    // The player's health controller, looked for again when the cached one was destroyed.
    Engine::Ref<Player::PlayerHealthController> PlayerHealth() const;

    mutable Engine::Ref<Player::PlayerHealthController> _playerHealth;
};

} // namespace Tarnfield::Shop
