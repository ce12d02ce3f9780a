// The level's finish: a trigger zone that stays closed and invisible while enemies live and opens when the
// last one dies, showing its decorations and the bridge to it, with a bobbing arrow and a pulsing marker.
#pragma once

#include "Brackwater/ILevelParts.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Math.h"

namespace Engine {
template <class T> class Fields;
class Collider;
} // namespace Engine

namespace Tarnfield {

class FinishArea : public Engine::Component, public Brackwater::ILevelFinish {
public:
    // Shown only while the area is open.
    Engine::Ref<Engine::SceneObject> finishObjects;
    // The way to the finish: hidden on creation, shown on opening and left shown by closing.
    Engine::Ref<Engine::SceneObject> bridge;
    // Bobs while the area is open.
    Engine::Ref<Engine::Transform> arrow;
    // Pulses between its authored scale and 1 while the area is open.
    Engine::Ref<Engine::Transform> finishImage;
    // Where the player ends the level.
    Engine::Ref<Engine::Transform> finishPoint;

    bool IsActive() const override { return _isActive; }
    // Opening an open area does nothing: a second start of the relative arrow tween would drift it down.
    void Activate() override;
    // The animations stop where they are, without completing.
    void Deactivate() override;

    // The world position of finishPoint, or of the area itself when it has none.
    Engine::Vector3 FinishPosition() const;

    static void RegisterFields(Engine::Fields<FinishArea>& fields);

protected:
    void OnCreate() override;

private:
    Engine::Ref<Engine::Collider> _collider;
    bool _isActive = false;
};

} // namespace Tarnfield
