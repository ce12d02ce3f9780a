#include "Brackwater/Utility/MoneyFly.h"

#include <limits>
#include <memory>
#include <vector>

#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/MoneyUI.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Camera.h"
#include "Engine/Tween/Tweens.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/UITweens.h"

namespace Brackwater::Utility {

void MoneyFly::Burst::ReturnIcons() {
    if (completed) return;
    completed = true;
    for (auto& icon : icons)
        if (icon) icon->Deactivate();
    icons.clear(); // the capacity stays for the next burst
}

MoneyFly::Burst& MoneyFly::FreeBurst() {
    for (auto& burst : _bursts)
        if (!burst->inFlight) return *burst;
    return *_bursts.emplace_back(std::make_unique<Burst>());
}

void MoneyFly::RegisterFields(Engine::Fields<MoneyFly>& fields) {
    constexpr double Most = std::numeric_limits<float>::max();
    fields.Field("dontDestroyOnLoad", &MoneyFly::dontDestroyOnLoad)
        .Help("kept from authored scenes; the game never replaces its one scene, so it changes nothing");
    fields.Field("moneyTargetPoint", &MoneyFly::moneyTargetPoint)
        .Help("where the coin icons end; its parent is the container they fly in");
    fields.Field("spreadRadius", &MoneyFly::spreadRadius)
        .Range(0, Most)
        .Help("radius of the burst, in the container's anchored units");
    fields.Field("spreadDuration", &MoneyFly::spreadDuration)
        .Range(0, Most)
        .Help("seconds of the scatter out of the burst point");
    fields.Field("flyDuration", &MoneyFly::flyDuration)
        .Range(0, Most)
        .Help("seconds of the flight from the scatter to the target point");
}

void MoneyFly::OnCreate() {
    MonoSingleton::OnCreate();
    _mainCamera = Engine::Camera::Main();
}

void MoneyFly::Spawn(const Engine::Vector3& worldPoint, int32_t count) {
    if (!_mainCamera) _mainCamera = Engine::Camera::Main();
    // Checked before any icon leaves the pool: an icon taken without a way to fly would stay on screen.
    if (!_mainCamera || !moneyTargetPoint) {
        Engine::Log::Error(_mainCamera ? "MoneyFly has no moneyTargetPoint; no coins fly"
                                       : "MoneyFly found no main camera; no coins fly",
                           this);
        return;
    }
    auto pooler = Manager::ObjectPooler::Instance();
    if (!pooler) return;
    Engine::Transform* container = moneyTargetPoint->GetTransform().Parent();

    Engine::Sequence burstSequence = Engine::Tweens::NewSequence(*this).SetEase(Engine::Ease::InOutSine);
    Engine::Sequence flySequence = Engine::Tweens::NewSequence(*this).SetEase(Engine::Ease::InOutSine);
    Burst* burst = &FreeBurst();
    burst->completed = false;
    burst->inFlight = true;

    for (int32_t i = 0; i < count; ++i) {
        Engine::Vector3 screenPoint = _mainCamera->WorldToScreenPoint(worldPoint);
        screenPoint.z = 0.0f; // the depth in front of the camera is no place on the screen
        auto pooled = pooler->SpawnFromPool("moneyUI", screenPoint);
        if (!pooled) continue; // the pooler has said why
        auto icon = pooled->GetSceneObject().GetComponent<MoneyUI>();
        if (!icon || !icon->RectTransform()) {
            Engine::Log::Error("A \"moneyUI\" pooled object has no MoneyUI with a rectangle; it is returned",
                               pooled.Get());
            pooled->Deactivate();
            continue;
        }
        Engine::RectTransform& rect = *icon->RectTransform();
        rect.GetTransform().SetParent(container, true);
        rect.GetTransform().SetLocalScale(Engine::Vector3(1.0f));
        Engine::Vector2 offset = Engine::Random::InsideUnitCircle() * spreadRadius;
        burstSequence.Join(Engine::UITweens::AnchorPos(rect, offset, spreadDuration, false).SetRelative());
        burst->icons.push_back(icon);
    }

    // The end is read once, now. It is the anchored position that puts an icon's pivot on the target's
    // pivot: with the anchors of icon and target alike that is the target's own anchored position, and
    // icons anchored elsewhere in the container still land on the target.
    moneyTargetPoint->Sync();
    const Engine::Vector2 targetLocal(moneyTargetPoint->GetTransform().LocalPosition());
    for (auto& icon : burst->icons) {
        Engine::RectTransform& rect = *icon->RectTransform();
        const Engine::Vector2 anchored = rect.AnchoredPosition();
        const Engine::Vector2 anchorReference =
            Engine::Vector2(rect.GetTransform().LocalPosition()) - anchored;
        flySequence.Join(
            Engine::UITweens::AnchorPos(rect, targetLocal - anchorReference, flyDuration, false));
    }

    burstSequence.Append(flySequence);
    burstSequence.OnComplete([burst] { burst->ReturnIcons(); });
    if (burst->icons.empty()) {
        burst->inFlight = false;
        return;
    }
    // Switching one icon off stops every sequence that moves it, so a burst whose icon was recycled and
    // returned by another burst would leave its other icons frozen on screen; they are returned as well.
    StartRoutine(ReturnIfStopped(burstSequence, burst));
}

Engine::Routine MoneyFly::ReturnIfStopped(Engine::Sequence sequence, Burst* burst) {
    co_await Engine::WaitUntil{[sequence] { return !sequence.IsActive(); }};
    burst->ReturnIcons();
    burst->inFlight = false;
}

} // namespace Brackwater::Utility
