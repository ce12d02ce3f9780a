#include "Engine/Physics/BoxCollider.h"

#include "Engine/Content/Fields.h"

namespace Engine {

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderKind::Box;
    s.center = center;
    s.size = size;
    return s;
}

void BoxCollider::RegisterFields(Fields<BoxCollider>& fields) {
    fields.Field("isTrigger", &BoxCollider::isTrigger)
        .Help("a trigger volume only reports contacts; bodies pass through it");
    fields.Field("center", &BoxCollider::center).Help("the box's centre in the object's local space");
    fields.Field("size", &BoxCollider::size).Help("the box's edge lengths in the object's local space");
}

} // namespace Engine
