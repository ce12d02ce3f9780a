#include "Brackwater/Level.h"

#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"

namespace Brackwater {

void Level::RegisterFields(Engine::Fields<Level>& fields) {
    fields.Field("cameraConfigs", &Level::cameraConfigs)
        .Help("what each of the level's cameras follows and looks at");
}

void Level::OnCreate() {
    // The level root is created before its descendants, so game modes that switch their own objects off
    // in their creation step are still active here and get collected.
    _finishArea = GetComponentInChildren<ILevelFinish>();
    _gameModes = GetComponentsInChildren<Manager::GameModeBase>();
    _enemies = GetComponentsInChildren<ILevelEnemy>();
    _enemyCount = static_cast<int>(_enemies.size());
}

void Level::OnEnable() {
    for (auto& enemy : _enemies)
        if (enemy) enemy->OnDied().Subscribe(this, &Level::OnEnemyDied);
}

void Level::OnDisable() {
    for (auto& enemy : _enemies)
        if (enemy) enemy->OnDied().Unsubscribe(this, &Level::OnEnemyDied);
}

void Level::OnEnemyDied() {
    ++_killCount;
    --_enemyCount;
    if (_enemyCount > 0) return;
    if (!_finishArea) {
        Engine::Log::Error("The level has no finish area to open", this);
        return;
    }
    _finishArea->Activate();
}

} // namespace Brackwater
