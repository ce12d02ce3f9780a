// A capsule collider: a cylinder with two half-sphere caps along one local axis (Y by default), the usual
// shape of a walking character.
#pragma once

#include "Engine/Physics/Collider.h"

namespace Engine {

template <class T> class Fields;

class CapsuleCollider final : public Collider {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<CapsuleCollider>& fields);

    Vector3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f; // end to end, caps included; below 2 × radius the capsule is a sphere
    int direction = 1;   // 0 X, 1 Y, 2 Z

    ColliderShape Shape() const override;
};

} // namespace Engine
