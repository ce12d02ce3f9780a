/*
 * Registers the enemy's editable fields by passing on those of EnemyBase, adding none.
 */
#include "Tarnfield/Damageable/Enemy/BasicEnemy.h"

#include "Engine/Content/Fields.h"

namespace Tarnfield::Damageable::Enemy {

void BasicEnemy::RegisterFields(Engine::Fields<BasicEnemy>& fields) {
    fields.Base<EnemyBase>();
}

} // namespace Tarnfield::Damageable::Enemy
