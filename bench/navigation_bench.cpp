// N agents on a 100 x 100 floor with a few blocks chase a target that moves every frame, their
// destination set every frame. Measured through the game's layer (scene, NavMeshAgent
// components, the Navigation stage) and on the bare backend with the same mesh and parameters:
//   Layer          - scene.RunFrame with chaser components calling NavMeshAgent::SetDestination
//   Detour         - the backend as a plain user drives it: one nearest-polygon query for the
//                    target per frame, requestMoveTarget for every agent, crowd update, read back
//   DetourSliding  - as Detour, but moving targets slide in place like the layer does, so the
//                    difference to Layer is the layer's own cost
// Frame time per iteration is the reported time; compare Layer to each at the same N.
#include "bench/RatioReporter.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/navigation/CrowdSetup.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

// Chases the target: what an enemy's chasing state does every frame.
class BenchChaser : public Behaviour {
public:
    Ref<Transform> target;
    void OnFirstFrame() override { _agent = GetComponent<NavMeshAgent>(); }
    void OnUpdate() override {
        if (NavMeshAgent* a = _agent.Get())
            if (Transform* t = target.Get()) a->SetDestination(t->position());
    }

private:
    Ref<NavMeshAgent> _agent;
};
MN_REGISTER_TYPE(BenchChaser) {}

namespace {

constexpr float FRAME = 1.0f / 60;
constexpr int WARM_UP_FRAMES = 120;
constexpr float SPEED = 3.5f, ACCELERATION = 8.0f, RADIUS = 0.5f, HEIGHT = 2.0f;
constexpr int AVOIDANCE = 1;  // NavMeshAgent's default
constexpr float SEARCH = NavigationWorld::DESTINATION_SEARCH_DISTANCE;
constexpr int FRAMES = 1200;  // every variant simulates the same 20 seconds
const Vector3 BLOCKS[] = {{0, 0, 0}, {25, 0, 25}, {-25, 0, 25}, {25, 0, -25}, {-25, 0, -25}, {0, 0, 35}};

const NavMeshData& Mesh() {
    static const NavMeshData data = [] {
        std::vector<NavSourceGeometry> sources = {NavSourceGeometry::Plane({0, 0, 0}, 50, 50)};
        for (const Vector3& at : BLOCKS) sources.push_back(NavSourceGeometry::Box(at + Vector3(0, 1, 0), {4, 1, 4}));
        Result<NavMeshData> r = NavMeshBuilder::Build({}, sources);
        if (!r) std::abort();
        return std::move(r).Value();
    }();
    return data;
}

// The target runs round a circle of radius 30 once every 20 seconds.
Vector3 TargetAt(int frame) {
    const float a = static_cast<float>(frame) * FRAME * (2 * Mathf::PI / 20);
    return {30 * std::cos(a), 0, 30 * std::sin(a)};
}

// Start places, the same for every variant: spread over the floor, clear of the blocks' middles.
std::vector<Vector3> Starts(int n) {
    std::vector<Vector3> out;
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    while (static_cast<int>(out.size()) < n) {
        const Vector3 p{-45 + 90 * next(), 0, -45 + 90 * next()};
        bool clear = true;
        for (const Vector3& b : BLOCKS) clear = clear && (std::fabs(p.x - b.x) > 5 || std::fabs(p.z - b.z) > 5);
        if (clear) out.push_back(p);
    }
    return out;
}

void Layer(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene;
    NavigationWorld& world = scene.Service<NavigationWorld>();
    if (!world.Load(Mesh())) std::abort();
    GameObject* target = scene.CreateObject("Target");
    for (const Vector3& at : Starts(n)) {
        GameObject* o = scene.CreateObject("Chaser");
        o->transform().SetPosition(at);
        NavMeshAgent* agent = o->AddComponent<NavMeshAgent>();
        agent->speed = SPEED;
        agent->acceleration = ACCELERATION;
        agent->radius = RADIUS;
        agent->height = HEIGHT;
        agent->avoidanceQuality = AVOIDANCE;
        agent->autoBraking = false;  // the bare crowd only slows within two radii of the end
        o->AddComponent<BenchChaser>()->target = &target->transform();
    }
    if (world.agentsInCrowd() != n) std::abort();
    int frame = 0;
    for (; frame < WARM_UP_FRAMES; ++frame) {
        target->transform().SetPosition(TargetAt(frame));
        scene.RunFrame(FRAME);
    }
    for (auto _ : state) {
        target->transform().SetPosition(TargetAt(frame++));
        scene.RunFrame(FRAME);
    }
    // Same simulation in every variant: the agents end at the same mean distance from the target.
    double gap = 0;
    for (const Transform* t : scene.FindComponents<Transform>())
        if (t != &target->transform()) gap += Vector3::Distance(t->position(), TargetAt(frame - 1));
    state.counters["agents"] = world.agentsInCrowd();
    state.counters["meanGap"] = gap / n;
}

void Bare(benchmark::State& state, bool slide) {
    const int n = static_cast<int>(state.range(0));
    const NavMeshData& data = Mesh();
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    if (dtStatusFailed(mesh->init(data.CloneBytes(), data.size(), DT_TILE_FREE_DATA)) ||
        dtStatusFailed(query->init(mesh, 2048)) || !crowd->init(NavigationWorld::INITIAL_CAPACITY, RADIUS, mesh))
        std::abort();
    nav::ConfigureAvoidance(*crowd);
    const dtQueryFilter filter;
    const dtCrowdAgentParams params = nav::AgentParams(RADIUS, HEIGHT, SPEED, ACCELERATION, AVOIDANCE);
    std::vector<int> agents;
    for (const Vector3& at : Starts(n)) {
        const float ext[3] = {3, 3, 3};
        dtPolyRef ref = 0;
        float p[3];
        query->findNearestPoly(&at.x, ext, &filter, &ref, p);
        agents.push_back(crowd->addAgent(p, &params));
    }
    std::vector<float> positions(static_cast<size_t>(n) * 3);  // stands for the transforms
    auto step = [&](int frame) {
        const Vector3 t = TargetAt(frame);
        const float ext[3] = {SEARCH, SEARCH, SEARCH};
        dtPolyRef ref = 0;
        float p[3];
        query->findNearestPoly(&t.x, ext, &filter, &ref, p);
        for (int idx : agents) {
            if (slide && nav::RetargetInPlace(*crowd->getEditableAgent(idx), ref, p, *query, filter, 1.0f)) continue;
            crowd->requestMoveTarget(idx, ref, p);
        }
        crowd->update(FRAME, nullptr);
        for (int i = 0; i < n; ++i) {
            const float* np = crowd->getAgent(agents[static_cast<size_t>(i)])->npos;
            positions[static_cast<size_t>(i) * 3 + 0] = np[0];
            positions[static_cast<size_t>(i) * 3 + 1] = np[1];
            positions[static_cast<size_t>(i) * 3 + 2] = np[2];
        }
    };
    int frame = 0;
    for (; frame < WARM_UP_FRAMES; ++frame) step(frame);
    for (auto _ : state) {
        step(frame++);
        benchmark::DoNotOptimize(positions.data());
    }
    double gap = 0;
    for (int i = 0; i < n; ++i)
        gap += Vector3::Distance(Vector3(positions[static_cast<size_t>(i) * 3], positions[static_cast<size_t>(i) * 3 + 1],
                                         positions[static_cast<size_t>(i) * 3 + 2]),
                                 TargetAt(frame - 1));
    state.counters["meanGap"] = gap / n;
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

void Detour(benchmark::State& state) { Bare(state, false); }
void DetourSliding(benchmark::State& state) { Bare(state, true); }

}  // namespace

// On a shared machine the least of several runs is the steadiest figure:
//   --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
double Least(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
#define MN_NAV_BENCH(fn) \
    BENCHMARK(fn)->Arg(10)->Arg(50)->Arg(200)->Iterations(FRAMES)->ComputeStatistics("min", Least)->Unit(benchmark::kMicrosecond)
MN_NAV_BENCH(Layer);
MN_NAV_BENCH(Detour);
MN_NAV_BENCH(DetourSliding);

}  // namespace mn

MN_RATIO_MAIN("Layer", "Detour", "DetourSliding")
