/*
 * Switches the whole scene object, so the screen's children go with it.
 */
#include "Brackwater/UI/UI.h"

#include "Engine/Core/SceneObject.h"

namespace Brackwater::UI {

void UI::Show() {
    GetSceneObject().SetActive(true);
}

void UI::Hide() {
    GetSceneObject().SetActive(false);
}

} // namespace Brackwater::UI
