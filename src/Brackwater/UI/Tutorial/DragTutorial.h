// A hand that runs along a path over the joystick area, again and again, until the player first touches
// the joystick; then the hint switches itself off for the rest of the run.
#pragma once

#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Types.h"

namespace Engine {
template <class T> class Fields;
class Joystick;
class RectTransform;
} // namespace Engine

namespace Brackwater::UI::Tutorial {

class DragTutorial : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> hand;
    // The path's points in order; their local positions are the hand's, so they sit beside it.
    std::vector<Engine::Ref<Engine::RectTransform>> points;
    // Seconds for one run along the path.
    float duration = 3.0f;

    static void RegisterFields(Engine::Fields<DragTutorial>& fields);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnJoystickClicked();

    Engine::Vector2 _initHandPos{0.0f};
    Engine::Ref<Engine::Joystick> _joystick;
};

} // namespace Brackwater::UI::Tutorial
