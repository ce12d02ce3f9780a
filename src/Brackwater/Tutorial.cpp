/*
 * Shows or hides a hint by switching its whole scene object.
 */
#include "Brackwater/Tutorial.h"

#include "Engine/Core/SceneObject.h"

namespace Brackwater {

void Tutorial::Show() {
    GetSceneObject().SetActive(true);
}

void Tutorial::Hide() {
    GetSceneObject().SetActive(false);
}

} // namespace Brackwater
