// A hand that presses down and lets go, without end, while the hint is on.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Types.h"

namespace Engine {
template <class T> class Fields;
class RectTransform;
} // namespace Engine

namespace Brackwater::UI::Tutorial {

class TapTutorial : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> hand;
    // The pressed scale, on all three axes.
    float scale = 0.85f;
    // Seconds for one way.
    float duration = 0.5f;

    static void RegisterFields(Engine::Fields<TapTutorial>& fields);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Vector3 _initHandScale{1.0f};
};

} // namespace Brackwater::UI::Tutorial
