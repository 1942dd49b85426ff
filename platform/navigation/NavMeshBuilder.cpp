/*
 * Bakes source geometry into a single navigation mesh tile and owns the resulting bytes. Build
 * passes the triangles through a chain of Recast stages, each fed by the one before: voxel grid,
 * open-space field, regions, outlines, polygons and height detail, which Detour then packs into
 * one buffer. A stage that fails ends the bake with an Error, and the owning pointers free what
 * was built so far. NavMeshData holds the buffer, hands it on by move and gives out copies through
 * CloneBytes.
 */
#include "platform/navigation/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace mn {

// ---- NavMeshData ---------------------------------------------------------------------------

NavMeshData::~NavMeshData() {
    if (_bytes) dtFree(_bytes);
}

// Assignment frees whatever _bytes holds, so this relies on the member starting out null.
NavMeshData::NavMeshData(NavMeshData&& other) noexcept { *this = std::move(other); }

NavMeshData& NavMeshData::operator=(NavMeshData&& other) noexcept {
    // Without this test a self-move would free the buffer and then lose it.
    if (this == &other) return *this;
    if (_bytes) dtFree(_bytes);
    _bytes = other._bytes;
    _size = other._size;
    _polygons = other._polygons;
    _min = other._min;
    _max = other._max;
    _settings = other._settings;
    // Clearing the source's pointer leaves one owner; otherwise both destructors would free the
    // same buffer.
    other._bytes = nullptr;
    other._size = 0;
    other._polygons = 0;
    return *this;
}

// Returns a separate buffer that the caller owns. It comes from dtAlloc, so it must be released
// with dtFree, by the caller or by a Detour mesh told to own its tile data. Null means there is no
// mesh or the allocation failed.
unsigned char* NavMeshData::CloneBytes() const {
    if (!_bytes) return nullptr;
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(_size), DT_ALLOC_PERM));
    if (copy) std::memcpy(copy, _bytes, static_cast<size_t>(_size));
    return copy;
}

// ---- the bake ------------------------------------------------------------------------------

namespace {

/// Keeps the backend's last error so that a failed bake can say why.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // A later error replaces an earlier one, so Fail quotes the last. The length is passed
        // along, so the text need not be measured again.
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(len));
    }
};

struct HeightfieldFree { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactFree { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContourFree { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshFree { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailFree { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

// A single tile keeps the voxel grid within reason on a phone.
constexpr int MAX_GRID_SIDE = 4096;
constexpr unsigned short WALKABLE_FLAG = 1;

Error Fail(const std::string& what, const BuildContext& ctx) {
    std::string message = "navigation bake: " + what;
    if (!ctx.lastError.empty()) message += " (" + ctx.lastError + ")";
    return Error{message};
}

}  // namespace

Result<NavMeshData> NavMeshBuilder::Build(const NavBakeSettings& s, const std::vector<NavSourceGeometry>& sources) {
    if (auto valid = s.Validate(); !valid) return valid.GetError();
    BuildContext ctx;

    // 1. Triangles of every source on the baked layers, with their walkable flag.
    std::vector<Vector3> corners;
    std::vector<unsigned char> areas;
    // A unit normal's y is the cosine of the face's slope, and cosines fall as slopes rise. With
    // maxSlope 45 the limit is about 0.707: a 30 degree ramp (0.866) passes, a 60 degree one (0.5)
    // does not. Validate keeps the slope below 90, so the limit stays above 0 and downward faces
    // fail too.
    const float walkableCos = std::cos(s.maxSlope * Mathf::Deg2Rad);
    for (const NavSourceGeometry& source : sources) {
        // A source on another layer is left out altogether: it gives no floor and does not block
        // either.
        if ((Layers::MaskOf(source.layer) & s.layerMask) == 0) continue;
        const size_t first = corners.size();
        source.AppendTriangles(corners);
        // AppendTriangles adds whole triangles only, so each step of three is one triangle and
        // areas stays in step with corners.
        for (size_t i = first; i + 2 < corners.size(); i += 3) {
            const Vector3 n = Vector3::Cross(corners[i + 1] - corners[i], corners[i + 2] - corners[i]).Normalized();
            areas.push_back(source.walkable && n.y > walkableCos ? RC_WALKABLE_AREA : RC_NULL_AREA);
        }
    }
    if (areas.empty()) return Error{"navigation bake: no source geometry on the baked layers"};
    std::vector<float> verts;
    verts.reserve(corners.size() * 3);
    for (const Vector3& v : corners) {
        // One NaN or infinite corner would spoil the bounds and with them the grid size, so the
        // bake stops here.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return Error{"navigation bake: source geometry has a corner that is not a finite number"};
        verts.insert(verts.end(), {v.x, v.y, v.z});
    }
    const int triangleCount = static_cast<int>(areas.size());

    // 2. Voxel grid over the geometry, with head room above its top.
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and climb rounds down, so rounding never lets an agent through
    // where it would not fit. A radius of 0.5 over cells of 0.2 is 2.5, taken as 3 cells or 0.6
    // units; a climb of 0.5 over the same cell height becomes 2 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // From square units to cells: 4 square units at a cell size of 0.5 are 4 / 0.25 = 16 cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
    // Counted in cells and not scaled, so its size in the world grows with cellSize: 400 cells
    // cover 100 square units at 0.5.
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = s.cellSize * 6;
    cfg.detailSampleMaxError = s.cellHeight;
    rcCalcBounds(verts.data(), static_cast<int>(corners.size()), cfg.bmin, cfg.bmax);
    // Voxel tops lie up to one cell above the surface they stand for. Starting the grid half a
    // cell below the lowest surface and lowering the result by half a cell (step 5) puts floors
    // at whole cells from the lowest one exactly where they are, and any other within half a cell.
    const float halfCell = 0.5f * s.cellHeight;
    // With cells of 0.2 and the lowest floor at 0, the grid starts at -0.1 and the floor's voxel
    // ends at 0.1; taking off half a cell later brings it back to 0.
    cfg.bmin[1] -= halfCell;
    cfg.bmax[1] += s.agentHeight + s.cellHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Tested before the grid is allocated. At a cell size of 0.2 the limit is about 819 units a
    // side.
    if (cfg.width > MAX_GRID_SIDE || cfg.height > MAX_GRID_SIDE)
        return Error{"navigation bake: the level spans " + std::to_string(cfg.width) + " x " +
                     std::to_string(cfg.height) + " cells, more than " + std::to_string(MAX_GRID_SIDE) +
                     " a side; use a larger cellSize"};
    if ((cfg.bmax[1] - cfg.bmin[1]) / cfg.ch >= RC_SPAN_MAX_HEIGHT)
        return Error{"navigation bake: the level is too tall for cellHeight; use a larger cellHeight"};
    // The grid size is rounded to the nearest cell, so geometry narrower than half a cell would
    // get 0 columns.
    cfg.width = std::max(cfg.width, 1);
    cfg.height = std::max(cfg.height, 1);

    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail("out of memory for the voxel grid", ctx);
    // The climb is also the merge threshold: where spans overlap and their tops lie within it, the
    // walkable mark survives.
    if (!rcRasterizeTriangles(&ctx, verts.data(), areas.data(), triangleCount, *solid, cfg.walkableClimb))
        return Fail("could not voxelise the geometry", ctx);

    // 3. Keep only floor an agent can stand on: low steps are walkable, ledges and low ceilings not.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    // Has to follow the low-step filter, which could otherwise mark ledge spans walkable again.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return Fail("could not build the open-space field", ctx);
    // The open-space field holds its own data, so the voxel grid can go now to keep peak memory
    // down.
    solid.reset();
    // Shrinking by the radius comes before regions are made, so the finished polygons already keep
    // their distance from walls and an agent's centre can use all of them.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail("could not keep clear of walls", ctx);

    // 4. Regions, their outlines, then convex polygons with height detail.
    if (!rcBuildDistanceField(&ctx, *chf)) return Fail("could not build the distance field", ctx);
    // Needs the distance field built just above. The border size is 0 because a single tile has no
    // neighbours to overlap.
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail("could not build regions", ctx);
    std::unique_ptr<rcContourSet, ContourFree> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return Fail("could not trace outlines", ctx);
    std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh))
        return Fail("could not build polygons (too many vertices for one mesh?)", ctx);
    // An empty result is not a backend failure, so it gets its own message without the logged
    // error.
    if (pmesh->npolys == 0) return Error{"navigation bake: no walkable surface in the source geometry"};
    std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return Fail("could not build the height detail", ctx);
    // Detour's query filter accepts a polygon only if it shares a flag with the filter, so one
    // left at 0 cannot be walked.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? WALKABLE_FLAG : 0;

    // 5. The backend's runtime form.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    // Polygon vertices are stored in cells from bmin, so lowering bmin lowers them all. Detail
    // vertices hold world heights and need the loop below; shifting only one of the two would part
    // the detail from its polygons.
    params.bmin[1] -= halfCell;
    params.bmax[1] -= halfCell;
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= halfCell;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    NavMeshData out;
    // Detour allocates the buffer straight into out, whose destructor releases it with the
    // matching dtFree.
    if (!dtCreateNavMeshData(&params, &out._bytes, &out._size))
        return Error{"navigation bake: the mesh is too large for one tile (" + std::to_string(pmesh->nverts) +
                     " vertices); use a larger cellSize"};
    out._polygons = pmesh->npolys;
    // These are the voxel grid's bounds, head room included, so they can reach well beyond the
    // walkable surface.
    out._min = {pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]};
    out._max = {pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]};
    out._settings = s;
    return out;
}

}  // namespace mn
