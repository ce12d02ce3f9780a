/*
 * Answers sphere overlap and ray queries against a single collider shape, with a separate method
 * for each kind. Boxes are solved in their local space, spheres and capsules in world space,
 * convex hulls by Bullet's GJK solver and ray test. For triangle meshes Bullet only proposes
 * candidates, in the mesh's unscaled space, and the two callbacks scale them, move them to world
 * space and decide exactly. Poses must hold rotation and translation only, because their inverse
 * is taken by transposing the basis; mesh scale travels separately.
 */
#include "Engine/Physics/ShapeQueries.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace Engine {

namespace {

// The basis columns are the local axes in world space, so this is a unit vector along the capsule.
btVector3 CapsuleAxis(const ShapeGeometry& shape, const btTransform& pose) {
    return pose.getBasis().getColumn(shape.axis);
}

// Entry of a ray into a sphere whose inside does not hold the origin.
bool RaySphere(const btVector3& origin, const btVector3& direction, const btVector3& center, btScalar radius,
               btScalar& t) {
    // Solves |m + direction * t| = radius, a quadratic whose leading factor is 1 because
    // `direction` has unit length. From 5 units away, aimed at the centre of a sphere of radius 1:
    // b = -5, c = 24, discriminant 1, t = 5 - 1 = 4.
    const btVector3 m = origin - center;
    const btScalar b = m.dot(direction);
    const btScalar c = m.length2() - radius * radius;
    // Outside and heading away: both roots would lie behind the origin.
    if (c > 0 && b > 0) return false;
    const btScalar discriminant = b * b - c;
    if (discriminant < 0) return false;
    t = -b - std::sqrt(discriminant);
    // From strictly inside, the smaller root is negative, so such a ray is refused here.
    return t >= 0;
}

// Keeps divisions by a flattened mesh axis finite. The sign survives, so a mirrored axis stays
// mirrored: -1e-9 becomes -1e-6.
btVector3 SafeScale(const btVector3& scale) {
    auto safe = [](btScalar s) { return std::fabs(s) < 1e-6f ? (s < 0 ? -1e-6f : 1e-6f) : s; };
    return btVector3(safe(scale.x()), safe(scale.y()), safe(scale.z()));
}

// Reports whether any candidate triangle comes within the radius. The callback cannot end Bullet's
// walk, so after the first hit the remaining triangles are skipped cheaply.
struct SphereTriangleTest : btTriangleCallback {
    btTransform pose;
    btVector3 scale;
    btVector3 center;
    btScalar radius2 = 0;
    bool hit = false;
    void processTriangle(btVector3* triangle, int, int) override {
        if (hit) return;
        const btVector3 a = pose(triangle[0] * scale), b = pose(triangle[1] * scale),
                        c = pose(triangle[2] * scale);
        if ((ClosestPointOnTriangle(center, a, b, c) - center).length2() <= radius2) hit = true;
    }
};

// Keeps the nearest front-face hit among the candidates, which may arrive in any order. `best`
// must be set to the maximum distance beforehand: it serves both as the range limit and as the
// distance to beat.
struct RayTriangleTest : btTriangleCallback {
    btTransform pose;
    btVector3 scale;
    btVector3 origin;
    btVector3 direction;
    btScalar best = 0;
    bool hit = false;
    btVector3 normal{0, 0, 0};
    void processTriangle(btVector3* triangle, int, int) override {
        const btVector3 a = pose(triangle[0] * scale), b = pose(triangle[1] * scale),
                        c = pose(triangle[2] * scale);
        const btVector3 ab = b - a, ac = c - a;
        btVector3 n = ab.cross(ac);
        // Front faces only: clockwise seen from the front gives a normal toward the viewer here.
        if (n.dot(direction) >= 0 || n.length2() < 1e-20f) return;
        const btVector3 p = direction.cross(ac);
        // Equals -n.dot(direction), so it is positive for a front face. The test below drops rays
        // that graze the triangle's plane, where the division would blow up.
        const btScalar det = ab.dot(p);
        if (std::fabs(det) < 1e-12f) return;
        const btScalar inv = 1.0f / det;
        const btVector3 s = origin - a;
        // `u` and `v` are the weights of b and c at the crossing point. It lies in the triangle
        // when neither is negative and their sum is at most 1.
        const btScalar u = s.dot(p) * inv;
        if (u < 0 || u > 1) return;
        const btVector3 q = s.cross(ab);
        const btScalar v = direction.dot(q) * inv;
        if (v < 0 || u + v > 1) return;
        // Vertices and ray are both in world space, so `t` is a world distance whatever the mesh
        // scale.
        const btScalar t = ac.dot(q) * inv;
        if (t < 0 || t > best) return;
        best = t;
        hit = true;
        normal = n.normalized();
    }
};

} // namespace

btVector3 ClosestPointOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const btScalar length2 = ab.length2();
    // A segment without length has no direction to project on. A capsule with no straight part
    // thus behaves as a sphere.
    if (length2 < 1e-12f) return a;
    // For a = (0, 0, 0), b = (4, 0, 0) and p = (1, 3, 0), t = 4 / 16 = 0.25 and the result is (1,
    // 0, 0). Clamping makes points beyond an end resolve to that end.
    const btScalar t = std::clamp((p - a).dot(ab) / length2, btScalar(0), btScalar(1));
    return a + ab * t;
}

// Real-Time Collision Detection (Ericson), 5.1.5: the Voronoi regions of the triangle in turn.
btVector3 ClosestPointOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                                 const btVector3& c) {
    // Corners and edges are ruled out one by one, so the last lines may assume that p projects
    // inside the triangle.
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // `va`, `vb` and `vc` are in proportion to the weights of a, b and c. For a = (0, 0, 0), b =
    // (4, 0, 0), c = (0, 4, 0) and p = (1, 1, 3) they are 128, 64 and 64, so b and c weigh 0.25
    // each and the result is (1, 1, 0).
    const btScalar denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

bool SphereOverlapsShape(const ShapeGeometry& shape, const btTransform& pose, const btVector3& center,
                         btScalar radius) {
    switch (shape.kind) {
    case ColliderKind::Box: {
        const btVector3 local = pose.invXform(center);
        const btVector3& h = shape.halfExtents;
        // Clamping gives the nearest point of the box; a centre inside is its own nearest point,
        // at distance zero. With half extents of 1, a centre at (3, 0, 0) and radius 2, the
        // squared distance 4 equals 4, and touching counts.
        const btVector3 clamped(std::clamp(local.x(), -h.x(), h.x()), std::clamp(local.y(), -h.y(), h.y()),
                                std::clamp(local.z(), -h.z(), h.z()));
        return (clamped - local).length2() <= radius * radius;
    }
    case ColliderKind::Sphere: {
        const btScalar reach = shape.radius + radius;
        return (center - pose.getOrigin()).length2() <= reach * reach;
    }
    case ColliderKind::Capsule: {
        // A capsule is all points within its radius of the segment, so the test reduces to a
        // sphere around the segment's nearest point.
        const btVector3 axis = CapsuleAxis(shape, pose) * shape.halfSegment;
        const btVector3 nearest =
            ClosestPointOnSegment(center, pose.getOrigin() - axis, pose.getOrigin() + axis);
        const btScalar reach = shape.radius + radius;
        return (center - nearest).length2() <= reach * reach;
    }
    case ColliderKind::Mesh: {
        if (shape.hull) {
            btGjkEpaSolver2::sResults results;
            // The query radius is passed as the margin, so the result is the gap between the
            // sphere's surface and the hull.
            return btGjkEpaSolver2::SignedDistance(center, radius, shape.hull, pose, results) <= 0;
        }
        if (!shape.mesh) return false;
        SphereTriangleTest test;
        test.pose = pose;
        test.scale = shape.meshScale;
        test.center = center;
        test.radius2 = radius * radius;
        // The search box is divided by the scale to match the stored vertices. Absolute values
        // keep its half size positive on mirrored axes; otherwise minimum and maximum would swap.
        const btVector3 scale = SafeScale(shape.meshScale);
        const btVector3 localCenter = pose.invXform(center) / scale;
        const btVector3 half = btVector3(radius, radius, radius) / scale.absolute();
        shape.mesh->processAllTriangles(&test, localCenter - half, localCenter + half);
        return test.hit;
    }
    }
    return false;
}

bool RaycastShape(const ShapeGeometry& shape, const btTransform& pose, const btCollisionObject& object,
                  const btCollisionShape& collisionShape, const btVector3& origin, const btVector3& direction,
                  btScalar maxDistance, btScalar& distance, btVector3& normal) {
    switch (shape.kind) {
    case ColliderKind::Box: {
        const btVector3 localOrigin = pose.invXform(origin);
        // The transpose undoes the rotation without changing lengths, so distances found in local
        // space hold in the world.
        const btVector3 localDirection = pose.getBasis().transpose() * direction;
        const btVector3& h = shape.halfExtents;
        // Each axis bounds the ray to the stretch between two parallel faces; the box is hit where
        // the three stretches overlap, from the latest entry to the earliest exit.
        btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
        int enterAxis = -1;
        btScalar enterSign = 0;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to a pair of faces never crosses them: it misses if it starts outside
            // them, else this axis sets no limit.
            if (std::fabs(localDirection[i]) < 1e-12f) {
                if (localOrigin[i] < -h[i] || localOrigin[i] > h[i]) return false;
                continue;
            }
            const btScalar inv = 1.0f / localDirection[i];
            btScalar t1 = (-h[i] - localOrigin[i]) * inv, t2 = (h[i] - localOrigin[i]) * inv;
            // Travelling in the positive direction, the ray enters through the negative face, so
            // the normal points back at it. With half extent 1, origin x = -5 and direction +x, it
            // enters at 4 with normal -x.
            const btScalar sign = localDirection[i] > 0 ? -1.0f : 1.0f;
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > enter) {
                enter = t1;
                enterAxis = i;
                enterSign = sign;
            }
            leave = std::min(leave, t2);
            if (enter > leave) return false;
        }
        // A negative entry means that the origin is inside the box or the box lies behind it.
        if (enterAxis < 0 || enter < 0 || enter > maxDistance) return false;
        btVector3 localNormal(0, 0, 0);
        localNormal[enterAxis] = enterSign;
        distance = enter;
        normal = pose.getBasis() * localNormal;
        return true;
    }
    case ColliderKind::Sphere: {
        btScalar t = 0;
        if (!RaySphere(origin, direction, pose.getOrigin(), shape.radius, t) || t > maxDistance) return false;
        distance = t;
        normal = (origin + direction * t - pose.getOrigin()).normalized();
        return true;
    }
    case ColliderKind::Capsule: {
        const btVector3 axis = CapsuleAxis(shape, pose);
        const btVector3 p0 = pose.getOrigin() - axis * shape.halfSegment;
        const btVector3 p1 = pose.getOrigin() + axis * shape.halfSegment;
        const btScalar r = shape.radius;
        if ((ClosestPointOnSegment(origin, p0, p1) - origin).length2() < r * r) return false;
        // The capsule is the union of the side of its cylinder and two spheres; with the origin outside all
        // of them the first entry into any is the entry into the capsule.
        btScalar best = BT_LARGE_FLOAT;
        btVector3 bestNormal(0, 0, 0);
        for (const btVector3& end : {p0, p1}) {
            btScalar t = 0;
            if (RaySphere(origin, direction, end, r, t) && t < best) {
                best = t;
                bestNormal = (origin + direction * t - end).normalized();
            }
        }
        // Taking out the parts along the axis leaves a flat problem: a ray against a circle of
        // radius r.
        const btVector3 m = origin - p0;
        const btVector3 dPerp = direction - axis * direction.dot(axis);
        const btVector3 mPerp = m - axis * m.dot(axis);
        const btScalar a = dPerp.length2();
        const btScalar c = mPerp.length2() - r * r;
        // With `a` near zero the ray runs along the axis and cannot cross the side. With `c`
        // negative it starts within the endless cylinder, beyond an end, and can enter only
        // through a sphere.
        if (a > 1e-12f && c >= 0) {
            const btScalar b = mPerp.dot(dPerp);
            const btScalar discriminant = b * b - a * c;
            if (discriminant >= 0) {
                const btScalar t = (-b - std::sqrt(discriminant)) / a;
                // Measured from p0, so the side ends at twice the half segment. Crossings beyond
                // that belong to the endless cylinder, not to the capsule.
                const btScalar along = (m + direction * t).dot(axis);
                if (t >= 0 && along >= 0 && along <= 2 * shape.halfSegment && t < best) {
                    best = t;
                    bestNormal = (mPerp + dPerp * t).normalized();
                }
            }
        }
        // When nothing was hit, `best` is still BT_LARGE_FLOAT and fails here too, as long as
        // `maxDistance` is smaller than that.
        if (best > maxDistance) return false;
        distance = best;
        normal = bestNormal;
        return true;
    }
    case ColliderKind::Mesh: {
        if (shape.hull) {
            btGjkEpaSolver2::sResults inside;
            // With radius 0 this is the signed distance of the origin itself; below zero it lies
            // inside the hull.
            if (btGjkEpaSolver2::SignedDistance(origin, 0, shape.hull, pose, inside) < 0) return false;
            const btTransform from(btQuaternion::getIdentity(), origin);
            const btTransform to(btQuaternion::getIdentity(), origin + direction * maxDistance);
            btCollisionWorld::ClosestRayResultCallback result(from.getOrigin(), to.getOrigin());
            btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(&object),
                                            &collisionShape, pose, result);
            if (!result.hasHit()) return false;
            // The fraction runs along the segment from origin to end: 0.25 of a maximum of 20 is a
            // distance of 5.
            distance = result.m_closestHitFraction * maxDistance;
            normal = result.m_hitNormalWorld.normalized();
            return true;
        }
        if (!shape.mesh) return false;
        RayTriangleTest test;
        test.pose = pose;
        test.scale = shape.meshScale;
        test.origin = origin;
        test.direction = direction;
        test.best = maxDistance;
        const btVector3 scale = SafeScale(shape.meshScale);
        // Only the search for candidates uses these unscaled end points. The callback measures in
        // world space, so its distance needs no conversion back.
        const btVector3 from = pose.invXform(origin) / scale;
        const btVector3 to = pose.invXform(origin + direction * maxDistance) / scale;
        const_cast<btBvhTriangleMeshShape*>(shape.mesh)->performRaycast(&test, from, to);
        if (!test.hit) return false;
        distance = test.best;
        normal = test.normal;
        return true;
    }
    }
    return false;
}

} // namespace Engine
