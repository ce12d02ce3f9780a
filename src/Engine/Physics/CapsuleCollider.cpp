/*
 * Describes a capsule to the physics world and registers its authored fields for loading.
 */
#include "Engine/Physics/CapsuleCollider.h"

#include "Engine/Content/Fields.h"

namespace Engine {

// Values go out as authored; ClosestPoint clamps the axis to 0..2 and takes absolute radius and
// height itself.
ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderKind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

void CapsuleCollider::RegisterFields(Fields<CapsuleCollider>& fields) {
    fields.Field("isTrigger", &CapsuleCollider::isTrigger);
    fields.Field("center", &CapsuleCollider::center);
    fields.Field("radius", &CapsuleCollider::radius);
    fields.Field("height", &CapsuleCollider::height);
    fields.Field("direction", &CapsuleCollider::direction);
}

} // namespace Engine
