// Turns presses on its touch area into class-wide press, release and per-frame drag events, the drag step
// scaled to the 1080 x 1920 reference screen so that content tuned on it drags alike on any screen.
#pragma once

#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Types.h"

namespace Engine {
class Camera;
}

namespace Brackwater::Manager {

class InputManager : public Engine::Component {
public:
    static constexpr int32_t ResolutionReferenceX = 1080;
    static constexpr int32_t ResolutionReferenceY = 1920;

    // The drag step of this frame in reference units: a drag across the whole screen is the reference size.
    static inline Engine::ClassWide<Engine::Event<Engine::Vector2>> OnDrag;
    static inline Engine::ClassWide<Engine::Event<>> OnPress;
    static inline Engine::ClassWide<Engine::Event<>> OnRelease;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    void OnPointerDown();
    void OnPointerUp();
    // The pointer in the main camera's viewport (0 to 1 across the screen).
    Engine::Vector3 PointerInViewport();

    float _resolutionFactorX = 0.0f;
    float _resolutionFactorY = 0.0f;
    Engine::Ref<Engine::Camera> _mainCamera;
    Engine::Vector3 _lastPosition{0.0f};
    bool _isPressing = false;
};

} // namespace Brackwater::Manager
