/*
 * Keeps the lists of virtual cameras and brains, and runs the brains once the late frame step is
 * over. Each brain calls back into LiveCandidate during its update to learn which camera to show.
 * The lists hold plain pointers, so an object has to unregister before it is destroyed.
 */
#include "Engine/Cameras/CameraSystem.h"

#include <algorithm>

#include "Engine/Cameras/CameraBrain.h"
#include "Engine/Cameras/VirtualCamera.h"

namespace Engine {

void CameraSystem::AfterLateFrame() {
    // Index loop: an extension may switch a brain off, which unregisters it mid-walk.
    for (size_t i = 0; i < _brains.size(); ++i) {
        CameraBrain* brain = _brains[i];
        try {
            brain->UpdateOutput();
        } catch (...) {
            // The caught exception is rethrown inside the callable, so Guard meets it there along
            // with the brain it came from.
            Guard(brain, "camera update",
                  [error = std::current_exception()] { std::rethrow_exception(error); });
        }
    }
}

VirtualCamera* CameraSystem::LiveCandidate() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : _cameras) {
        // A registered camera can still be inactive, so it is checked on every search.
        if (!camera->IsActiveAndEnabled()) continue;
        if (!best || camera->priority > best->priority ||
            (camera->priority == best->priority && camera->ActivationOrder() > best->ActivationOrder()))
            best = camera;
    }
    return best;
}

// Registering twice keeps one entry, and unregistering an absent one does nothing.
void CameraSystem::Register(VirtualCamera& camera) {
    if (std::find(_cameras.begin(), _cameras.end(), &camera) == _cameras.end()) _cameras.push_back(&camera);
}
void CameraSystem::Unregister(VirtualCamera& camera) {
    _cameras.erase(std::remove(_cameras.begin(), _cameras.end(), &camera), _cameras.end());
}
void CameraSystem::Register(CameraBrain& brain) {
    if (std::find(_brains.begin(), _brains.end(), &brain) == _brains.end()) _brains.push_back(&brain);
}
void CameraSystem::Unregister(CameraBrain& brain) {
    _brains.erase(std::remove(_brains.begin(), _brains.end(), &brain), _brains.end());
}

} // namespace Engine
