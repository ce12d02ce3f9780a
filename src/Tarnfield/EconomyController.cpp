#include "Tarnfield/EconomyController.h"

#include <algorithm>
#include <limits>
#include <string>

#include "Brackwater/Manager/UIManager.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Services/Prefs.h"
#include "Tarnfield/Collectable/Coin.h"

namespace Tarnfield {

namespace {
// The sum or difference worked in 64 bits cannot overflow; what is beyond int32 stops at its end.
int32_t Saturated(int64_t value) {
    // With 2147483647 coins, one more makes 2147483648 in 64 bits, which comes back as 2147483647.
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
} // namespace

void EconomyController::OnEnable() {
    Shop::BuyWeaponButton::OnWeaponBought->Subscribe(this, &EconomyController::OnWeaponBought);
    Shop::BuyAmmoButton::OnAmmoBought->Subscribe(this, &EconomyController::OnAmmoBought);
    Shop::BuyHealthButton::OnHealthBought->Subscribe(this, &EconomyController::OnHealthBought);
}

void EconomyController::OnDisable() {
    Shop::BuyWeaponButton::OnWeaponBought->Unsubscribe(this, &EconomyController::OnWeaponBought);
    Shop::BuyAmmoButton::OnAmmoBought->Unsubscribe(this, &EconomyController::OnAmmoBought);
    Shop::BuyHealthButton::OnHealthBought->Unsubscribe(this, &EconomyController::OnHealthBought);
}

void EconomyController::OnFirstFrame() {
    // Goes through the setter so that listeners and the coin text receive the starting value; a
    // missing key starts the wallet at 0.
    SetCoinCount(Engine::Prefs::GetInt(CoinKey, 0));
}

void EconomyController::OnOverlapBegin(Engine::Collider& other) {
    Engine::Ref<Collectable::Coin> coin = other.GetComponent<Collectable::Coin>();
    if (!coin) return;
    if (!coin->Collect(GetTransform())) return;
    EarnCoin();
}

void EconomyController::EarnCoin() {
    SetCoinCount(Saturated(int64_t{_coinCount} + 1));
    Brackwater::UI::CoinCountChannel::OnCoinsEarned->Raise(1);
}

void EconomyController::Pay(int32_t price) {
    SetCoinCount(Saturated(int64_t{_coinCount} - price));
}

void EconomyController::OnWeaponBought(Engine::Object*,
                                       const Shop::BuyWeaponButton::OnWeaponBoughtEventArgs& args) {
    Pay(args.Price);
}

void EconomyController::OnAmmoBought(Engine::Object*,
                                     const Shop::BuyAmmoButton::OnAmmoBoughtEventArgs& args) {
    Pay(args.Price);
}

void EconomyController::OnHealthBought(Engine::Object*,
                                       const Shop::BuyHealthButton::OnHealthBoughtEventArgs& args) {
    Pay(args.Price);
}

void EconomyController::SetCoinCount(int32_t v) {
    _coinCount = v >= 0 ? v : 0;
    // Listeners run before the text and the store are updated: inside the event CoinCount() is
    // already new, while the stored count is still the old one.
    OnCoinCountChanged->Raise(_coinCount);
    // Without a UI manager or a game screen only the text is skipped; the count is still saved
    // below.
    if (Brackwater::Manager::UIManager::InstanceIfPresent()) {
        if (auto game = Brackwater::Manager::UIManager::GameUI())
            game->SetCoinText(std::to_string(_coinCount));
    }
    Engine::Prefs::SetInt(CoinKey, _coinCount);
}

} // namespace Tarnfield
