#include "Brackwater/Utility/CameraAnchor.h"

#include "Brackwater/Manager/ActionMode.h"
#include "Brackwater/Manager/GameModeManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"

namespace Brackwater::Utility {

void CameraAnchor::RegisterFields(Engine::Fields<CameraAnchor>& fields) {
    fields.Field("follow", &CameraAnchor::follow).Help("the scene path of the object ridden in play");
}

void CameraAnchor::OnCreate() {
    _homePosition = GetTransform().LocalPosition();
}

void CameraAnchor::OnEnable() {
    Manager::GameModeManager::OnGameModeChanged->Subscribe(this, &CameraAnchor::OnGameModeChanged);
}

void CameraAnchor::OnDisable() {
    Manager::GameModeManager::OnGameModeChanged->Unsubscribe(this, &CameraAnchor::OnGameModeChanged);
}

void CameraAnchor::OnGameModeChanged(Manager::GameModeType gameModeType) {
    _riding = gameModeType == Manager::GameModeType::Of<Manager::ActionMode>();
    // The switch happens behind the action button's fade: the anchor jumps at once, and the camera's own
    // damping carries it over while the screen is covered.
    if (_riding)
        Ride();
    else
        GetTransform().SetLocalPosition(_homePosition);
}

void CameraAnchor::OnLateFrame() {
    if (_riding) Ride();
}

void CameraAnchor::Ride() {
    // Looked for again when the followed object was replaced; without one the anchor stays put.
    if (!_followed)
        if (Engine::SceneObject* object = GetScene().Find(follow)) _followed = &object->GetTransform();
    if (_followed) GetTransform().SetPosition(_followed->Position());
}

} // namespace Brackwater::Utility
