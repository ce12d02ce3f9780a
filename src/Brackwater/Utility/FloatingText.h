// A pooled label of the screen interface pinned to a point of the world: a damage number at a hit, a "+N"
// over a pick-up. It pops in, rises with its point, fades out and goes back to its pool by itself.
#pragma once

#include <string_view>

#include "Brackwater/PoolObject.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Types.h"

namespace Engine {
class Camera;
class Text;
template <class T> class Fields;
} // namespace Engine

namespace Brackwater::Utility {

class FloatingText : public PoolObject {
public:
    // The label this object shows; its authored colour is replaced by each Begin.
    Engine::Ref<Engine::Text> text;
    // Seconds of scaled game time from spawn to return.
    float duration = 0.8f;
    // World units the anchor point climbs over the whole life, eased out.
    float rise = 1.0f;
    // Scale at spawn, shrinking to 1 within popDuration: a hit reads as a hit.
    float popScale = 1.5f;
    float popDuration = 0.12f;
    // The last seconds of the life, over which the label fades to nothing.
    float fadeDuration = 0.3f;

    // Starts one showing of `label` in `color` at `worldPoint`. The object must already be under the
    // screen canvas (the spawner puts it there).
    void Begin(const Engine::Vector3& worldPoint, std::string_view label, const Engine::Color& color);

    const Engine::Vector3& WorldPoint() const { return _worldPoint; }
    float Elapsed() const { return _elapsed; }

    void Deactivate() override;

    static void RegisterFields(Engine::Fields<FloatingText>& fields);

protected:
    // Late, after the auto-aim's shot of the frame, so a number spawned this frame is placed this frame.
    void OnLateFrame() override;

private:
    void Place();

    Engine::Vector3 _worldPoint{0.0f};
    Engine::Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    float _elapsed = 0.0f;
    bool _running = false;
    Engine::Ref<Engine::Camera> _camera;
};

} // namespace Brackwater::Utility
