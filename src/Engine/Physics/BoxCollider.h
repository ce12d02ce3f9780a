// A box collider: an oriented box around `center` in its object's local space.
#pragma once

#include "Engine/Physics/Collider.h"

namespace Engine {

template <class T> class Fields;

class BoxCollider final : public Collider {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<BoxCollider>& fields);

    Vector3 center{0.0f};
    Vector3 size{1.0f};

    ColliderShape Shape() const override;
};

} // namespace Engine
