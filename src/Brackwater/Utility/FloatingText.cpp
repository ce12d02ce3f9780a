#include "Brackwater/Utility/FloatingText.h"

#include <algorithm>
#include <limits>

#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/Text.h"

namespace Brackwater::Utility {

void FloatingText::RegisterFields(Engine::Fields<FloatingText>& fields) {
    constexpr double Most = std::numeric_limits<float>::max();
    fields.Field("text", &FloatingText::text).Help("the label shown; its colour is replaced by each spawn");
    fields.Field("duration", &FloatingText::duration)
        .Range(0.05, Most)
        .Help("seconds of scaled game time from spawn to return to the pool");
    fields.Field("rise", &FloatingText::rise)
        .Range(-Most, Most)
        .Help("world units the label climbs over its life, eased out");
    fields.Field("popScale", &FloatingText::popScale)
        .Range(0.1, 10)
        .Help("the scale at spawn, shrinking to 1 within popDuration");
    fields.Field("popDuration", &FloatingText::popDuration)
        .Range(0, Most)
        .Help("seconds the pop from popScale down to 1 takes");
    fields.Field("fadeDuration", &FloatingText::fadeDuration)
        .Range(0, Most)
        .Help("the last seconds of the life, over which the label fades out");
}

void FloatingText::Begin(const Engine::Vector3& worldPoint, std::string_view label,
                         const Engine::Color& color) {
    _worldPoint = worldPoint;
    _color = color;
    _elapsed = 0.0f;
    _running = true;
    if (text) {
        // Assigned into the label's own string, whose buffer a pooled label keeps from one showing to the
        // next: short numbers cost no allocation once the pool has warmed up.
        text->text.assign(label.data(), label.size());
        text->color = color;
    }
    Place();
}

void FloatingText::Deactivate() {
    _running = false;
    GetTransform().SetLocalScale(Engine::Vector3(1.0f));
    PoolObject::Deactivate();
}

void FloatingText::OnLateFrame() {
    if (!_running) return;
    _elapsed += Engine::Time::DeltaTime();
    if (_elapsed >= duration) {
        Deactivate();
        return;
    }
    Place();
}

void FloatingText::Place() {
    if (!_camera) _camera = Engine::Camera::Main();
    const float t = std::clamp(_elapsed / duration, 0.0f, 1.0f);
    const float climb = 1.0f - (1.0f - t) * (1.0f - t); // out-quad: quick off the hit, then lingering
    const Engine::Vector3 at = _worldPoint + Engine::Math::Up * (rise * climb);
    if (_camera) {
        Engine::Vector3 screen = _camera->WorldToScreenPoint(at);
        screen.z = 0.0f; // the depth in front of the camera is no place on the screen
        GetTransform().SetPosition(screen);
    }

    const float pop = popDuration > 0.0f ? std::clamp(_elapsed / popDuration, 0.0f, 1.0f) : 1.0f;
    GetTransform().SetLocalScale(Engine::Vector3(popScale + (1.0f - popScale) * pop));

    if (text) {
        const float left = duration - _elapsed;
        const float fade = fadeDuration > 0.0f ? std::clamp(left / fadeDuration, 0.0f, 1.0f) : 1.0f;
        text->color = _color;
        text->color.a = _color.a * fade;
    }
}

} // namespace Brackwater::Utility
