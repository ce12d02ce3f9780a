// Updates the scene's active animators once a frame, after the routines and before the late frame step.
#pragma once

#include <vector>

#include "Engine/Core/Scene.h"

namespace Engine {

class Animator;

class AnimationSystem : public SceneSystem {
public:
    explicit AnimationSystem(Scene& scene) : SceneSystem(scene) {}

    void AfterRoutines() override;

    // Called by Animator from OnEnable / OnDisable.
    void Register(Animator& animator);
    void Unregister(Animator& animator);

private:
    std::vector<Animator*> _animators;
};

} // namespace Engine
