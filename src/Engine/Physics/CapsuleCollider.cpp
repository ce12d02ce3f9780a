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
    fields.Field("isTrigger", &CapsuleCollider::isTrigger)
        .Help("a trigger volume only reports contacts; bodies pass through it");
    fields.Field("center", &CapsuleCollider::center).Help("the capsule's centre in the object's local space");
    fields.Field("radius", &CapsuleCollider::radius).Help("the capsule's radius, local units");
    fields.Field("height", &CapsuleCollider::height)
        .Help("end to end, caps included; below twice the radius it is a sphere");
    fields.Field("direction", &CapsuleCollider::direction).Help("the capsule's long axis: 0 X, 1 Y, 2 Z");
}

} // namespace Engine
