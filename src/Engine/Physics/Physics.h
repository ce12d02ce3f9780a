// Scene-wide physics settings and the queries against the current scene's physics world: sphere overlaps
// and ray casts filtered by layer masks.
#pragma once

#include <limits>
#include <span>
#include <vector>

#include "Engine/Core/Layers.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Math.h"
#include "Engine/Physics/RaycastHit.h"

namespace Engine {

class Collider;

// Settings are class-wide: every new scene starts from the defaults. Queries see the poses of the last
// physics step, brought up to date first with transforms moved by code and colliders switched on, off or
// reshaped through a call since then; a collider field set directly (a box's size) counts from the next
// step or SyncTransforms, so the many queries of one step share one sync. A collider switched off is never
// found. A layer mask keeps the colliders whose object's layer it contains.
class Physics {
public:
    // Every layer except "Ignore Raycast".
    static constexpr LayerMask DefaultRaycastLayers = LayerMask(~(1u << 8));
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // (0, -9.81, 0) by default.
    static Vector3 Gravity();
    static void SetGravity(const Vector3& gravity);
    // Whether queries find trigger colliders; true by default.
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    // Colliders on the two layers pass through each other and report no contacts. A body's solid colliders
    // count as being on the layer of the body's object.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Every collider touching or inside the sphere (its surface included), in no particular order.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                LayerMask mask = LayerMask::All());
    // Every one of them into `results`, emptied first: a list kept by the caller grows only to the most
    // ever found, so that the same call later allocates nothing.
    static void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                              LayerMask mask = LayerMask::All());
    // The same into a caller's buffer: returns how many were written, never more than the buffer holds;
    // when more overlap, which ones are written is unspecified. Allocates nothing once the scene is warm.
    static int OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                     LayerMask mask = LayerMask::All());
    static int OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Ref<Collider>> results,
                                     LayerMask mask = LayerMask::All());

    // The nearest collider the ray enters within `maxDistance`. A collider that contains the origin is not
    // hit, nor is the back face of a mesh triangle; a zero direction hits nothing.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, LayerMask mask = DefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        LayerMask mask = DefaultRaycastLayers);
    // A fan of rays from one origin, for view cones: hits[i] is what Raycast would give directions[i] alone,
    // or an empty hit (no collider) for a miss, found with one broad-phase pass for the whole fan instead of
    // one per ray. Casts as many rays as `hits` holds; returns how many hit. Allocates nothing once warm.
    static int RaycastFan(const Vector3& origin, std::span<const Vector3> directions,
                          std::span<RaycastHit> hits, float maxDistance = Infinity,
                          LayerMask mask = DefaultRaycastLayers);

    // Brings the current scene's physics world up to date with its transforms and collider fields now,
    // without stepping.
    static void SyncTransforms();
};

} // namespace Engine
