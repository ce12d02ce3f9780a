// A particle effect that settings assets embed: each play makes a fresh copy of the effect template under
// the level container, so the next level load removes it.
#pragma once

#include "Engine/Core/Template.h"
#include "Engine/Core/Transform.h"

namespace Engine {
class ParticleSystem;
template <class T> class Fields;
} // namespace Engine

namespace Brackwater::Utility {

struct FXPlayer {
    // May be empty: then every play does nothing.
    Engine::TemplateRef<Engine::ParticleSystem> fx;

    void PlayFX(const Engine::Transform& target) const;
    void PlayFX(const Engine::Vector3& position, const Engine::Quaternion& rotation) const;
    // With the rotation of the template's own root.
    void PlayFX(const Engine::Vector3& position) const;

    static void RegisterFields(Engine::Fields<FXPlayer>& fields);
};

} // namespace Brackwater::Utility
