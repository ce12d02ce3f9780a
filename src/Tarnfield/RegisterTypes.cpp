#include "Tarnfield/RegisterTypes.h"

#include "Engine/Content/ContentRegistry.h"
#include "Tarnfield/Damageable/Enemy/BasicEnemy.h"
#include "Tarnfield/Damageable/Enemy/PlayerDetector.h"
#include "Tarnfield/Damageable/Explosive.h"
#include "Tarnfield/Damageable/SecretBox.h"
#include "Tarnfield/EconomyController.h"

namespace Tarnfield {

// The game's own classes join this list as they are written.
void RegisterTypes() {
    using Engine::ContentRegistry;
    ContentRegistry::Component<EconomyController>();
    ContentRegistry::Component<Damageable::Explosive>();
    ContentRegistry::Component<Damageable::SecretBox>();
    ContentRegistry::Component<Damageable::Enemy::BasicEnemy>();
    ContentRegistry::Component<Damageable::Enemy::PlayerDetector>();
}

} // namespace Tarnfield
