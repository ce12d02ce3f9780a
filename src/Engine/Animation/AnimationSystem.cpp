#include "Engine/Animation/AnimationSystem.h"

#include <algorithm>

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Time.h"

namespace Engine {

void AnimationSystem::AfterRoutines() {
    const float dt = Time::DeltaTime();
    // Updating runs no game code, so the list cannot change under the loop.
    for (Animator* animator : _animators)
        animator->Update(dt);
}

void AnimationSystem::Register(Animator& animator) {
    if (std::find(_animators.begin(), _animators.end(), &animator) == _animators.end())
        _animators.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
    _animators.erase(std::remove(_animators.begin(), _animators.end(), &animator), _animators.end());
}

} // namespace Engine
