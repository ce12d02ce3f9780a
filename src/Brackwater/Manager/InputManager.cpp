#include "Brackwater/Manager/InputManager.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/PointerEventTrigger.h"

namespace Brackwater::Manager {

void InputManager::OnCreate() {
    _mainCamera = Engine::Camera::Main();
    auto trigger = GetComponent<Engine::PointerEventTrigger>();
    if (!trigger) trigger = GetSceneObject().AddComponent<Engine::PointerEventTrigger>();
    // Each list is subscribed to at once: Add hands out a reference that the next Add may move.
    trigger->Add(Engine::PointerEventKind::PointerDown).Subscribe(this, &InputManager::OnPointerDown);
    trigger->Add(Engine::PointerEventKind::PointerUp).Subscribe(this, &InputManager::OnPointerUp);
}

void InputManager::OnFirstFrame() {
    _resolutionFactorX = float(ResolutionReferenceX) / float(Engine::Screen::Width());
    _resolutionFactorY = float(ResolutionReferenceY) / float(Engine::Screen::Height());
}

void InputManager::OnPointerDown() {
    _lastPosition = PointerInViewport();
    _isPressing = true;
    OnPress->Raise();
}

void InputManager::OnPointerUp() {
    _isPressing = false;
    OnRelease->Raise();
}

void InputManager::OnFrame() {
    if (!_isPressing) return;
    Engine::Vector3 position = PointerInViewport();
    Engine::Vector2 step((position.x - _lastPosition.x) * _resolutionFactorX,
                         (position.y - _lastPosition.y) * _resolutionFactorY);
    _lastPosition = position;
    OnDrag->Raise(step);
}

void InputManager::OnDisable() {
    // The touch area's release may never reach a switched-off component: a press it began ends here, so
    // listeners get the release that matches their press and no drag resumes on the next enable.
    if (_isPressing) OnPointerUp();
}

Engine::Vector3 InputManager::PointerInViewport() {
    if (!_mainCamera) _mainCamera = Engine::Camera::Main();
    Engine::Vector2 screen = Engine::Pointer::Position();
    return _mainCamera->ScreenToViewportPoint(Engine::Vector3(screen, 0.0f));
}

} // namespace Brackwater::Manager
