// Agents walking the crowd through the frame: arrival, stopping, enabling, placement, time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSource.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace mn {
namespace {

constexpr float FRAME = 1.0f / 60;

bool InsideBlockFootprint(const Vector3& p) { return std::fabs(p.x) < 2.0f && std::fabs(p.z) < 2.0f; }

float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A 20 x 20 floor with a 4 x 2 x 4 block in its middle, and agents walking on it.
class NavigationAgent : public ::testing::Test {
protected:
    Scene scene;
    NavigationWorld& world = scene.Service<NavigationWorld>();

    void SetUp() override {
        ASSERT_TRUE(world.Bake({}, {NavSourceGeometry::Plane({0, 0, 0}, 10, 10), NavSourceGeometry::Box({0, 1, 0}, {2, 1, 2})})
                        .Ok());
    }

    NavMeshAgent* Spawn(const Vector3& at, const std::string& name = "Walker") {
        GameObject* o = scene.CreateObject(name);
        o->transform().SetPosition(at);
        return o->AddComponent<NavMeshAgent>();
    }

    /// Runs frames for `seconds`, calling `each` after every frame.
    void Run(float seconds, const std::function<void()>& each = {}) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / FRAME)); i < n; ++i) {
            scene.RunFrame(FRAME);
            if (each) each();
        }
    }
    static Vector3 At(const NavMeshAgent* a) { return a->transform().position(); }
};

TEST_F(NavigationAgent, WalksAroundTheBlockAndStopsWithinTheStoppingDistance) {
    struct Case {
        float stoppingDistance;
        bool autoBraking;
    };
    const Case cases[] = {{0, true}, {1.5f, true}, {1.5f, false}, {3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stoppingDistance " + std::to_string(c.stoppingDistance) + (c.autoBraking ? " braking" : ""));
        NavMeshAgent* a = Spawn({-7, 0, 0.3f});
        a->stoppingDistance = c.stoppingDistance;
        a->autoBraking = c.autoBraking;
        const Vector3 goal{7, 0, 0};
        EXPECT_TRUE(a->SetDestination(goal));
        bool crossed = false;
        Run(12, [&] { crossed = crossed || InsideBlockFootprint(At(a)); });
        EXPECT_FALSE(crossed) << "walked through the block";
        EXPECT_TRUE(a->hasPath());
        EXPECT_LE(a->remainingDistance(), c.stoppingDistance + 0.05f);
        EXPECT_LE(Flat(At(a), goal), c.stoppingDistance + 0.05f);
        // It stopped short of the goal rather than walking on to it.
        if (c.stoppingDistance > 0 && c.autoBraking) {
            EXPECT_GE(Flat(At(a), goal), c.stoppingDistance - 0.3f);
        }
        EXPECT_LT(a->velocity().Magnitude(), 0.01f);
        // It turned to face the way it walked (the last leg runs towards +x).
        EXPECT_GT(a->transform().forward().x, 0.5f);
        scene.DestroyImmediate(&a->gameObject());
    }
}

TEST_F(NavigationAgent, DisabledAgentsFreezeAndRejoinWhereTheyWereMoved) {
    NavMeshAgent* a = Spawn({-7, 0, 0});
    const Vector3 goal{7, 0, 0};
    a->SetDestination(goal);
    Run(1);
    ASSERT_GT(Flat(At(a), {-7, 0, 0}), 1.0f);

    a->SetEnabled(false);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(world.agentsInCrowd(), 0);
    const Vector3 frozen = At(a);
    Run(1);
    EXPECT_EQ(At(a), frozen);
    EXPECT_EQ(a->velocity(), Vector3());

    // Physics carries the body elsewhere while the agent is off; it walks on from there.
    const Vector3 landed{-5, 0, -6};
    a->transform().SetPosition(landed);
    a->SetEnabled(true);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_LT(Flat(At(a), landed), 0.05f);
    Run(0.2f);
    EXPECT_LT(Flat(At(a), landed), 1.0f);
    Run(10);
    EXPECT_LT(Flat(At(a), goal), 0.1f);

    // Deactivating the object and destroying it also take the agent out of the crowd.
    a->gameObject().SetActive(false);
    EXPECT_EQ(world.agentsInCrowd(), 0);
    a->gameObject().SetActive(true);
    EXPECT_EQ(world.agentsInCrowd(), 1);
    scene.Destroy(&a->gameObject());
    scene.RunFrame(FRAME);
    EXPECT_EQ(world.agentsInCrowd(), 0);
}

TEST_F(NavigationAgent, MovedByHandWhileWalkingItWalksOnFromThere) {
    NavMeshAgent* a = Spawn({-7, 0, -7});
    a->SetDestination({7, 0, -7});
    Run(0.5f);
    a->transform().SetPosition({-7, 0, 7});
    Run(FRAME);
    EXPECT_LT(Flat(At(a), {-7, 0, 7}), 0.2f);
    Run(10);
    EXPECT_LT(Flat(At(a), {7, 0, -7}), 0.1f);
}

TEST_F(NavigationAgent, DestinationsOffTheMeshGoToTheNearestReachablePoint) {
    struct Case {
        const char* name;
        Vector3 asked;
        Vector3 reached;
        float tolerance;
        bool destinationIsReached;  // destination() reads the mesh point walked to
    };
    const Case cases[] = {
        {"past the floor's edge", {15, 0, 3}, {9.3f, 0, 3}, 0.35f, true},
        {"high above the floor", {-6, 6, 6}, {-6, 0, 6}, 0.1f, true},
        // The block's top is floor no one can reach: the agent ends beside the block.
        {"on top of the block", {0.5f, 2, 0}, {2.5f, 0, 0}, 0.8f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshAgent* a = Spawn({7, 0, -7});
        EXPECT_TRUE(a->SetDestination(c.asked));
        if (c.destinationIsReached) {
            EXPECT_LT(Vector3::Distance(a->destination(), c.reached), c.tolerance);
        }
        bool crossed = false;
        Run(10, [&] { crossed = crossed || InsideBlockFootprint(At(a)); });
        EXPECT_FALSE(crossed);
        EXPECT_LT(Flat(At(a), c.reached), c.tolerance) << At(a).x << ", " << At(a).z;
        EXPECT_LT(At(a).y, 0.3f);
        scene.DestroyImmediate(&a->gameObject());
    }
}

TEST_F(NavigationAgent, AnAgentFarOffTheMeshSaysSoOnceAndStaysPut) {
    LogCapture log;
    NavMeshAgent* a = Spawn({100, 0, 100}, "Lost");
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({0, 0, -7}));
    Run(1);
    a->SetEnabled(false);
    a->SetEnabled(true);
    Run(0.5f);
    EXPECT_EQ(At(a), Vector3(100, 0, 100));
    EXPECT_EQ(log.Count("NavMeshAgent on 'Lost'"), 1) << log.Text();
    EXPECT_EQ(a->velocity(), Vector3());

    // Put back on the floor, it walks to the destination it was given.
    EXPECT_TRUE(a->Warp({-7, 0, -7}));
    Run(8);
    EXPECT_LT(Flat(At(a), {0, 0, -7}), 0.1f);
    EXPECT_EQ(log.Count("NavMeshAgent on 'Lost'"), 1);
}

TEST_F(NavigationAgent, StoppedAgentsHoldTheirPathAndTheCrowdRunsOnScaledTime) {
    NavMeshAgent* a = Spawn({-7, 0, -7});
    NavMeshAgent* b = Spawn({-7, 0, 7});
    a->SetDestination({7, 0, -7});
    b->SetDestination({7, 0, 7});
    Run(1);

    // At half time scale a cruising agent covers half the ground in the same real time.
    a->SetStopped(true);
    const float x0 = At(b).x;
    Run(0.5f);
    const float x1 = At(b).x;
    Time::SetTimeScale(0.5f);
    Run(0.5f);
    EXPECT_NEAR((At(b).x - x1) / (x1 - x0), 0.5f, 0.03f);
    Time::SetTimeScale(1);

    Run(1);
    const Vector3 held = At(a);
    Run(0.5f);
    EXPECT_LT(Flat(At(a), held), 1e-3f);
    EXPECT_LT(a->velocity().Magnitude(), 1e-3f);
    EXPECT_TRUE(a->hasPath());
    EXPECT_GT(a->remainingDistance(), 3.0f);

    Time::SetTimeScale(0);
    const Vector3 bAt = At(b);
    a->SetStopped(false);
    Run(1);
    EXPECT_EQ(At(a), held);
    EXPECT_EQ(At(b), bAt);
    Time::SetTimeScale(1);
    Run(8);
    EXPECT_LT(Flat(At(a), {7, 0, -7}), 0.1f);
    EXPECT_LT(Flat(At(b), {7, 0, 7}), 0.1f);
}

TEST_F(NavigationAgent, TheCrowdGrowsPastItsFirstSize) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < NavigationWorld::INITIAL_CAPACITY + 44; ++i) {
        const Vector3 at{-9.0f + static_cast<float>(i % 18), 0, -9 + 0.6f * static_cast<float>(i / 18)};
        agents.push_back(Spawn(at));
        agents.back()->radius = 0.2f;
    }
    EXPECT_EQ(world.agentsInCrowd(), NavigationWorld::INITIAL_CAPACITY + 44);
    EXPECT_GE(world.crowdCapacity(), NavigationWorld::INITIAL_CAPACITY + 44);
    for (NavMeshAgent* a : agents) a->SetDestination(At(a) + Vector3(0, 0, 0.5f));
    Run(1);
    EXPECT_GT(At(agents.front()).z, -9 + 0.2f);
    EXPECT_GT(At(agents.back()).z, At(agents.front()).z);
}

TEST_F(NavigationAgent, AMapBakesOnCreationBeforeItsAgentsJoin) {
    world.Clear();
    // The map template: a root with the bake settings, a floor and an enemy with an agent.
    auto map = Scene::CreatePrototype("Map");
    map->AddComponent<NavMeshBakeSettings>();
    GameObject* floor = Scene::CreatePrototypeChild(*map, "Floor");
    floor->transform().SetLocalScale({30, 1, 30});
    floor->AddComponent<NavMeshSource>()->shape = NavMeshSource::Shape::Plane;
    GameObject* enemy = Scene::CreatePrototypeChild(*map, "Enemy");
    enemy->transform().SetLocalPosition({5, 0, 5});
    enemy->AddComponent<NavMeshAgent>();

    LogCapture log;
    GameObject* live = scene.Instantiate(*map);
    auto* agent = live->FindChild("Enemy")->GetComponent<NavMeshAgent>();
    EXPECT_TRUE(world.HasMesh());
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(log.Text(), "");
    agent->SetDestination({-12, 0, 5});
    Run(8);
    EXPECT_LT(Flat(At(agent), {-12, 0, 5}), 0.1f);

    // Baking again (a new map) places walking agents on the new mesh; they keep their destination.
    agent->SetDestination({12, 0, 5});
    Run(1);
    ASSERT_TRUE(live->GetComponent<NavMeshBakeSettings>()->Bake().Ok());
    EXPECT_TRUE(agent->isOnNavMesh());
    Run(8);
    EXPECT_LT(Flat(At(agent), {12, 0, 5}), 0.1f);
}

}  // namespace
}  // namespace mn
