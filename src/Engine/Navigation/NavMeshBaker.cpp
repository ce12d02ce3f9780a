#include "Engine/Navigation/NavMeshBaker.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Engine {

namespace {

// Largest grid the bake accepts: past this a cell size is almost surely a typo, and memory would explode.
constexpr int MaxGridSide = 4096;
constexpr long MaxGridCells = 8L * 1024 * 1024;

// Keeps Recast's error lines so a failed bake can say why.
class BakeContext : public rcContext {
public:
    BakeContext() : rcContext(true) { enableTimer(false); }
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, static_cast<size_t>(len));
    }
};

struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

bool Finite(float v) {
    return std::isfinite(v);
}

} // namespace

void NavMeshBaker::Free(NavMeshTileData& tile) {
    dtFree(tile.data);
    tile = {};
}

std::string NavMeshBaker::CheckSettings(const NavMeshSettings& s) {
    for (float v :
         {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight, s.minRegionArea})
        if (!Finite(v)) return "a setting is not a finite number";
    if (s.cellSize <= 0) return "cell size must be above 0";
    if (s.cellHeight <= 0) return "cell height must be above 0";
    if (s.agentRadius < 0) return "agent radius must not be negative";
    if (s.maxClimb < 0) return "max climb must not be negative";
    if (s.minRegionArea < 0) return "min region area must not be negative";
    if (s.maxSlope < 0 || s.maxSlope >= 90) return "max slope must be from 0 up to below 90 degrees";
    // Recast needs at least three voxels of head room to tell floors from ceilings.
    if (std::ceil(s.agentHeight / s.cellHeight) < 3) return "agent height must be at least 3 cell heights";
    if (std::ceil(s.agentRadius / s.cellSize) >= 255) return "agent radius is too many cells wide";
    return {};
}

bool NavMeshBaker::Bake(const NavMeshGeometry& geometry, const NavMeshSettings& s, NavMeshTileData& out,
                        std::string& error) {
    out = {};
    error = CheckSettings(s);
    if (!error.empty()) return false;
    if (!geometry.HasWalkable()) {
        error = "no walkable geometry";
        return false;
    }

    const auto& vertices = geometry.Vertices();
    const auto& indices = geometry.Indices();
    const int vertexCount = static_cast<int>(vertices.size());
    const int triangleCount = static_cast<int>(geometry.TriangleCount());
    const float* verts = &vertices[0].x;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    rcCalcBounds(verts, vertexCount, cfg.bmin, cfg.bmax);
    const float geometryBottom = cfg.bmin[1];
    cfg.bmax[1] += s.agentHeight;
    // Recast rounds a surface up to the top of the voxel it lies in. Heights that are whole multiples of the
    // cell height (floors at 0, 0.5, 1) are put in the middle of a voxel, where float error cannot tip them
    // into the next one; the finished mesh is then lowered by half a cell so they come out exact, and other
    // heights are off by half a cell height at most.
    const float heightShift = s.cellHeight * 0.5f;
    cfg.bmin[1] = std::floor(cfg.bmin[1] / s.cellHeight) * s.cellHeight - heightShift;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width > MaxGridSide || cfg.height > MaxGridSide ||
        static_cast<long>(cfg.width) * cfg.height > MaxGridCells) {
        error = "the geometry is " + std::to_string(cfg.width) + " by " + std::to_string(cfg.height) +
                " cells, more than the bake accepts; raise the cell size";
        return false;
    }
    cfg.width = std::max(cfg.width, 1);
    cfg.height = std::max(cfg.height, 1);

    BakeContext ctx;
    auto fail = [&](const char* step) {
        error = std::string(step) + " failed";
        if (!ctx.errors.empty()) error += ": " + ctx.errors;
        return false;
    };

    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("creating the height field");

    // Walkable triangles count as floor when they face up no steeper than the slope limit (Recast's own
    // test); everything else, obstacles included, is solid that cannot be stood on.
    const float walkableThreshold = std::cos(s.maxSlope / 180.0f * 3.14159265358979f);
    std::vector<unsigned char> areas(static_cast<size_t>(triangleCount), RC_NULL_AREA);
    for (int t = 0; t < triangleCount; ++t) {
        if (geometry.Areas()[t] != NavArea::Walkable) continue;
        const Vector3& a = vertices[indices[t * 3]];
        const Vector3& b = vertices[indices[t * 3 + 1]];
        const Vector3& c = vertices[indices[t * 3 + 2]];
        const Vector3 normal = Math::Normalized(Math::Cross(b - a, c - a));
        if (normal.y > walkableThreshold) areas[t] = RC_WALKABLE_AREA;
    }
    // A face looking down that lies flat at the very bottom of the geometry (the underside of a level's
    // floor slab) is the ceiling of nothing and carries no floor; rasterising it only doubles the spans
    // every later step walks through. It is left out; every other face, ceilings included, is rasterised.
    std::vector<int> rasterised;
    std::vector<unsigned char> rasterisedAreas;
    rasterised.reserve(indices.size());
    rasterisedAreas.reserve(areas.size());
    for (int t = 0; t < triangleCount; ++t) {
        const Vector3& a = vertices[indices[t * 3]];
        const Vector3& b = vertices[indices[t * 3 + 1]];
        const Vector3& c = vertices[indices[t * 3 + 2]];
        const bool underside = Math::Cross(b - a, c - a).y < 0 && std::max({a.y, b.y, c.y}) <= geometryBottom;
        if (underside) continue;
        rasterised.insert(rasterised.end(), {indices[t * 3], indices[t * 3 + 1], indices[t * 3 + 2]});
        rasterisedAreas.push_back(areas[t]);
    }
    if (!rcRasterizeTriangles(&ctx, verts, vertexCount, rasterised.data(), rasterisedAreas.data(),
                              static_cast<int>(rasterisedAreas.size()), *solid, cfg.walkableClimb))
        return fail("rasterising the triangles");

    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("building the compact height field");
    solid.reset();

    // Carve every obstacle's footprint out of the floor in its height band. Rasterising alone leaves an
    // obstacle lower than the climb height walkable (Recast merges it into the floor below); the carve makes
    // a marked obstacle unwalkable whatever its height. Each triangle's outline is convex, and together they
    // cover the obstacle's footprint even for concave shapes. Erosion below then keeps agents a radius away.
    for (int t = 0; t < triangleCount; ++t) {
        const int obstacle = geometry.ObstacleOf()[t];
        if (obstacle < 0) continue;
        const Vector3& a = vertices[indices[t * 3]];
        const Vector3& b = vertices[indices[t * 3 + 1]];
        const Vector3& c = vertices[indices[t * 3 + 2]];
        const float footprint = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        if (std::abs(footprint) < 1e-6f) continue; // a wall seen from above: rasterising covers it
        const float outline[9] = {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
        const auto& band = geometry.Obstacles()[obstacle];
        rcMarkConvexPolyArea(&ctx, outline, 3, band.minY - s.maxClimb, band.maxY + s.maxClimb, RC_NULL_AREA,
                             *chf);
    }

    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return fail("eroding by the agent radius");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("building the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("building regions");

    std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("building contours");
    std::unique_ptr<rcPolyMesh, PolyMeshFree> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys))
        return fail("building polygons");
    if (polys->npolys == 0) {
        error = "no walkable surface is left (too steep, too low, or narrower than the agent)";
        return false;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return fail("building the height detail");

    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? NavMeshBaker::WalkFlag : 0;

    for (int i = 0; i < detail->nverts; ++i)
        detail->verts[i * 3 + 1] -= heightShift;

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.bmin[1] -= heightShift; // polygon vertex heights count from here
    params.bmax[1] -= heightShift;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
        error = "making the Detour tile failed (too many vertices for one tile?)";
        out = {};
        return false;
    }
    out.polygonCount = polys->npolys;
    return true;
}

} // namespace Engine
