// Exact tests of one collider shape, in world space, against a sphere and a ray: the narrow part of the
// overlap and ray queries. Private to the module (Bullet types).
#pragma once

#include "Engine/Physics/PhysicsWorldImpl.h"

namespace Engine {

// True when the sphere touches or contains any part of the shape at `pose`.
bool SphereOverlapsShape(const ShapeGeometry& shape, const btTransform& pose, const btVector3& center,
                         btScalar radius);

// The nearest point where the ray (unit `direction`) enters the shape within `maxDistance`: its distance
// and the outward surface normal. A ray starting inside a solid shape does not hit it; mesh triangles are
// hit from their front only. `object` is the Bullet object that carries the shape (for convex hulls).
bool RaycastShape(const ShapeGeometry& shape, const btTransform& pose, const btCollisionObject& object,
                  const btCollisionShape& collisionShape, const btVector3& origin, const btVector3& direction,
                  btScalar maxDistance, btScalar& distance, btVector3& normal);

// The point of triangle abc nearest to p.
btVector3 ClosestPointOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                                 const btVector3& c);
// The point of segment ab nearest to p.
btVector3 ClosestPointOnSegment(const btVector3& p, const btVector3& a, const btVector3& b);

} // namespace Engine
