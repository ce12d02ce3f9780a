// Lets content react to an enemy's death: runs the calls authored in onDied when the enemy on the same
// object raises OnDied (an enemy's body turning into a ragdoll, its view cone going out).
#pragma once

#include "Brackwater/ILevelParts.h"
#include "Engine/Content/CallList.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"

namespace Engine {
template <class T> class Fields;
}

namespace Brackwater::Utility {

class EnemyDeathRelay : public Engine::Component {
public:
    Engine::CallList onDied;

    static void RegisterFields(Engine::Fields<EnemyDeathRelay>& fields);

protected:
    // The enemy is looked up on creation; an object without one relays nothing.
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnEnemyDied();

    Engine::Ref<ILevelEnemy> _enemy;
};

} // namespace Brackwater::Utility
