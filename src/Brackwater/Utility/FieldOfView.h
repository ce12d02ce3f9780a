// A flat view cone: every physics step of play it casts a fan of rays in the horizontal plane, shapes its
// mesh to stop where the rays hit, and shows the detected material while a ray hits the target tag. It
// reports what it saw (or none) after every scan.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Types.h"
#include "Engine/Physics/RaycastHit.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"

namespace Engine {
class Material;
class Mesh;
class Transform;
template <class T> class Fields;
} // namespace Engine

namespace Brackwater::Utility {

class FieldOfView : public Engine::Component {
public:
    // The cone draws its own mesh.
    using Requires = Engine::Requires<Engine::MeshFilter, Engine::MeshRenderer>;

    static constexpr float Deg2Rad = 0.017453292f;

    std::string targetTag = "Player";
    // Full opening angle of the fan, in degrees.
    float viewAngle = 60.0f;
    // Length of every ray and radius of the unobstructed cone.
    float viewDistance = 5.0f;
    // Angular steps; the fan has rayCount + 1 rays. Below 0 is refused with an error and scanned as 0.
    int32_t rayCount = 100;
    // Layers the rays pass through.
    Engine::LayerMask ignoreLayer;
    std::shared_ptr<const Engine::Material> defaultMaterial;
    std::shared_ptr<const Engine::Material> detectedMaterial;

    // After every scan of every cone, with the transform seen or none.
    static inline Engine::ClassWide<Engine::Event<Engine::Ref<Engine::Transform>>> OnAllHitChecked;
    // After every scan of this cone.
    Engine::Event<Engine::Ref<Engine::Transform>> OnHitChecked;

    // The horizontal unit vector (cos a, 0, sin a) for `angle` degrees.
    static Engine::Vector3 GetVectorFromAngle(float angle);

    // One scan: the rays, the material, the mesh, then both events.
    void CheckHit();

    // The cone mesh this component owns and rebuilds.
    const Engine::Mesh& ConeMesh() const { return *_mesh; }

    static void RegisterFields(Engine::Fields<FieldOfView>& fields);

protected:
    void OnCreate() override;
    // Scans only while a level is played; otherwise the cone keeps its last shape and material.
    void OnPhysicsStep() override;

private:
    std::shared_ptr<Engine::Mesh> _mesh;
    Engine::Ref<Engine::MeshRenderer> _meshRenderer;
    // Kept between scans so a warmed-up cone allocates nothing per scan.
    std::vector<Engine::Vector3> _vertices;
    std::vector<Engine::Vector3> _normals;
    std::vector<int> _triangles;
    std::vector<Engine::Vector3> _directions;
    std::vector<Engine::RaycastHit> _hits;
    // The negative ray count last reported, so a refused value is logged once, not every step.
    int32_t _reportedRayCount = 0;
};

} // namespace Brackwater::Utility
