#include "Engine/Cameras/CameraSystem.h"

#include <algorithm>

#include "Engine/Cameras/CameraMixer.h"
#include "Engine/Cameras/VirtualCamera.h"

namespace Engine {

void CameraSystem::AfterLateFrame() {
    // Index loop: an extension may switch a mixer off, which unregisters it mid-walk.
    for (size_t i = 0; i < _mixers.size(); ++i) {
        CameraMixer* mixer = _mixers[i];
        try {
            mixer->UpdateOutput();
        } catch (...) {
            Guard(mixer, "camera update",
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

void CameraSystem::Register(VirtualCamera& camera) {
    if (std::find(_cameras.begin(), _cameras.end(), &camera) == _cameras.end()) _cameras.push_back(&camera);
}
void CameraSystem::Unregister(VirtualCamera& camera) {
    _cameras.erase(std::remove(_cameras.begin(), _cameras.end(), &camera), _cameras.end());
}
void CameraSystem::Register(CameraMixer& mixer) {
    if (std::find(_mixers.begin(), _mixers.end(), &mixer) == _mixers.end()) _mixers.push_back(&mixer);
}
void CameraSystem::Unregister(CameraMixer& mixer) {
    _mixers.erase(std::remove(_mixers.begin(), _mixers.end(), &mixer), _mixers.end());
}

} // namespace Engine
