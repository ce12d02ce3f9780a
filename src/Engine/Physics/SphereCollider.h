// A sphere collider around `center` in its object's local space.
#pragma once

#include "Engine/Physics/Collider.h"

namespace Engine {

template <class T> class Fields;

class SphereCollider final : public Collider {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<SphereCollider>& fields);

    Vector3 center{0.0f};
    float radius = 0.5f;

    ColliderShape Shape() const override;
};

} // namespace Engine
