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
    fields.Field("isTrigger", &SphereCollider::isTrigger)
        .Help("a trigger volume only reports contacts; bodies pass through it");
    fields.Field("center", &SphereCollider::center).Help("the sphere's centre in the object's local space");
    fields.Field("radius", &SphereCollider::radius).Help("the sphere's radius, local units");
}

} // namespace Engine
