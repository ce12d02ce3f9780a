#include "Engine/Navigation/NavMeshSource.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"

namespace Engine {

namespace {

// Adds one collider's shape, scaled the way the physics world scales it: boxes per axis, spheres by the
// largest axis, capsules along their axis and by the larger of the other two across it, meshes per axis.
void AddCollider(const Collider& collider, NavArea area, NavMeshGeometry& geometry) {
    const Transform& transform = collider.GetTransform();
    Matrix4 pose = glm::mat4_cast(transform.Rotation());
    pose[3] = Vector4(transform.Position(), 1.0f);
    const Vector3 scale = transform.LossyScale();
    const Vector3 a = glm::abs(scale);
    const ColliderShape shape = collider.Shape();
    const Vector3 center = shape.center * scale;
    switch (shape.kind) {
    case ColliderKind::Box:
        geometry.AddBox(center, glm::abs(shape.size) * a, area, pose);
        break;
    case ColliderKind::Sphere:
        geometry.AddSphere(center, std::abs(shape.radius) * std::max({a.x, a.y, a.z}), area, pose);
        break;
    case ColliderKind::Capsule: {
        const int axis = std::clamp(shape.direction, 0, 2);
        const float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
        geometry.AddCapsule(center, std::abs(shape.radius) * across, std::abs(shape.height) * a[axis], axis,
                            area, pose);
        break;
    }
    case ColliderKind::Mesh:
        if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider))
            geometry.AddTriangles(mesh->Vertices(), mesh->Triangles(), area,
                                  pose * glm::scale(Matrix4(1.0f), scale));
        break;
    }
}

// A rigid body on the collider's object or an ancestor whose enabled flag is set. The flag, not liveness:
// the bake runs in the level root's creation step, before the descendants' bodies are enabled.
bool OnRigidbody(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->ParentObject())
        for (const auto& body : o->GetComponents<Rigidbody>())
            if (body->Enabled()) return true;
    return false;
}

} // namespace

void NavMeshSource::RegisterFields(Fields<NavMeshSource>& fields) {
    fields
        .Enum("area", &NavMeshSource::area,
              {{"Walkable", NavArea::Walkable}, {"Obstacle", NavArea::Obstacle}})
        .Help("what its colliders are to walkers: floor, or in the way");
    fields.Field("vertices", &NavMeshSource::vertices)
        .Help("extra geometry in local space, for areas with no collider");
    fields.Field("triangles", &NavMeshSource::triangles)
        .Help("three vertex indices a triangle, clockwise seen from the front");
}

void NavMeshSource::Collect(const SceneObject& object, NavMeshGeometry& geometry) const {
    const auto colliders = object.GetComponents<Collider>();
    // Triggers are volumes, not surfaces; a collider on a rigid body moves, so it is no level geometry.
    if (!colliders.empty() && !OnRigidbody(object))
        for (const auto& collider : colliders)
            if (collider->Enabled() && !collider->isTrigger) AddCollider(*collider, area, geometry);
    if (&object == &GetSceneObject() && !triangles.empty())
        geometry.AddTriangles(vertices, triangles, area, object.GetTransform().LocalToWorld());
}

} // namespace Engine
