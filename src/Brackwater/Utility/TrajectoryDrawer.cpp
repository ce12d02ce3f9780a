#include "Brackwater/Utility/TrajectoryDrawer.h"

#include "Engine/Content/Fields.h"
#include "Engine/Core/Time.h"
#include "Engine/Math/Math.h"
#include "Engine/Physics/Physics.h"

namespace Brackwater::Utility {

void TrajectoryDrawer::RegisterFields(Engine::Fields<TrajectoryDrawer>& fields) {
    fields.Field("lineRenderer", &TrajectoryDrawer::lineRenderer)
        .Help("the line that draws the previewed path");
    fields.Field("lineSegmentCount", &TrajectoryDrawer::lineSegmentCount)
        .Range(0, 1000)
        .Help("steps the path is divided into; 0 hides the line");
}

void TrajectoryDrawer::UpdateTrajectory(const Engine::Vector3& force, float mass,
                                        const Engine::Vector3& startPoint) {
    _linePoints.clear();
    if (!(mass > 0.0f)) {
        HideLine();
        return;
    }
    const int32_t n = lineSegmentCount > 0 ? lineSegmentCount : 0;
    // The speed the force gives the body when applied for one physics step.
    const Engine::Vector3 v = force / mass * Engine::Time::FixedDeltaTime();

    // Negative for an upward throw under downward gravity: c = s * i runs backwards in time, and the sums
    // below subtract, which gives the forward path. Its size is the flight time back to launch height / n.
    float s = n > 0 ? (2.0f * v.y / Engine::Physics::Gravity().y) / static_cast<float>(n) : 0.0f;
    if (!(s < -0.01f)) s = -FallbackStep;

    for (int32_t i = 0; i < n; ++i) {
        const float c = s * static_cast<float>(i);
        const float gy = Engine::Physics::Gravity().y;
        _linePoints.emplace_back(startPoint.x - v.x * c, startPoint.y - (v.y * c + c * c * (-0.5f * gy)),
                                 startPoint.z - v.z * c);
    }

    if (!lineRenderer) return;
    lineRenderer->SetPositions(_linePoints);
    float length = 0.0f;
    for (size_t i = 1; i < _linePoints.size(); ++i)
        length += Engine::Math::Distance(_linePoints[i - 1], _linePoints[i]);
    // The renderer's own material: the shared asset is read-only and drawn by other lines too.
    lineRenderer->OwnMaterial().mainTextureScale.x = length / TextureTileLength;
}

void TrajectoryDrawer::HideLine() {
    if (lineRenderer) lineRenderer->SetPositionCount(0);
}

} // namespace Brackwater::Utility
