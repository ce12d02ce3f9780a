// The scene's camera mixing step: after every OnLateFrame (so targets have made their last move) it lets
// each enabled CameraMixer pick and blend its virtual cameras. It also keeps the list of enabled virtual
// cameras and the order in which they were enabled.
#pragma once

#include <vector>

#include "Engine/Core/Scene.h"

namespace Engine {

class VirtualCamera;
class CameraMixer;

class CameraSystem : public SceneSystem {
public:
    explicit CameraSystem(Scene& scene) : SceneSystem(scene) {}

    void AfterLateFrame() override;

    // The camera a mixer shows: the highest priority among the enabled ones, then the most recently
    // enabled. Null when none is enabled.
    VirtualCamera* LiveCandidate() const;

    // Called by the components from OnEnable / OnDisable.
    void Register(VirtualCamera& camera);
    void Unregister(VirtualCamera& camera);
    void Register(CameraMixer& mixer);
    void Unregister(CameraMixer& mixer);
    unsigned long NextActivationOrder() { return ++_activations; }

private:
    std::vector<VirtualCamera*> _cameras;
    std::vector<CameraMixer*> _mixers;
    unsigned long _activations = 0;
};

} // namespace Engine
