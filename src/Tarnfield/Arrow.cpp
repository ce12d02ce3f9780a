/*
 * Starts one endless tween on the object's own transform.
 */
#include "Tarnfield/Arrow.h"

#include "Engine/Core/Transform.h"
#include "Engine/Tween/Tweens.h"

namespace Tarnfield {

void Arrow::OnFirstFrame() {
    // From local y 5 it eases down to 3 and back, 1.6 seconds a cycle.
    Engine::Tweens::LocalMoveY(GetTransform(), -2.0f, 0.8f)
        .SetRelative()
        .SetEase(Engine::Ease::InOutSine)
        .SetLoops(-1, Engine::LoopType::Yoyo);
}

} // namespace Tarnfield
