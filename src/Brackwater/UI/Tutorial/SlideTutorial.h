// A hand that slides sideways to a point and back, without end, while the hint is on.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Types.h"

namespace Engine {
template <class T> class Fields;
class RectTransform;
} // namespace Engine

namespace Brackwater::UI::Tutorial {

class SlideTutorial : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> hand;
    // The far end of the slide; only its anchored x counts.
    Engine::Ref<Engine::RectTransform> point;
    // Seconds for one way.
    float duration = 1.5f;

    static void RegisterFields(Engine::Fields<SlideTutorial>& fields);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Vector2 _initHandPos{0.0f};
};

} // namespace Brackwater::UI::Tutorial
