/*
 * Owns the scene's Detour mesh and the query object on it, replaces them when a new mesh is
 * loaded, and answers point, path and ray queries. Bake and Load both end in Adopt, which builds
 * the new mesh and query completely before it releases the old ones, then makes a crowd and places
 * the members again. The queries first snap their input to the mesh through Nearest, which keeps
 * its last answer in `_cache`. Crowd and query both refer to the mesh, so they are freed before
 * it, and the cache must be reset whenever the mesh changes.
 */
#include "platform/navigation/NavigationWorld.h"

#include <algorithm>
#include <cmath>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/navigation/DetourBridge.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSource.h"

// The mesh and the queries on it; the crowd and its agents are in NavigationCrowd.cpp.
namespace mn {

using namespace nav;

namespace {
// Bounds the nodes one path search can use; a search that runs out returns the best path found so
// far.
constexpr int QUERY_NODES = 2048;
// Sizes the fixed buffers for polygons and corners. A route over more polygons is cut short and
// reported as Partial.
constexpr int MAX_PATH_POLYS = 256;
}  // namespace

NavigationWorld::NavigationWorld(Scene& scene) : _scene(scene) {
    _scene.AddStageHook(FrameStage::Navigation, [this](float dt) { Step(dt); });
}

NavigationWorld::~NavigationWorld() {
    DropCrowd();
    if (_query) dtFreeNavMeshQuery(_query);
    if (_mesh) dtFreeNavMesh(_mesh);
}

// ---- the mesh --------------------------------------------------------------------------------

Result<void> NavigationWorld::Bake(const NavBakeSettings& settings, const std::vector<NavSourceGeometry>& sources) {
    Result<NavMeshData> data = NavMeshBuilder::Build(settings, sources);
    if (!data) return data.GetError();
    return Load(*data);
}

Result<void> NavigationWorld::BakeFromScene(Scene& scene, const NavBakeSettings& settings) {
    return Bake(settings, NavMeshSource::Collect(scene, settings.layerMask));
}

Result<void> NavigationWorld::Load(const NavMeshData& data) {
    if (data.Empty()) return Error{"navigation: no mesh data to load"};
    // The mesh takes ownership of the bytes it loads, so it gets a clone and `data` can be loaded
    // again.
    return Adopt(data.CloneBytes(), data.size(), data.settings(), data.polygonCount());
}

Result<void> NavigationWorld::Adopt(unsigned char* bytes, int size, const NavBakeSettings& settings, int polygons) {
    if (!bytes) return Error{"navigation: out of memory for the mesh"};
    dtNavMesh* mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA makes the mesh free the bytes with itself, but only once init has
    // succeeded.
    if (!mesh || dtStatusFailed(mesh->init(bytes, size, DT_TILE_FREE_DATA))) {
        // A mesh that failed to take the tile does not own it.
        dtFree(bytes);
        if (mesh) dtFreeNavMesh(mesh);
        return Error{"navigation: the mesh data is not valid"};
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh, QUERY_NODES))) {
        if (query) dtFreeNavMeshQuery(query);
        // From here the mesh owns the bytes, so freeing it releases them too; a separate dtFree
        // would free them twice.
        dtFreeNavMesh(mesh);
        return Error{"navigation: out of memory for mesh queries"};
    }

    // The new mesh is good: let go of the old one (the crowd points into it, so it goes first).
    DropCrowd();
    if (_query) dtFreeNavMeshQuery(_query);
    if (_mesh) dtFreeNavMesh(_mesh);
    // Must be set before MakeCrowd, which builds the crowd on `_mesh`.
    _mesh = mesh;
    _query = query;
    _settings = settings;
    _polygons = polygons;
    // The cached polygon reference belongs to the old mesh and must not reach the placements
    // below.
    _cache.valid = false;

    // Starts from the baked radius and grows to the largest member's, so that placing them does
    // not force a rebuild for a bigger agent.
    float radius = settings.agentRadius;
    for (const auto& m : _members)
        if (NavMeshAgent* a = m.Get()) radius = std::max(radius, ScaledShape(*a, a->transform()).radius);
    // Keeps a capacity the crowd has grown to: a first load gives 256, a reload after one doubling
    // gives 512.
    MakeCrowd(std::max(_capacity, INITIAL_CAPACITY), radius);

    // Everyone who wanted to walk is placed again where they stand (agents of a level being torn
    // down are left out).
    const std::vector<Ref<NavMeshAgent>> members = _members;
    // Walks a copy, so the loop stays valid should `_members` change while agents are placed.
    for (const auto& m : members)
        if (NavMeshAgent* a = m.Get(); a && !a->IsDestroyRequested()) Place(*a, a->FeetPosition());
    return {};
}

void NavigationWorld::Clear() {
    // Members stay listed and `_capacity` is kept, so a later Load can place the same agents in a
    // crowd of the same size.
    DropCrowd();
    if (_query) dtFreeNavMeshQuery(_query);
    if (_mesh) dtFreeNavMesh(_mesh);
    _query = nullptr;
    _mesh = nullptr;
    _polygons = 0;
    _settings = {};
    _cache.valid = false;
}

// ---- queries -----------------------------------------------------------------------------------

bool NavigationWorld::Nearest(const Vector3& position, float maxDistance, PolyRef& ref, Vector3& point) {
    // Written as a negated comparison so that a NaN distance is refused along with negative ones.
    if (!_query || !(maxDistance >= 0)) return false;
    if (_cache.valid && _cache.in == position && _cache.maxDistance == maxDistance) {
        ref = _cache.ref;
        point = _cache.out;
        return _cache.found;
    }
    // A small box first: its answer is the nearest overall when it lies inside the box's sphere.
    bool found = false;
    dtPolyRef best = 0;
    Vector3 nearest = position;
    const float near = std::min(maxDistance, 1.0f);
    const float smallBox[3] = {near, near, near};
    // The box reaches further at its corners than along its axes: a hit at (0.9, 0, 0.9) is 1.27
    // away, while a nearer point at (1.1, 0, 0) would lie outside the box. Such a hit is therefore
    // not accepted and the large box is searched.
    if (dtStatusSucceed(_query->findNearestPoly(F(position), smallBox, &Filter(), &best, F(nearest))) && best &&
        Vector3::Distance(nearest, position) <= near) {
        found = true;
    } else if (maxDistance > near) {
        const float bigBox[3] = {maxDistance, maxDistance, maxDistance};
        // The small search may have left a rejected polygon here, which must not pass for a result
        // of the second one.
        best = 0;
        found = dtStatusSucceed(_query->findNearestPoly(F(position), bigBox, &Filter(), &best, F(nearest))) && best &&
                Vector3::Distance(nearest, position) <= maxDistance;
    }
    _cache = {true, position, maxDistance, found, best, nearest};
    if (found) {
        ref = best;
        point = nearest;
    }
    return found;
}

bool NavigationWorld::SamplePosition(const Vector3& position, float maxDistance, Vector3& out) {
    PolyRef ref = 0;
    return Nearest(position, maxDistance, ref, out);
}

NavPathStatus NavigationWorld::CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) {
    // Cleared before any return, so each Invalid result comes with an empty list.
    corners.clear();
    PolyRef startRef = 0, endRef = 0;
    Vector3 start, end;
    if (!Nearest(from, PLACEMENT_DISTANCE, startRef, start)) return NavPathStatus::Invalid;
    if (!Nearest(to, DESTINATION_SEARCH_DISTANCE, endRef, end)) return NavPathStatus::Invalid;
    dtPolyRef path[MAX_PATH_POLYS];
    int count = 0;
    const dtStatus status = _query->findPath(startRef, endRef, F(start), F(end), &Filter(), path, &count, MAX_PATH_POLYS);
    if (dtStatusFailed(status) || count == 0) return NavPathStatus::Invalid;
    const bool partial = path[count - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
    // The search stopped short of the goal, so the end is moved to the nearest point of the last
    // polygon reached, and the straight path finishes there.
    if (path[count - 1] != endRef) _query->closestPointOnPoly(path[count - 1], F(end), F(end), nullptr);

    float straight[MAX_PATH_POLYS * 3];
    int straightCount = 0;
    if (dtStatusFailed(_query->findStraightPath(F(start), F(end), path, count, straight, nullptr, nullptr,
                                                &straightCount, MAX_PATH_POLYS)))
        return NavPathStatus::Invalid;
    corners.reserve(static_cast<size_t>(straightCount));
    for (int i = 0; i < straightCount; ++i) corners.push_back(V(&straight[i * 3]));
    return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

bool NavigationWorld::Raycast(const Vector3& from, const Vector3& to, NavRaycastHit& hit) {
    PolyRef startRef = 0;
    Vector3 start;
    if (!Nearest(from, PLACEMENT_DISTANCE, startRef, start)) return false;
    float t = 0;
    Vector3 normal;
    dtPolyRef visited[MAX_PATH_POLYS];
    int visitedCount = 0;
    if (dtStatusFailed(_query->raycast(startRef, F(start), F(to), &Filter(), &t, F(normal), visited, &visitedCount,
                                       MAX_PATH_POLYS)))
        return false;
    if (t > 1.0f) return false;  // reached `to` without meeting an edge
    // `t` is the fraction of the way walked: from x = 0 to x = 10 with t = 0.3 the hit is at x =
    // 3.
    Vector3 at = start + (to - start) * t;
    float h = at.y;
    // The ray ignores height, so y on the straight line can lie above or below the surface. The
    // last polygon visited gives the real height; if that fails, the interpolated one stays.
    if (visitedCount > 0 && dtStatusSucceed(_query->getPolyHeight(visited[visitedCount - 1], F(at), &h))) at.y = h;
    hit.position = at;
    hit.normal = normal;
    // Measured from the snapped start on the mesh, not from `from`.
    hit.distance = Vector3::Distance(start, at);
    return true;
}

int NavigationWorld::agentsInCrowd() const {
    int n = 0;
    // Members waiting without a slot are not counted, so this can be less than the number
    // enlisted.
    for (const auto& m : _members)
        if (const NavMeshAgent* a = m.Get(); a && a->_crowdIndex >= 0) ++n;
    return n;
}

}  // namespace mn
