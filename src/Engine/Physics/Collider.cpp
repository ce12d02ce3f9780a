#include "Engine/Physics/Collider.h"

#include <algorithm>

#include "Engine/Core/Scene.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/PhysicsWorldImpl.h"
#include "Engine/Physics/Rigidbody.h"

namespace Engine {

Collider::~Collider() {
    if (_world && _record) _world->Impl().Unregister(*this, false);
    // A parked record outlasts the switch-off, so without this the world would keep one for a
    // destroyed collider.
    if (_parked) _parked->world->Discard(*this);
}

// Made switched off (a coin's until it lands): its record is made now and kept as a switched-off one's is, so
// that its first switch on builds none.
void Collider::OnCreate() {
    if (Enabled()) return;
    PhysicsWorld& world = GetScene().GetSystem<PhysicsWorld>();
    world.Impl().Register(*this);
    world.Impl().Unregister(*this, true);
}

void Collider::OnEnable() {
    PhysicsWorld& world = GetScene().GetSystem<PhysicsWorld>();
    _world = &world;
    world.Impl().Register(*this);
}

void Collider::OnDisable() {
    if (_world) _world->Impl().Unregister(*this, true);
}

Ref<Rigidbody> Collider::AttachedRigidbody() const {
    // Looked up rather than cached: the hierarchy may have changed since the last sync.
    if (_world && _record) return Ref<Rigidbody>(_world->Impl().FindRigidbody(GetSceneObject()));
    for (const SceneObject* o = &GetSceneObject(); o; o = o->ParentObject())
        for (const auto& c : o->Components())
            if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->IsActiveAndEnabled())
                return body;
    return {};
}

Vector3 Collider::ClosestPoint(const Vector3& point) const {
    const ColliderShape s = Shape();
    const Transform& t = GetTransform();
    const Vector3 scale = t.LossyScale();
    const Vector3 a = glm::abs(scale);
    const Quaternion rotation = t.Rotation();
    // The offset is scaled before it is rotated, since scale applies along the object's local
    // axes.
    const Vector3 center = t.Position() + rotation * (s.center * scale);
    switch (s.kind) {
    case ColliderKind::Box: {
        const Vector3 half = glm::abs(s.size) * a * 0.5f;
        const Vector3 local = Math::Inverse(rotation) * (point - center);
        // Clamped per axis in the box's own space: with half (1, 1, 1), local (3, 0.5, 0) becomes
        // (1, 0.5, 0).
        return center + rotation * glm::clamp(local, -half, half);
    }
    case ColliderKind::Sphere: {
        const float radius = std::fabs(s.radius) * std::max({a.x, a.y, a.z});
        const Vector3 d = point - center;
        const float length = Math::Length(d);
        // The radius is never negative, so a zero length takes the first branch and is not divided
        // by.
        return length <= radius ? point : center + d * (radius / length);
    }
    case ColliderKind::Capsule: {
        const int axis = std::clamp(s.direction, 0, 2);
        const float radius = std::fabs(s.radius) * std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
        // Half the length of the segment between the cap centers: at scale 1, height 2 and radius
        // 0.5 give 0.5, while height 0.8 gives 0, a sphere.
        const float half = std::max(0.0f, std::fabs(s.height) * a[axis] * 0.5f - radius);
        Vector3 unit(0.0f);
        unit[axis] = 1.0f;
        const Vector3 u = rotation * unit;
        const float along = std::clamp(Math::Dot(point - center, u), -half, half);
        const Vector3 nearest = center + u * along;
        const Vector3 d = point - nearest;
        const float length = Math::Length(d);
        return length <= radius ? point : nearest + d * (radius / length);
    }
    case ColliderKind::Mesh:
        return t.Position();
    }
    return t.Position();
}

void Collider::ShapeChanged() {
    if (!_world) return;
    // A registered collider marks just its own record; without a record the world as a whole is
    // told.
    if (_record)
        _world->Impl().Mark(*_record);
    else
        _world->ShapeChanged();
}

} // namespace Engine
