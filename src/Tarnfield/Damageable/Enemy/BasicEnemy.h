// The one enemy placed in levels: all its behaviour comes from EnemyBase, with the same defaults.
#pragma once

#include "Tarnfield/Damageable/Enemy/EnemyBase.h"

namespace Tarnfield::Damageable::Enemy {

class BasicEnemy : public EnemyBase {
public:
    static void RegisterFields(Engine::Fields<BasicEnemy>& fields);
};

} // namespace Tarnfield::Damageable::Enemy
