// Bursts a handful of pooled coin icons out of a point of the world and flies them to a point of the
// screen interface (the coin counter): a short scatter, then one flight of all icons together.
#pragma once

#include <cstdint>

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
    struct Burst;
    Engine::Routine ReturnIfStopped(Engine::Sequence sequence, std::shared_ptr<Burst> burst);

    Engine::Ref<Engine::Camera> _mainCamera;
};

} // namespace Brackwater::Utility
