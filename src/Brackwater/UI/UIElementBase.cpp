/*
 * Records the new state before switching the scene object, so callbacks run by the switch already
 * read it.
 */
#include "Brackwater/UI/UIElementBase.h"

#include "Engine/Core/SceneObject.h"

namespace Brackwater::UI {

void UIElementBase::Activate() {
    _isActive = true;
    GetSceneObject().SetActive(true);
}

void UIElementBase::Deactivate() {
    _isActive = false;
    GetSceneObject().SetActive(false);
}

} // namespace Brackwater::UI
