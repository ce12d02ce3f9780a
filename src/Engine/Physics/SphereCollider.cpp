/*
 * Hands the collider code a sphere built from the current centre and radius, in local space and
 * unscaled, and registers the fields that authored content may set.
 */
#include "Engine/Physics/SphereCollider.h"

#include "Engine/Content/Fields.h"

namespace Engine {

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderKind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

void SphereCollider::RegisterFields(Fields<SphereCollider>& fields) {
    fields.Field("isTrigger", &SphereCollider::isTrigger);
    fields.Field("center", &SphereCollider::center);
    fields.Field("radius", &SphereCollider::radius);
}

} // namespace Engine
