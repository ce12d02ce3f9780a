// The coin wallet on the player: the coin count for the whole game, kept in the preference store so it
// survives a restart, and announced to every listener on each assignment.
#pragma once

#include <cstdint>
#include <string_view>

#include "Brackwater/UI/CoinCountChannel.h"
#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Tarnfield/Shop/BuyAmmoButton.h"
#include "Tarnfield/Shop/BuyHealthButton.h"
#include "Tarnfield/Shop/BuyWeaponButton.h"

namespace Tarnfield {

class EconomyController : public Engine::Component {
public:
    static constexpr std::string_view CoinKey = "com.brackwater.coinCount";

    // Raised after every assignment of the count, with the new count; also when it did not change.
    // The framework's channel itself, so the framework's priced buttons hear it without knowing this class.
    static inline Engine::ClassWide<Engine::Event<int32_t>>& OnCoinCountChanged =
        Brackwater::UI::CoinCountChannel::OnCoinCountChanged;

    // Never negative.
    int32_t CoinCount() const { return _coinCount; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    // Earns one coin for a coin object touched; it counts only if this touch picked the coin up, so a coin
    // already on its way (touched by a second collider of the player, or again) is not counted twice.
    void OnOverlapBegin(Engine::Collider& other) override;

    // The count's two changes: one coin earned (the pick-up of a coin on trigger entry ends here), and a
    // price paid (the three purchase handlers end here). The shop button is trusted to offer only what the
    // player can afford; a price above the count leaves 0. Both stop at the largest int32 instead of
    // wrapping to a negative count that the clamp would turn into 0, losing every coin.
    void EarnCoin();
    void Pay(int32_t price);

private:
    void OnWeaponBought(Engine::Object* sender, const Shop::BuyWeaponButton::OnWeaponBoughtEventArgs& args);
    void OnAmmoBought(Engine::Object* sender, const Shop::BuyAmmoButton::OnAmmoBoughtEventArgs& args);
    void OnHealthBought(Engine::Object* sender, const Shop::BuyHealthButton::OnHealthBoughtEventArgs& args);

    // Every change of the count goes through here.
    void SetCoinCount(int32_t v);

    int32_t _coinCount = 0;
};

} // namespace Tarnfield
