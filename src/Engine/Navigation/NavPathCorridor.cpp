#include "Engine/Navigation/NavPathCorridor.h"

#include <algorithm>
#include <cstring>

namespace Engine {

namespace {
// Closer than this two points are the same place for path following.
constexpr float SamePoint = 1e-4f;
} // namespace

bool NavPathCorridor::Locate(const NavMeshStore& store, const Vector3& point) {
    ClearPath();
    Vector3 onMesh;
    _positionRef = store.Locate(point, onMesh);
    if (!_positionRef) return false;
    _position = onMesh;
    return true;
}

void NavPathCorridor::Unlocate() {
    ClearPath();
    _positionRef = 0;
}

void NavPathCorridor::ClearPath() {
    _polyCount = 0;
    _cornerCount = 0;
    _remaining = 0;
    _truncated = false;
    _targetRef = 0;
}

bool NavPathCorridor::Plan(const NavMeshStore& store, const Vector3& request) {
    if (!Located()) {
        ClearPath();
        return false;
    }
    Vector3 goal;
    const dtPolyRef goalRef = store.NearestWidening(request, DestinationSearchHalfWidth, goal);
    if (!goalRef) {
        ClearPath();
        return false;
    }
    _targetRef = goalRef;
    _target = goal;
    return Replan(store);
}

// Plans from the position to _targetRef/_target. A path that cannot reach the target polygon ends at the
// point of its last polygon closest to the target; _targetRef keeps the polygon wanted, so a path cut short
// by the buffer can be extended later.
bool NavPathCorridor::Replan(const NavMeshStore& store) {
    const dtPolyRef wantedRef = _targetRef;
    const Vector3 wanted = _target;
    int count = 0;
    const dtStatus status = store.Query().findPath(_positionRef, wantedRef, &_position.x, &wanted.x,
                                                   &store.Filter(), _polys.data(), &count, MaxPolys);
    if (dtStatusFailed(status) || count == 0) {
        ClearPath();
        return false;
    }
    _polyCount = count;
    _truncated = _polys[count - 1] != wantedRef && dtStatusDetail(status, DT_BUFFER_TOO_SMALL);
    if (_polys[count - 1] != wantedRef) {
        float closest[3];
        if (dtStatusSucceed(store.Query().closestPointOnPoly(_polys[count - 1], &wanted.x, closest, nullptr)))
            _target = Vector3(closest[0], closest[1], closest[2]);
        // An unreachable target is given up for the reachable point nearest to it; only a truncated path
        // keeps aiming further.
        if (!_truncated) _targetRef = _polys[count - 1];
    }
    UpdateCorners(store);
    if (_truncated) _target = wanted; // Advance replans toward the real target as the corridor shrinks
    return true;
}

void NavPathCorridor::UpdateCorners(const NavMeshStore& store) {
    // The end handed to Detour is where this corridor ends; for a truncated path that is the closest point
    // on its last polygon, which findStraightPath finds itself by clamping.
    int count = 0;
    const dtStatus status =
        store.Query().findStraightPath(&_position.x, &_target.x, _polys.data(), _polyCount, _corners.data(),
                                       _cornerFlags.data(), _cornerRefs.data(), &count, MaxCorners, 0);
    if (dtStatusFailed(status) || count == 0) {
        _cornerCount = 1;
        _corners[0] = _position.x;
        _corners[1] = _position.y;
        _corners[2] = _position.z;
        _remaining = 0;
        return;
    }
    _cornerCount = count;
    float length = Math::Distance(_position, Corner(0));
    for (int i = 1; i < count; ++i)
        length += Math::Distance(Corner(i - 1), Corner(i));
    _remaining = length;
}

Vector3 NavPathCorridor::NextCorner() const {
    for (int i = 0; i < _cornerCount; ++i) {
        Vector3 c = Corner(i);
        if (Math::Distance(c, _position) > SamePoint) return c;
    }
    return _position;
}

void NavPathCorridor::Advance(const NavMeshStore& store, float distance) {
    if (!HasPath() || distance <= 0) return;
    // Careful: MoveTo may replan, which rewrites the corners this loop reads.
    float left = distance;
    // Corner by corner, so the moves follow the path instead of cutting its corners.
    const int count = _cornerCount;
    for (int i = 0; i < count && left > 0; ++i) {
        const Vector3 corner = Corner(i);
        const float d = Math::Distance(_position, corner);
        if (d < SamePoint) continue;
        const Vector3 goal = d <= left ? corner : _position + (corner - _position) * (left / d);
        // A replan inside the move rewrote the corners: the rest of this step is lost, not misdirected.
        if (!MoveTo(store, goal)) break;
        // Blocked (the corner lies past a wall the path did not expect): go on next frame from here.
        if (Math::Distance(_position, goal) > SamePoint * 10) break;
        left -= std::min(d, left);
    }
    if (!HasPath()) return;
    if (_truncated && _polyCount < MaxPolys / 4) {
        Replan(store);
        return;
    }
    UpdateCorners(store);
}

bool NavPathCorridor::MoveTo(const NavMeshStore& store, const Vector3& goal) {
    std::array<dtPolyRef, MaxVisited> visited{};
    int visitedCount = 0;
    float result[3];
    const dtStatus status =
        store.Query().moveAlongSurface(_positionRef, &_position.x, &goal.x, &store.Filter(), result,
                                       visited.data(), &visitedCount, MaxVisited);
    if (dtStatusFailed(status) || visitedCount == 0) return false;
    const dtPolyRef ref = visited[visitedCount - 1];
    Vector3 moved(result[0], result[1], result[2]);
    moved.y = store.Height(ref, moved);
    _position = moved;
    _positionRef = ref;
    if (MergeVisited(visited.data(), visitedCount)) return true;
    Replan(store);
    return false;
}

// The visited polygons run from the old polygon to the new one. The path is cut at the furthest polygon it
// shares with them, and the visited polygons after that one are put in front, nearest first.
bool NavPathCorridor::MergeVisited(const dtPolyRef* visited, int visitedCount) {
    int furthestPath = -1;
    int furthestVisited = -1;
    for (int i = _polyCount - 1; i >= 0 && furthestPath < 0; --i)
        for (int j = visitedCount - 1; j >= 0; --j)
            if (_polys[i] == visited[j]) {
                furthestPath = i;
                furthestVisited = j;
                break;
            }
    if (furthestPath < 0) return false;
    const int prefix = visitedCount - furthestVisited;
    const int kept = furthestPath + 1;
    int size = std::max(0, _polyCount - kept);
    if (prefix + size > MaxPolys) size = MaxPolys - prefix;
    if (size > 0) std::memmove(&_polys[prefix], &_polys[kept], static_cast<size_t>(size) * sizeof(dtPolyRef));
    for (int i = 0; i < prefix; ++i)
        _polys[i] = visited[(visitedCount - 1) - i];
    _polyCount = prefix + size;
    return true;
}

} // namespace Engine
