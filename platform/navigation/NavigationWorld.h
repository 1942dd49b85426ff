#pragma once
#include <memory>
#include <vector>

#include "platform/base/Result.h"
#include "platform/math/Vector3.h"
#include "platform/navigation/NavBakeSettings.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;

namespace mn {

class NavMeshAgent;

/// How much of a requested path could be found.
enum class NavPathStatus { Complete, Partial, Invalid };

/// Where a straight walk over the mesh met an edge of it.
struct NavRaycastHit {
    Vector3 position;
    /// Horizontal normal of the edge that was hit.
    Vector3 normal;
    float distance = 0;
};

/// The scene's navigation: one baked mesh, the queries on it and the crowd that walks the
/// enabled NavMeshAgents. Get it with `scene.Service<NavigationWorld>()`. In the Navigation
/// stage of every frame it advances the crowd by the scaled frame delta (nothing moves while the
/// game is paused) and writes the agents' places to their transforms.
class NavigationWorld : public SceneService {
public:
    /// Crowd slots made at first; the crowd doubles when more agents join.
    static constexpr int INITIAL_CAPACITY = 256;
    /// An agent joins at the mesh point nearest its feet, if one lies this close.
    static constexpr float PLACEMENT_DISTANCE = 3.0f;
    /// A destination off the mesh is replaced by the nearest mesh point this close.
    static constexpr float DESTINATION_SEARCH_DISTANCE = 50.0f;

    explicit NavigationWorld(Scene& scene);
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    /// Bakes a mesh from the sources and makes it the scene's mesh; enabled agents are placed on
    /// it again where they stand. On failure the previous mesh stays and the error says why.
    Result<void> Bake(const NavBakeSettings& settings, const std::vector<NavSourceGeometry>& sources);
    /// Bakes from every active, enabled NavMeshSource of the scene on the settings' layers.
    Result<void> BakeFromScene(Scene& scene, const NavBakeSettings& settings);
    /// Makes an already baked mesh the scene's mesh (same rules as Bake).
    Result<void> Load(const NavMeshData& data);
    /// Drops the mesh; every agent leaves the crowd and stays where it is.
    void Clear();

    bool HasMesh() const { return _mesh != nullptr; }
    /// Settings of the current mesh (defaults when there is none).
    const NavBakeSettings& bakeSettings() const { return _settings; }
    int polygonCount() const { return _polygons; }

    /// Nearest point of the mesh within `maxDistance` of `position`; false (and `out`
    /// untouched) when there is none.
    bool SamplePosition(const Vector3& position, float maxDistance, Vector3& out);
    /// The corners of the shortest walk from `from` to `to` (both first moved onto the mesh, `to`
    /// within DESTINATION_SEARCH_DISTANCE). Partial: `to` cannot be reached and the walk ends at
    /// the reachable point nearest it. Invalid: no path, `corners` empty.
    NavPathStatus CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners);
    /// Walks straight over the mesh from `from` towards `to`; true when an edge of the mesh stops
    /// the walk first, with where. False also when `from` is not near the mesh.
    bool Raycast(const Vector3& from, const Vector3& to, NavRaycastHit& hit);

    /// Agents walking in the crowd now.
    int agentsInCrowd() const;
    int crowdCapacity() const { return _capacity; }

private:
    friend class NavMeshAgent;
    using PolyRef = unsigned int;  // the backend's polygon reference (32-bit build)

    // Calls from NavMeshAgent.
    void Enlist(NavMeshAgent& agent);
    void Dismiss(NavMeshAgent& agent);
    /// (Re)places an enlisted agent at the mesh point nearest `feet`; logs once when it cannot.
    bool Place(NavMeshAgent& agent, const Vector3& feet);
    void Leave(NavMeshAgent& agent);
    /// Hands the agent's requested destination to the crowd.
    bool SendDestination(NavMeshAgent& agent);
    void ResetPath(NavMeshAgent& agent);
    Vector3 Velocity(const NavMeshAgent& agent) const;
    void SetVelocity(NavMeshAgent& agent, const Vector3& velocity);
    /// Distance left along the path; `known` is false while the end lies beyond the corners seen.
    float Remaining(const NavMeshAgent& agent, bool& known) const;
    bool HasPath(const NavMeshAgent& agent) const;
    bool PathPending(const NavMeshAgent& agent) const;

    void Step(float dt);
    void PrepareAgent(NavMeshAgent& agent);
    void WriteBack(NavMeshAgent& agent, float dt);
    bool Nearest(const Vector3& position, float maxDistance, PolyRef& ref, Vector3& point);
    Result<void> Adopt(unsigned char* bytes, int size, const NavBakeSettings& settings, int polygons);
    void MakeCrowd(int capacity, float maxRadius);
    /// New crowd of the given size; agents keep their places, speeds and destinations.
    void RebuildCrowd(int capacity, float maxRadius);
    void DropCrowd();

    Scene& _scene;
    dtNavMesh* _mesh = nullptr;
    dtNavMeshQuery* _query = nullptr;
    dtCrowd* _crowd = nullptr;
    int _capacity = 0;
    float _crowdRadius = 0;
    int _polygons = 0;
    NavBakeSettings _settings;
    std::vector<Ref<NavMeshAgent>> _members;  // enabled agents, in the crowd or waiting for a mesh
    std::vector<NavMeshAgent*> _frameAgents;  // _members resolved for one step (kept to avoid allocations)

    // Every chaser asks for the same place in a frame: remember the last answer.
    struct SampleCache {
        bool valid = false;
        Vector3 in;
        float maxDistance = 0;
        bool found = false;
        PolyRef ref = 0;
        Vector3 out;
    } _cache;
};

}  // namespace mn
