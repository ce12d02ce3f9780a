#include "Brackwater/Utility/FieldOfView.h"

#include <cmath>

#include <fmt/format.h>

#include "Brackwater/Manager/GameManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/RaycastHit.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"

namespace Brackwater::Utility {

void FieldOfView::RegisterFields(Engine::Fields<FieldOfView>& fields) {
    fields.Field("targetTag", &FieldOfView::targetTag).Help("the tag of what the cone detects");
    fields.Field("viewAngle", &FieldOfView::viewAngle)
        .Range(0, 360)
        .Help("the fan's full opening, in degrees");
    fields.Field("viewDistance", &FieldOfView::viewDistance)
        .Range(0, 1000)
        .Help("the rays' length in metres");
    // Every ray is cast each physics step: the upper limit keeps a typo from stalling the game.
    fields.Field("rayCount", &FieldOfView::rayCount)
        .Range(0, 1000)
        .Help("angular steps; the fan casts one ray more");
    fields.Field("ignoreLayer", &FieldOfView::ignoreLayer).Help("layers the rays pass through");
    fields.Field("defaultMaterial", &FieldOfView::defaultMaterial)
        .Help("the cone's look while it sees nothing");
    fields.Field("detectedMaterial", &FieldOfView::detectedMaterial)
        .Help("the cone's look while a ray hits the target");
}

Engine::Vector3 FieldOfView::GetVectorFromAngle(float angle) {
    const float a = angle * Deg2Rad;
    return Engine::Vector3(std::cos(a), 0.0f, std::sin(a));
}

void FieldOfView::OnCreate() {
    _mesh = std::make_shared<Engine::Mesh>(GetSceneObject().Name() + " View Cone");
    if (Engine::Ref<Engine::MeshFilter> filter = GetComponent<Engine::MeshFilter>())
        filter->SetSharedMesh(_mesh);
    _meshRenderer = GetComponent<Engine::MeshRenderer>();
}

void FieldOfView::OnPhysicsStep() {
    if (Manager::GameManager::IsPlaying()) CheckHit();
}

void FieldOfView::CheckHit() {
    int32_t rays = rayCount;
    if (rays < 0) {
        if (_reportedRayCount != rays)
            Engine::Log::Error(fmt::format("FieldOfView rayCount {} is below 0; scanning with 0", rays),
                               this);
        _reportedRayCount = rays;
        rays = 0;
    }

    _vertices.resize(static_cast<size_t>(rays) + 2);
    _triangles.clear();
    _vertices[0] = Engine::Vector3(0.0f);

    const Engine::Transform& transform = GetTransform();
    const float step = rays > 0 ? viewAngle / static_cast<float>(rays) : 0.0f;
    const Engine::LayerMask mask(~ignoreLayer.bits);
    Engine::Ref<Engine::Transform> seen;

    // The pose is read once: nothing moves between the rays of one scan.
    const Engine::Vector3 origin = transform.Position();
    const float yaw = Engine::Math::NormalizeAngle(transform.EulerAngles().y);
    const size_t count = static_cast<size_t>(rays) + 1;
    _directions.resize(count);
    _hits.resize(count);
    float angle = viewAngle * 0.5f;
    for (size_t k = 0; k < count; ++k) {
        _directions[k] = GetVectorFromAngle(angle - yaw);
        angle -= step;
    }
    Engine::Physics::RaycastFan(origin, _directions, _hits, viewDistance, mask);

    angle = viewAngle * 0.5f;
    for (int32_t k = 0; k <= rays; ++k) {
        const Engine::RaycastHit& hit = _hits[static_cast<size_t>(k)];
        Engine::Vector3 vertex;
        if (hit.collider) {
            vertex = transform.InverseTransformPoint(hit.point);
            Engine::Ref<Engine::Transform> hitTransform =
                hit.rigidbody ? Engine::Ref<Engine::Transform>(hit.rigidbody->GetTransform()) : hit.transform;
            if (hitTransform && hitTransform->GetSceneObject().CompareTag(targetTag)) seen = hitTransform;
        } else {
            vertex = GetVectorFromAngle(angle) * viewDistance;
        }
        _vertices[static_cast<size_t>(k) + 1] = vertex;
        // Angles fall along the fan, so (apex, k, k + 1) is clockwise seen from above: the cone faces up.
        if (k >= 1) {
            _triangles.push_back(0);
            _triangles.push_back(k);
            _triangles.push_back(k + 1);
        }
        angle -= step;
    }

    if (_meshRenderer) _meshRenderer->SetSharedMaterial(seen ? detectedMaterial : defaultMaterial);
    // Fewer vertices than before would orphan the old triangles for a moment; start from empty instead.
    if (_mesh->VertexCount() > static_cast<int>(_vertices.size())) _mesh->Clear();
    _mesh->SetVertices(_vertices);
    // The cone lies flat, so every normal is its up; given here so no backend has to derive them.
    _normals.resize(_vertices.size(), Engine::Math::Up);
    _mesh->SetNormals(_normals);
    _mesh->SetTriangles(_triangles);

    OnAllHitChecked->Raise(seen);
    OnHitChecked.Raise(seen);
}

} // namespace Brackwater::Utility
