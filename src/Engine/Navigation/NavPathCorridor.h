// Internal to Engine/Navigation: where one agent stands on the mesh and the polygons and corners of its
// current path. All buffers are fixed, so following and replanning a path never allocates.
#pragma once

#include <array>

#include "Engine/Math/Math.h"
#include "Engine/Navigation/NavMeshStore.h"

namespace Engine {

class NavPathCorridor {
public:
    static constexpr int MaxPolys = 256;
    static constexpr int MaxCorners = MaxPolys + 1;
    // Polygons one surface move may cross.
    static constexpr int MaxVisited = 16;
    // How far around a requested destination the reachable mesh is looked for.
    static constexpr float DestinationSearchHalfWidth = 256.0f;

    // Places the corridor at `point` on the mesh (nearest point within about an agent's size) and drops any
    // path. False when `point` is not on the mesh; the corridor is then not located.
    bool Locate(const NavMeshStore& store, const Vector3& point);
    bool Located() const { return _positionRef != 0; }
    void Unlocate();
    const Vector3& Position() const { return _position; }

    // Plans the shortest path from the located position to the reachable point nearest `request`: when the
    // request is off the mesh, the nearest mesh point; when that is cut off, the closest point of the
    // part of the mesh that can be reached. False (and no path) when not located or nothing is found.
    bool Plan(const NavMeshStore& store, const Vector3& request);
    // Walks up to `distance` along the corners on the mesh surface, keeping the polygons and corners up to
    // date. Stops at the end of the path.
    void Advance(const NavMeshStore& store, float distance);
    void ClearPath();

    bool HasPath() const { return _polyCount > 0; }
    // Where the path ends (on the mesh).
    const Vector3& Target() const { return _target; }
    // Length along the corners from the position to the end; 0 without a path.
    float Remaining() const { return _remaining; }
    // Corners from the position (first) to the end (last).
    int CornerCount() const { return _cornerCount; }
    Vector3 Corner(int index) const {
        return Vector3(_corners[index * 3], _corners[index * 3 + 1], _corners[index * 3 + 2]);
    }
    // The first corner not at the position; the position itself at the end.
    Vector3 NextCorner() const;
    // The path stops short of its target polygon because the polygon buffer was full.
    bool Truncated() const { return _truncated; }
    int PolyCount() const { return _polyCount; }

private:
    // One surface move; false when it failed or had to replan.
    bool MoveTo(const NavMeshStore& store, const Vector3& goal);
    // Folds the polygons a move visited into the front of the path; false when they do not meet it.
    bool MergeVisited(const dtPolyRef* visited, int visitedCount);
    bool Replan(const NavMeshStore& store);
    void UpdateCorners(const NavMeshStore& store);

    Vector3 _position{0.0f};
    dtPolyRef _positionRef = 0;
    Vector3 _target{0.0f};
    dtPolyRef _targetRef = 0;
    bool _truncated = false;
    int _polyCount = 0; // the path's polygons; the first is the one under the position
    int _cornerCount = 0;
    float _remaining = 0;
    std::array<dtPolyRef, MaxPolys> _polys{};
    std::array<float, MaxCorners * 3> _corners{};
    std::array<unsigned char, MaxCorners> _cornerFlags{};
    std::array<dtPolyRef, MaxCorners> _cornerRefs{};
};

} // namespace Engine
