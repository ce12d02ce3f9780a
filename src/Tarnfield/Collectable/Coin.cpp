#include "Tarnfield/Collectable/Coin.h"

#include <limits>

#include "Brackwater/Manager/SoundManager.h"
#include "Brackwater/Utility/FloatingTextSpawner.h"
#include "Brackwater/Utility/MoneyFly.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Tween/Tweens.h"

namespace Tarnfield::Collectable {

void Coin::RegisterFields(Engine::Fields<Coin>& fields) {
    constexpr double Most = std::numeric_limits<float>::max();
    fields.Field("gainText", &Coin::gainText)
        .Help("the pool of the \"+1\" floated at the pick-up; empty: none");
    fields.Field("gainTextColor", &Coin::gainTextColor).Help("the floated label's colour");
    fields.Field("gainTextHeight", &Coin::gainTextHeight)
        .Range(-Most, Most)
        .Help("metres above the pick-up it floats from");
    fields.Field("flyIcons", &Coin::flyIcons).Range(0, 20).Help("coin icons flown into the screen's counter");
}

Engine::Ref<Engine::Collider> Coin::Collider() {
    if (!_collider) _collider = GetComponent<Engine::Collider>();
    return _collider;
}

void Coin::Activate() {
    PoolObject::Activate();
    // A copy handed out again while still in use must not keep its old flight or drop.
    StopAllRoutines();
    Engine::Tweens::Kill(GetTransform());
    _isCollected = false;

    Engine::Transform& t = GetTransform();
    const Engine::Vector3 r = Engine::Random::InsideUnitSphere();
    const Engine::Vector3 end = t.Position() + Engine::Vector3(DropRadius * r.x, 0.0f, DropRadius * r.z);
    _drop = Engine::Tweens::Jump(t, end, DropJumpPower, DropJumps, DropDuration, false).OnComplete([this] {
        Landed();
    });
}

void Coin::Landed() {
    Engine::Tweens::Rotate(GetTransform(), Engine::Vector3(0.0f, 360.0f, 0.0f), SpinDuration)
        .SetRelative()
        .SetLoops(-1, Engine::LoopType::Restart);
    if (Engine::Ref<Engine::Collider> c = Collider()) c->SetEnabled(true);
}

void Coin::Deactivate() {
    Engine::Tweens::Kill(GetTransform());
    PoolObject::Deactivate();
}

bool Coin::Collect(Engine::Transform& target) {
    if (_isCollected || !GetSceneObject().ActiveInHierarchy()) return false;
    _isCollected = true;
    if (Engine::Ref<Engine::Collider> c = Collider()) c->SetEnabled(false);
    // Picked up mid-drop: the flight takes the position over, and the end of the drop must not switch the
    // collider back on while the coin is on its way.
    _drop.Kill();
    StartRoutine(GoToTarget(Engine::Ref<Engine::Transform>(target)));

    const Engine::Vector3 here = GetTransform().Position();
    Brackwater::Manager::SoundManager::CoinPickedUp(here);
    Brackwater::Utility::FloatingTextSpawner::Show(gainText, here + Engine::Math::Up * gainTextHeight, "+1",
                                                   gainTextColor);
    if (flyIcons > 0)
        if (auto fly = Brackwater::Utility::MoneyFly::InstanceIfPresent()) fly->Spawn(here, flyIcons);
    return true;
}

Engine::Routine Coin::GoToTarget(Engine::Ref<Engine::Transform> target) {
    co_await Engine::WaitFrame{};
    Engine::Transform& t = GetTransform();
    while (true) {
        if (!target) {
            Deactivate();
            co_return;
        }
        const Engine::Vector3 goal = target->Position();
        const Engine::Vector3 position =
            Engine::Math::MoveTowards(t.Position(), goal, FlySpeed * Engine::Time::DeltaTime());
        t.SetPosition(position);
        const Engine::Vector3 left = goal - position;
        if (Engine::Math::Dot(left, left) < ArrivalSqrDistance) {
            Deactivate();
            co_return;
        }
        co_await Engine::WaitFrame{};
    }
}

} // namespace Tarnfield::Collectable
