// Helpers that build the small physics scenes of the tests: boxes, spheres and capsules at a position, with
// or without a body, and a probe on each.
#pragma once

#include <string>

#include "ContactProbe.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Harness/TestScene.h"

namespace Testing {

// One physics step per frame: the default fixed step.
constexpr float PhysicsStep = 0.02f;

// Box and Sphere go through Place, so their objects carry a probe before the collider is added.
// Body takes the collider they return and puts a rigidbody on the same object; without that call
// the collider is static.
class PhysicsScene : public TestScene {
public:
    Engine::SceneObject& Place(const std::string& name, const Engine::Vector3& position, int layer = 0) {
        Engine::SceneObject& o = CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.SetLayer(layer);
        o.AddComponent<ContactProbe>();
        return o;
    }
    Engine::BoxCollider& Box(const std::string& name, const Engine::Vector3& position,
                             const Engine::Vector3& size = Engine::Vector3(1.0f), bool trigger = false,
                             int layer = 0) {
        auto& box = Place(name, position, layer).AddComponent<Engine::BoxCollider>();
        // The fields are written straight after the component is added, before a step or query has
        // run with the defaults.
        box.size = size;
        box.isTrigger = trigger;
        return box;
    }
    Engine::SphereCollider& Sphere(const std::string& name, const Engine::Vector3& position,
                                   float radius = 0.5f, bool trigger = false, int layer = 0) {
        auto& sphere = Place(name, position, layer).AddComponent<Engine::SphereCollider>();
        sphere.radius = radius;
        sphere.isTrigger = trigger;
        return sphere;
    }
    // Defaults to a dynamic body that falls. Each call adds a component, so call it once per
    // object.
    static Engine::Rigidbody& Body(Engine::Collider& collider, bool kinematic = false, bool gravity = true) {
        auto& body = collider.GetSceneObject().AddComponent<Engine::Rigidbody>();
        body.isKinematic = kinematic;
        body.useGravity = gravity;
        return body;
    }
    static ContactProbe& Probe(const Engine::Component& c) {
        // Dereferences without a check: the object must come from Place, as one made with
        // CreateObject alone has no probe.
        return *c.GetSceneObject().GetComponent<ContactProbe>();
    }
    static ContactProbe& Probe(const Engine::SceneObject& o) { return *o.GetComponent<ContactProbe>(); }

    // Steps(2) advances 0.04 seconds in two frames; a count of zero or less does nothing.
    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            Step(PhysicsStep);
    }
};

} // namespace Testing
