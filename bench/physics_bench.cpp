// The physics facility against Bullet alone, on the same scene: a static 200 x 200 floor and N
// upright capsules (radius 0.4, height 1.8, mass 70, rotation frozen) on a 2 m grid. Every
// 50 Hz step each capsule is sent towards the origin, casts a 5 m ray down at the floor, and
// one 35 m ray crosses the crowd. Each benchmark runs the same number of steps from the same
// start, so both sides see the same crowding; the time reported is per step.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

namespace {

constexpr float STEP = 0.02f;
constexpr float SPEED = 2.0f;
constexpr float RADIUS = 0.4f;
constexpr float HEIGHT = 1.8f;
constexpr float MASS = 70.0f;
constexpr int STEPS = 500;  // 10 s of play
constexpr int GROUND_LAYER = 0;
constexpr int CROWD_LAYER = 8;

struct Spot {
    float x, z;
};

/// The walk velocity at the origin, keeping the vertical speed; the same arithmetic on both
/// sides, so both crowds move alike.
void Towards(float px, float pz, float vy, float out[3]) {
    const float m = std::sqrt(px * px + pz * pz);
    const float ux = m > 1e-5f ? -px / m : 0, uz = m > 1e-5f ? -pz / m : 0;
    out[0] = ux * SPEED;
    out[1] = vy;
    out[2] = uz * SPEED;
}

std::vector<Spot> Grid(int n) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    std::vector<Spot> out;
    for (int i = 0; i < n; ++i) {
        const float x = (static_cast<float>(i % side) - 0.5f * static_cast<float>(side - 1)) * 2.0f;
        const float z = (static_cast<float>(i / side) - 0.5f * static_cast<float>(side - 1)) * 2.0f;
        out.push_back({x + 0.37f, z + 0.21f});  // off centre, so nobody stands on the origin
    }
    return out;
}

// ---- through our layer -------------------------------------------------------------------

/// What an enemy in physics mode does each fixed step: walk at the origin, test the ground.
class Walker : public mn::Component {
public:
    mn::Rigidbody* body = nullptr;
    int grounded = 0;

    void OnFixedStep() override {
        const mn::Vector3 p = transform().position();
        float v[3];
        Towards(p.x, p.z, body->velocity().y, v);
        body->SetVelocity({v[0], v[1], v[2]});
        mn::RaycastHit hit;
        if (mn::Physics::Raycast(p, mn::Vector3::Down(), 5, hit, mn::Layers::MaskOf(GROUND_LAYER))) ++grounded;
    }
};

/// The player's aim: one long ray a step.
class Aim : public mn::Component {
public:
    int hits = 0;
    void OnFixedStep() override {
        mn::RaycastHit hit;
        if (mn::Physics::Raycast({0.5f, 1.2f, -30}, mn::Vector3::Forward(), 35, hit)) ++hits;
    }
};

void BM_Ours(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    mn::Scene scene;
    auto* floor = scene.CreateObject("floor")->AddComponent<mn::BoxCollider>();
    floor->SetSize({200, 1, 200});
    floor->transform().SetPosition({0, -0.5f, 0});
    for (const Spot& s : Grid(n)) {
        mn::GameObject* o = scene.CreateObject("walker");
        o->layer = CROWD_LAYER;
        o->transform().SetPosition({s.x, HEIGHT * 0.5f + 0.01f, s.z});
        auto* capsule = o->AddComponent<mn::CapsuleCollider>();
        capsule->SetRadius(RADIUS);
        capsule->SetHeight(HEIGHT);
        auto* rb = o->AddComponent<mn::Rigidbody>();
        rb->SetMass(MASS);
        rb->SetConstraints(mn::RigidbodyConstraints::FREEZE_ROTATION);
        o->AddComponent<Walker>()->body = rb;
    }
    scene.CreateObject("aim")->AddComponent<Aim>();
    scene.RunFrame(0);  // first frames and binding, outside the timing

    for (auto _ : state) scene.RunFrame(STEP);
    // Where the crowd ended up: equal on both sides when they simulated the same thing.
    double spread = 0;
    for (const mn::Rigidbody* rb : scene.FindComponents<mn::Rigidbody>()) spread += rb->transform().position().Magnitude();
    state.counters["spread"] = spread / n;
}

// ---- Bullet alone, same settings ---------------------------------------------------------

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(100, 0.5f, 100)};
    btCapsuleShape capsuleShape{RADIUS, HEIGHT - 2 * RADIUS};
    std::unique_ptr<btRigidBody> floor;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    static constexpr int GROUND = 1, CROWD = 2;

    explicit RawWorld(int n) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        floor = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &floorShape));
        floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addRigidBody(floor.get(), GROUND, CROWD);
        btVector3 inertia;
        capsuleShape.calculateLocalInertia(MASS, inertia);
        for (const Spot& s : Grid(n)) {
            auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(MASS, nullptr, &capsuleShape, inertia));
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(s.x, HEIGHT * 0.5f + 0.01f, s.z)));
            b->setAngularFactor(btVector3(0, 0, 0));
            b->setDamping(0, 1.0f - std::pow(1.0f + 0.05f * STEP, -1.0f / STEP));  // our default angular drag
            world.addRigidBody(b.get(), CROWD, GROUND | CROWD);
            bodies.push_back(std::move(b));
        }
    }
    ~RawWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeRigidBody(floor.get());
    }

    int Step() {
        int grounded = 0;
        for (auto& b : bodies) {
            const btVector3 p = b->getWorldTransform().getOrigin();
            float v[3];
            Towards(p.x(), p.z(), b->getLinearVelocity().y(), v);
            b->setLinearVelocity(btVector3(v[0], v[1], v[2]));
            b->activate();
            const btVector3 to = p - btVector3(0, 5, 0);
            btCollisionWorld::ClosestRayResultCallback ray(p, to);
            ray.m_collisionFilterGroup = CROWD;
            ray.m_collisionFilterMask = GROUND;
            world.rayTest(p, to, ray);
            if (ray.hasHit()) ++grounded;
        }
        const btVector3 from(0.5f, 1.2f, -30), to(0.5f, 1.2f, 5);
        btCollisionWorld::ClosestRayResultCallback aim(from, to);
        world.rayTest(from, to, aim);
        world.stepSimulation(STEP, 0, STEP);
        return grounded;
    }
};

void BM_Bullet(benchmark::State& state) {
    RawWorld raw(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(raw.Step());
    double spread = 0;
    for (const auto& b : raw.bodies) spread += b->getWorldTransform().getOrigin().length();
    state.counters["spread"] = spread / static_cast<double>(raw.bodies.size());
}

}  // namespace

// Pairs side by side, so that both halves of a comparison run under the same machine load.
// Report the minimum of the repetitions: the machine is shared.
#define MN_PHYSICS_PAIR(n)                                                                                   \
    BENCHMARK(BM_Ours)->Arg(n)->Iterations(STEPS)->Repetitions(3)->Unit(benchmark::kMicrosecond)->ComputeStatistics( \
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });        \
    BENCHMARK(BM_Bullet)->Arg(n)->Iterations(STEPS)->Repetitions(3)->Unit(benchmark::kMicrosecond)->ComputeStatistics( \
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })

MN_PHYSICS_PAIR(10);
MN_PHYSICS_PAIR(50);
MN_PHYSICS_PAIR(200);
MN_PHYSICS_PAIR(1000);

MN_RATIO_MAIN("BM_Ours", "BM_Bullet")
