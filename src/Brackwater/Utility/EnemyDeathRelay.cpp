#include "Brackwater/Utility/EnemyDeathRelay.h"

#include "Engine/Content/Fields.h"

namespace Brackwater::Utility {

void EnemyDeathRelay::RegisterFields(Engine::Fields<EnemyDeathRelay>& fields) {
    fields.Field("onDied", &EnemyDeathRelay::onDied).Help("the calls run when the enemy on this object dies");
}

void EnemyDeathRelay::OnCreate() {
    _enemy = GetComponent<ILevelEnemy>();
}

void EnemyDeathRelay::OnEnable() {
    if (_enemy) _enemy->OnDied().Subscribe(this, &EnemyDeathRelay::OnEnemyDied);
}

void EnemyDeathRelay::OnDisable() {
    if (_enemy) _enemy->OnDied().Unsubscribe(this, &EnemyDeathRelay::OnEnemyDied);
}

void EnemyDeathRelay::OnEnemyDied() {
    onDied.Invoke();
}

} // namespace Brackwater::Utility
