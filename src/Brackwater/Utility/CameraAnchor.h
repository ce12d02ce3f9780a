// A level's own target for a virtual camera, named in the level's camera configurations. While the level
// is in any mode but play (the home screen's shop mode) it stays where the level places it, so the camera
// previews the arena; in play it rides on the followed object, so the camera follows the character.
#pragma once

#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Types.h"

namespace Engine {
class Transform;
template <class T> class Fields;
} // namespace Engine

namespace Brackwater::Manager {
class GameModeType;
}

namespace Brackwater::Utility {

class CameraAnchor : public Engine::Component {
public:
    // The scene path of the object ridden in play.
    std::string follow = "Player";

    // Riding: the anchor is on the followed object each late frame, before the cameras take it.
    bool IsRiding() const { return _riding; }

    static void RegisterFields(Engine::Fields<CameraAnchor>& fields);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateFrame() override;

private:
    void OnGameModeChanged(Manager::GameModeType gameModeType);
    void Ride();

    // The authored place, relative to the level: the home screen's view.
    Engine::Vector3 _homePosition{0.0f};
    bool _riding = false;
    Engine::Ref<Engine::Transform> _followed;
};

} // namespace Brackwater::Utility
