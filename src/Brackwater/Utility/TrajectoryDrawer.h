// Previews the ballistic path of a body about to be pushed, as the points of a line renderer whose texture
// is tiled by the path's length.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Types.h"
#include "Engine/Render/LineRenderer.h"

namespace Engine {
template <class T> class Fields;
}

namespace Brackwater::Utility {

class TrajectoryDrawer : public Engine::Component {
public:
    // Steps used when the flight time is too short to divide (a flat, downward or feeble throw).
    static constexpr float FallbackStep = 0.1f;
    // World units of path per repeat of the line's texture.
    static constexpr float TextureTileLength = 5.0f;

    static void RegisterFields(Engine::Fields<TrajectoryDrawer>& fields);

    Engine::Ref<Engine::LineRenderer> lineRenderer;
    int32_t lineSegmentCount = 0;

    // The points of the last update; the same list is reused by every call.
    const std::vector<Engine::Vector3>& LinePoints() const { return _linePoints; }

    // `force` is applied for one physics step to a body of `mass` at `startPoint`. Only the vertical
    // gravity bends the path and nothing along it is tested for collisions. A mass of 0 or less gives no
    // path: the line is hidden.
    void UpdateTrajectory(const Engine::Vector3& force, float mass, const Engine::Vector3& startPoint);
    void HideLine();

private:
    std::vector<Engine::Vector3> _linePoints;
};

} // namespace Brackwater::Utility
