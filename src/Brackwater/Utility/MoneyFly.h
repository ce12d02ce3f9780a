// Bursts a handful of pooled coin icons out of a point of the world and flies them to a point of the
// screen interface (the coin counter): a short scatter, then one flight of all icons together.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Brackwater/Utility/MonoSingleton.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Routine.h"
#include "Engine/Math/Types.h"

namespace Engine {
class Camera;
class RectTransform;
class Sequence;
template <class T> class Fields;
} // namespace Engine

namespace Brackwater {
class MoneyUI;
}

namespace Brackwater::Utility {

class MoneyFly : public MonoSingleton<MoneyFly> {
public:
    // Where the icons end; its parent is the container the icons fly in.
    Engine::Ref<Engine::RectTransform> moneyTargetPoint;
    // Radius of the burst, in the container's anchored units.
    float spreadRadius = 150.0f;
    float spreadDuration = 0.1f;
    float flyDuration = 0.6f;

    // Starts one burst of `count` icons from `worldPoint` and returns at once. The icons come from the
    // "moneyUI" pool and go back to it when the burst is over.
    void Spawn(const Engine::Vector3& worldPoint, int32_t count = 5);

    static void RegisterFields(Engine::Fields<MoneyFly>& fields);

protected:
    void OnCreate() override;

private:
    // The icons of one burst, returned by its completion or by the watch that returns them if it is
    // stopped. The watch alone frees the burst for the next Spawn, once the sequence is over either way.
    struct Burst {
        std::vector<Engine::Ref<MoneyUI>> icons;
        bool completed = false;
        bool inFlight = false;

        void ReturnIcons();
    };

    // A burst not in flight, made when none is free: bursts are kept and reused, so that a coin picked up
    // once the level has warmed up costs no allocation.
    Burst& FreeBurst();
    Engine::Routine ReturnIfStopped(Engine::Sequence sequence, Burst* burst);

    Engine::Ref<Engine::Camera> _mainCamera;
    // Owned here for the life of the effect; the sequences that call back into them are owned by this
    // component, so none outlives them.
    std::vector<std::unique_ptr<Burst>> _bursts;
};

} // namespace Brackwater::Utility
