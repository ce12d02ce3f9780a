/*
 * Sells a fixed amount of health by raising OnHealthBought, and refreshes the button on each
 * change of the player's health.
 */
#include "Tarnfield/Shop/BuyHealthButton.h"

#include "Engine/Core/Scene.h"
#include "Tarnfield/Player/PlayerHealthController.h"

namespace Tarnfield::Shop {

using Player::PlayerHealthController;

void BuyHealthButton::OnCreate() {
    PlayerHealthController::OnHealthChanged->Subscribe(this, &BuyHealthButton::OnPlayerHealthChanged);
    UpgradeButtonBase::OnCreate();
}

void BuyHealthButton::OnDestroy() {
    PlayerHealthController::OnHealthChanged->Unsubscribe(this, &BuyHealthButton::OnPlayerHealthChanged);
    UpgradeButtonBase::OnDestroy();
}

bool BuyHealthButton::AdditionalInteractableCondition() const {
    Engine::Ref<PlayerHealthController> health = PlayerHealth();
    // With a starting health of 100, a player at 95 can buy, while one at 100 or 0 cannot; without
    // a controller there is no sale.
    return health && health->Health() > 0 && health->Health() < health->InitialHealth();
}

void BuyHealthButton::OnClick() {
    UpgradeButtonBase::OnClick();
    if (!OnHealthBought->HasSubscribers()) return;
    const OnHealthBoughtEventArgs args{price, HealthAmount};
    OnHealthBought->Raise(this, args);
}

// The new value is not needed, since the condition reads health from the controller itself.
void BuyHealthButton::OnPlayerHealthChanged(int32_t) {
    RefreshButtonInfo();
}

Engine::Ref<PlayerHealthController> BuyHealthButton::PlayerHealth() const {
    // Without a current scene the reference stays empty, and the next call searches again.
    if (!_playerHealth) {
        Engine::Scene* scene = Engine::Scene::Current();
        if (scene) _playerHealth = scene->FindFirst<PlayerHealthController>();
    }
    return _playerHealth;
}

} // namespace Tarnfield::Shop
