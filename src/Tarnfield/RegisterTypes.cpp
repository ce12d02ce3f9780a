#include "Tarnfield/RegisterTypes.h"

#include "Engine/Content/ContentRegistry.h"
#include "Tarnfield/AmmoDisplay.h"
#include "Tarnfield/Arrow.h"
#include "Tarnfield/Bullet.h"
#include "Tarnfield/Collectable/AmmoBox.h"
#include "Tarnfield/Collectable/Coin.h"
#include "Tarnfield/Collectable/HealBox.h"
#include "Tarnfield/Damageable/Enemy/BasicEnemy.h"
#include "Tarnfield/Damageable/Enemy/PlayerDetector.h"
#include "Tarnfield/Damageable/Explosive.h"
#include "Tarnfield/Damageable/HitFeedback.h"
#include "Tarnfield/Damageable/SecretBox.h"
#include "Tarnfield/EconomyController.h"
#include "Tarnfield/FinishArea.h"
#include "Tarnfield/Knife.h"
#include "Tarnfield/MachineGun.h"
#include "Tarnfield/MenuTutorial.h"
#include "Tarnfield/Pistol.h"
#include "Tarnfield/Player/AnimatorController.h"
#include "Tarnfield/Player/FinishController.h"
#include "Tarnfield/Player/FireController.h"
#include "Tarnfield/Player/PlayerHealthController.h"
#include "Tarnfield/Player/PlayerMovement.h"
#include "Tarnfield/Player/PlayerWrapper.h"
#include "Tarnfield/Player/WeaponMenuController.h"
#include "Tarnfield/Rifle.h"
#include "Tarnfield/Shop/BuyAmmoButton.h"
#include "Tarnfield/Shop/BuyHealthButton.h"
#include "Tarnfield/Shop/BuyWeaponButton.h"
#include "Tarnfield/Shop/ExitButton.h"
#include "Tarnfield/Shop/Shop.h"
#include "Tarnfield/Shop/ShopManager.h"
#include "Tarnfield/Shotgun.h"
#include "Tarnfield/Sniper.h"
#include "Tarnfield/WeaponData.h"

namespace Tarnfield {

// The game's own classes join this list as they are written.
void RegisterTypes() {
    using Engine::ContentRegistry;
    ContentRegistry::Component<EconomyController>();
    ContentRegistry::Component<Damageable::Explosive>();
    ContentRegistry::Component<Damageable::SecretBox>();
    ContentRegistry::Component<Damageable::HitFeedback>();
    ContentRegistry::Component<Damageable::Enemy::BasicEnemy>();
    ContentRegistry::Component<Damageable::Enemy::PlayerDetector>();
    ContentRegistry::Component<Player::AnimatorController>();
    ContentRegistry::Component<Player::PlayerHealthController>();
    ContentRegistry::Component<Player::PlayerMovement>();
    ContentRegistry::Component<Player::PlayerWrapper>();
    ContentRegistry::Component<Collectable::AmmoBox>();
    ContentRegistry::Component<Collectable::HealBox>();
    ContentRegistry::Component<Collectable::Coin>();
    ContentRegistry::Asset<WeaponData>();
    ContentRegistry::Component<Knife>();
    ContentRegistry::Component<Pistol>();
    ContentRegistry::Component<Rifle>();
    ContentRegistry::Component<Shotgun>();
    ContentRegistry::Component<Sniper>();
    ContentRegistry::Component<MachineGun>();
    ContentRegistry::Component<Bullet>();
    ContentRegistry::Component<Player::WeaponMenuController>();
    ContentRegistry::Component<Player::FireController>();
    ContentRegistry::Component<Player::FinishController>();
    ContentRegistry::Component<MenuTutorial>();
    ContentRegistry::Component<AmmoDisplay>();
    ContentRegistry::Component<FinishArea>();
    ContentRegistry::Component<Arrow>();
    ContentRegistry::Component<Shop::BuyWeaponButton>();
    ContentRegistry::Component<Shop::BuyAmmoButton>();
    ContentRegistry::Component<Shop::BuyHealthButton>();
    ContentRegistry::Component<Shop::ExitButton>();
    ContentRegistry::Component<Shop::Shop>();
    ContentRegistry::Component<Shop::ShopManager>();
}

} // namespace Tarnfield
