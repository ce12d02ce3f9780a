/*
 * Copies the box's authored center and size into the shape the physics world builds from, and
 * registers them and isTrigger as loadable fields.
 */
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
    fields.Field("isTrigger", &BoxCollider::isTrigger);
    fields.Field("center", &BoxCollider::center);
    fields.Field("size", &BoxCollider::size);
}

} // namespace Engine
