#include "Brackwater/UI/Tutorial/DragTutorial.h"

#include "Brackwater/Manager/GameManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Tween/Tweens.h"
#include "Engine/UI/Joystick.h"
#include "Engine/UI/RectTransform.h"

namespace Brackwater::UI::Tutorial {

namespace {
constexpr int PathResolution = 10;
} // namespace

void DragTutorial::RegisterFields(Engine::Fields<DragTutorial>& fields) {
    fields.Field("hand", &DragTutorial::hand).Help("the hand that moves along the path");
    fields.Field("points", &DragTutorial::points)
        .Help("the path's points in order, in the hand's parent space (siblings of the hand)");
    fields.Field("duration", &DragTutorial::duration).Help("seconds for one run along the path");
}

void DragTutorial::OnCreate() {
    _initHandPos = hand->AnchoredPosition();
    _joystick = Manager::GameManager::Joystick();
}

void DragTutorial::OnEnable() {
    // A joystick handed to the game manager after this was created is taken on the next enable.
    if (!_joystick) _joystick = Manager::GameManager::Joystick();
    if (_joystick) _joystick->OnTouchDown.Subscribe(this, &DragTutorial::OnJoystickClicked);

    // Positions are read on each enable, so points moved in between count from the next run.
    std::vector<Engine::Vector3> path;
    path.reserve(points.size());
    for (const Engine::Ref<Engine::RectTransform>& point : points)
        path.push_back(point->GetTransform().LocalPosition());
    // Without points the hand stays still, but the touch subscription made above remains in force.
    if (path.empty()) return;
    Engine::Tweens::LocalPath(hand->GetTransform(), path, duration, Engine::PathType::CatmullRom,
                              PathResolution)
        .SetEase(Engine::Ease::Linear)
        .SetLoops(-1, Engine::LoopType::Restart);
}

void DragTutorial::OnDisable() {
    if (_joystick) _joystick->OnTouchDown.Unsubscribe(this, &DragTutorial::OnJoystickClicked);
    if (!hand) return;
    // The loop has no end of its own and would move the hand off again if it outlived the reset
    // below.
    Engine::Tweens::Kill(hand->GetSceneObject());
    hand->SetAnchoredPosition(_initHandPos);
}

// Switching the object off brings on OnDisable, which ends both the tween and this subscription.
void DragTutorial::OnJoystickClicked() {
    GetSceneObject().SetActive(false);
}

} // namespace Brackwater::UI::Tutorial
