// The root component of every level template: it knows the level's camera settings, its game modes, its
// enemies and its finish area, and opens the finish area when the last enemy dies.
#pragma once

#include <vector>

#include "Brackwater/ILevelParts.h"
#include "Brackwater/Manager/GameModeBase.h"
#include "Brackwater/Manager/VirtualCameraConfigs.h"
#include "Engine/Core/Component.h"

namespace Engine {
template <class T> class Fields;
}

namespace Brackwater {

class Level : public Engine::Component {
public:
    // Targets of this level's cameras.
    std::vector<Manager::VirtualCameraConfigs> cameraConfigs;

    const std::vector<Manager::VirtualCameraConfigs>& CameraConfigs() const { return cameraConfigs; }
    const std::vector<Engine::Ref<Manager::GameModeBase>>& GameModes() const { return _gameModes; }
    int EnemyCount() const { return _enemyCount; }
    // Enemies of this level that have died since it was built.
    int KillCount() const { return _killCount; }
    bool HasFinishArea() const { return static_cast<bool>(_finishArea); }

    // Handler of each enemy's death: one fewer alive; at none left the finish area opens.
    void OnEnemyDied();

    static void RegisterFields(Engine::Fields<Level>& fields);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<ILevelFinish> _finishArea;
    std::vector<Engine::Ref<Manager::GameModeBase>> _gameModes;
    std::vector<Engine::Ref<ILevelEnemy>> _enemies;
    int _enemyCount = 0;
    int _killCount = 0;
};

} // namespace Brackwater
