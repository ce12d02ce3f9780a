// The "physics" section of a scene file: project-wide physics settings that the scene's content carries,
// read with the file and applied by Scene::Load before the scene's objects exist.
//   "physics": {"ignoreLayerCollisions": [["Projectile", "Projectile"], ["Ground", "Ragdoll"]]}
// Each pair passes through each other as Physics::IgnoreLayerCollision makes them.
#pragma once

#include <functional>

namespace Engine {

class FieldReader;

class PhysicsSceneSettings {
public:
    // Names the section to the content loader; called once at start-up with the engine's types.
    static void Register();
    // What applying the section does, checked as it is read (unknown keys and layer names are refused).
    static std::function<void()> Read(const FieldReader& section);
};

} // namespace Engine
