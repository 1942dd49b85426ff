// N enemies chase the player's rig, which runs round a circle in front of step 0 of the first
// level. Each iteration is one frame (1/60 s) of the whole game; the reported time is the
// time per frame.
//   FullLevel - the main scene playing Map0, with N full enemies from Enemies/Enemy spawned in
//               the level and woken: AI and state machine, navigation agent, ground test,
//               animator, weapons, interaction finder. N = 0 is the game's own overhead.
//   BareCrowd - the same ground (Map0's walkable boxes as plain boxes) and navigation mesh, N
//               kinematic capsules from the same start places with agents whose destination
//               is set every frame; no game components.
// Enemies never reach the rig (their range is 0), so the level is not lost while measuring.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/Game.h"
#include "core/Map.h"
#include "core/QLBehaviour.h"
#include "enemies/AIEnemy.h"
#include "enemies/Enemy.h"
#include "platform/base/Log.h"
#include "platform/math/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSource.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/settings/SettingsStore.h"
#include "player/Character.h"
#include "player/Player.h"
#include "services/RecordingServices.h"

namespace mn {

/// What the chasing state does every frame, without the rest of the enemy.
class BareChaser : public Behaviour {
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
MN_REGISTER_TYPE(BareChaser) {}

namespace {

constexpr float FRAME = 1.0f / 60;
constexpr int WARM_UP_FRAMES = 60;
constexpr int FRAMES = 600;
// The agent of the enemy template.
constexpr float SPEED = 2.2f, ACCELERATION = 8, ANGULAR_SPEED = 360, STOPPING = 1.5f, RADIUS = 0.4f, HEIGHT = 1.9f;

// The rig runs round a circle of radius 6 about step 0 once every 10 seconds, looking at the sky
// so that its laser takes no enemy over.
void PlaceRig(Transform& rig, int frame) {
    const float a = static_cast<float>(frame) * FRAME * (2 * Mathf::PI / 10);
    rig.SetPosition({6 * std::cos(a), 1.5f, 6 * std::sin(a)});
    rig.SetRotation(Quaternion::Euler({-80, 0, 0}));
}

// Start places on a grid 1.2 m apart over the 14 m wide ground beyond step 0, clear of the
// rig's circle, every one on the level's navigation mesh (it keeps off the edges and the
// pits). The full level finds them; the bare crowd starts from the same ones.
std::vector<Vector3>& StartsFound(int n) {
    static std::map<int, std::vector<Vector3>> found;
    return found[n];
}

template <class OnMesh>
std::vector<Vector3> Starts(int n, OnMesh onMesh) {
    std::vector<Vector3>& out = StartsFound(n);
    if (!out.empty()) return out;
    constexpr int COLUMNS = 11;
    for (int i = 0; static_cast<int>(out.size()) < n && i < COLUMNS * 40; ++i) {
        const Vector3 p(-6.0f + static_cast<float>(i % COLUMNS) * 1.2f, 0,
                        10.0f + static_cast<float>(i / COLUMNS) * 1.2f);
        if (onMesh(p)) out.push_back(p);
    }
    return out;
}

std::vector<std::string> SoundNames() {
    std::vector<std::string> names = {"BigFootstep", "Grow", "Jump", "Lose", "MindControl", "Pickup", "Splash", "Win"};
    for (int i = 1; i <= 11; ++i) names.push_back("DeathMan" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) names.push_back("Footstep_Concrete" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) names.push_back("Punch" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) names.push_back("SwordSwipe" + std::to_string(i));
    return names;
}

void FullLevel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SettingsStore::SetCurrent(SettingsStore::InMemory());
    Log::SetConsoleLevel(LogLevel::Warning);  // the game's information lines would bury the table
    Resources::SetRoot(MARIONETTE_SOURCE_ASSETS);
    Random::Seed(5);
    QLBehaviour::ClearRegistry();
    auto services = std::make_unique<RecordingServices>();
    services->AddSilentEffects(SoundNames());
    auto scene = std::make_unique<Scene>();
    auto main = Resources::LoadTemplate("Scenes/Main");
    if (!main) {
        state.SkipWithError(main.ErrorMessage().c_str());
        return;
    }
    scene->Instantiate(*main.Value());
    scene->RunFrame(FRAME);
    Game* game = QLBehaviour::GAME.Get();
    game->SetState(Game::States::Playing);
    for (int i = 0; i < 150; ++i) scene->RunFrame(FRAME);  // the jump to step 0

    auto enemyTemplate = Resources::LoadTemplate("Enemies/Enemy");
    GameObject* level = &game->map()->gameObject();
    NavigationWorld& navigation = scene->Service<NavigationWorld>();
    const auto onMesh = [&](const Vector3& p) {
        Vector3 at;
        return navigation.SamplePosition(p, 0.5f, at) && Vector3::Distance(at, p) < 0.5f;
    };
    std::vector<Ref<Enemy>> spawned;
    for (const Vector3& at : Starts(n, onMesh))
        spawned.emplace_back(scene->Instantiate(*enemyTemplate.Value(), at, Quaternion::Identity(), level)->GetComponent<Enemy>());
    scene->RunFrame(FRAME);
    Transform& rig = QLBehaviour::PLAYER->character()->transform();
    for (Enemy* e : scene->FindComponents<Enemy>(false)) e->range = 0;  // step 0's own enemy chases too
    for (const auto& e : spawned)
        if (e.Alive()) e->Activation();
    int frame = 0;
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        PlaceRig(rig, frame++);
        scene->RunFrame(FRAME);
    }
    for (auto _ : state) {
        PlaceRig(rig, frame++);
        scene->RunFrame(FRAME);
    }
    // The spawned enemies that chase (step 0's own one is the game's overhead of N = 0).
    int chasing = 0;
    for (const auto& e : spawned)
        if (AIEnemy* ai = e.Alive() ? e->GetComponent<AIEnemy>() : nullptr; ai && ai->IsEnabled()) ++chasing;
    state.counters["chasing"] = chasing;
    state.counters["playing"] = game->state() == Game::States::Playing;
    scene.reset();
    services.reset();
    QLBehaviour::ClearRegistry();
}

void BareCrowd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Log::SetConsoleLevel(LogLevel::Warning);  // the game's information lines would bury the table
    Resources::SetRoot(MARIONETTE_SOURCE_ASSETS);
    Scene scene;
    // Map0's walkable boxes, as plain boxes: the same ground and navigation mesh.
    auto map = Resources::LoadTemplate("Maps/Map0");
    if (!map) {
        state.SkipWithError(map.ErrorMessage().c_str());
        return;
    }
    const int groundLayer = Layers::FromName("Ground");
    int grounds = 0;
    map.Value()->VisitDepthFirst([&](GameObject& o) {
        if (o.layer != groundLayer || !o.GetComponent<BoxCollider>() || !o.GetComponent<NavMeshSource>()) return;
        GameObject* ground = scene.CreateObject("Ground");
        ground->layer = groundLayer;
        ground->transform().SetPositionAndRotation(o.transform().position(), o.transform().rotation());
        ground->transform().SetLocalScale(o.transform().lossyScale());
        ground->AddComponent<BoxCollider>();
        ground->AddComponent<NavMeshSource>();
        ++grounds;
    });
    if (grounds == 0) {
        state.SkipWithError("Map0 has no ground");
        return;
    }
    NavBakeSettings bake;
    bake.agentRadius = RADIUS;
    bake.agentHeight = HEIGHT;
    bake.layerMask = Layers::Mask({"Ground"});
    if (!scene.Service<NavigationWorld>().BakeFromScene(scene, bake)) {
        state.SkipWithError("bake failed");
        return;
    }
    GameObject* rigObject = scene.CreateObject("Rig");
    for (const Vector3& at : Starts(n, [](const Vector3&) { return true; })) {
        GameObject* o = scene.CreateObject("Capsule");
        o->transform().SetPosition(at);
        Rigidbody* rb = o->AddComponent<Rigidbody>();
        rb->SetKinematic(true);
        o->AddComponent<CapsuleCollider>();
        NavMeshAgent* agent = o->AddComponent<NavMeshAgent>();
        agent->speed = SPEED;
        agent->acceleration = ACCELERATION;
        agent->angularSpeed = ANGULAR_SPEED;
        agent->stoppingDistance = STOPPING;
        agent->radius = RADIUS;
        agent->height = HEIGHT;
        o->AddComponent<BareChaser>()->target = &rigObject->transform();
    }
    int frame = 0;
    for (int i = 0; i < WARM_UP_FRAMES + 1; ++i) {
        PlaceRig(rigObject->transform(), frame++);
        scene.RunFrame(FRAME);
    }
    for (auto _ : state) {
        PlaceRig(rigObject->transform(), frame++);
        scene.RunFrame(FRAME);
    }
    state.counters["agents"] = scene.Service<NavigationWorld>().agentsInCrowd();
}

}  // namespace

// On a shared machine the least of several runs is the steadiest figure:
//   --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
double LeastEnemies(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

BENCHMARK(FullLevel)->Arg(0)->Arg(10)->Arg(50)->Arg(200)->Iterations(FRAMES)->ComputeStatistics("min", LeastEnemies)->Unit(benchmark::kMillisecond);
BENCHMARK(BareCrowd)->Arg(10)->Arg(50)->Arg(200)->Iterations(FRAMES)->ComputeStatistics("min", LeastEnemies)->Unit(benchmark::kMillisecond);

}  // namespace mn
