// Bodies: falling and landing, settings, forces, explosions, the collision matrix.
#include <cmath>

#include "tests/platform/physics/PhysicsTestSupport.h"

namespace mn {
namespace {

using test::PhysicsFixture;

class PhysicsBodyTest : public PhysicsFixture {
protected:
    /// A simulated box of size 1 at `position`.
    Rigidbody* Crate(const std::string& name, const Vector3& position) {
        // The collider goes on before the body, so the body has a shape from the moment it is
        // added.
        GameObject* o = Object(name, position);
        Add<BoxCollider>(o);
        return Add<Rigidbody>(o);
    }
};

struct LandingCase {
    const char* name;
    Vector3 scale;
    // The floor's top is at y 0, so this equals the distance from the object's origin down to its
    // lowest point.
    float expectedHeight;  // object's resting y
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*build)(GameObject&);
};

class PhysicsLandingTest : public PhysicsBodyTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(PhysicsLandingTest, FallsAndRestsOnTheFloor) {
    const LandingCase& c = GetParam();
    Floor();
    GameObject* o = Object("body", {0, 4, 0});
    o->transform().SetLocalScale(c.scale);
    c.build(*o);
    auto* rb = Add<Rigidbody>(o);
    // Checked early, while still in the air, so that a body merely placed at its resting height
    // could not pass.
    Seconds(0.3f);
    EXPECT_LT(o->transform().position().y, 4.0f) << "it falls";
    Seconds(3);
    const Vector3 p = o->transform().position();
    EXPECT_NEAR(p.y, c.expectedHeight, 0.05f);
    EXPECT_NEAR(p.x, 0, 0.05f);
    EXPECT_NEAR(p.z, 0, 0.05f);
    // Being at the right height is not enough; the body must also have settled rather than be
    // passing through.
    EXPECT_LT(rb->velocity().Magnitude(), 0.05f);
}

// Heights follow from the shapes. A unit box rests at 0.5. A sphere of radius 0.5 at scale 2 rests
// at 1.0, so scale must reach the radius. The flat box is 2 high at scale 0.5, which makes it 1
// high and rests it at 0.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsLandingTest,
    ::testing::Values(
        LandingCase{"Box", {1, 1, 1}, 0.5f, [](GameObject& o) { o.AddComponent<BoxCollider>(); }},
        LandingCase{"ScaledSphere", {2, 2, 2}, 1.0f, [](GameObject& o) { o.AddComponent<SphereCollider>(); }},
        LandingCase{"Capsule", {1, 1, 1}, 0.9f,
                    [](GameObject& o) {
                        auto* c = o.AddComponent<CapsuleCollider>();
                        c->SetRadius(0.4f);
                        // The height includes the round caps, so the capsule reaches 0.9 below its
                        // centre.
                        c->SetHeight(1.8f);
                    }},
        LandingCase{"CapsuleWithCentreOffset", {1, 1, 1}, 0.0f,
                    [](GameObject& o) {
                        auto* c = o.AddComponent<CapsuleCollider>();
                        c->SetRadius(0.4f);
                        c->SetHeight(1.8f);
                        // Lifts the capsule by half its height, which puts the object's origin at
                        // its foot and the resting y at 0.
                        c->SetCenter({0, 0.9f, 0});
                    }},
        LandingCase{"TwoColliders", {1, 1, 1}, 1.5f,
                    [](GameObject& o) {
                        o.AddComponent<BoxCollider>();
                        auto* s = o.AddComponent<SphereCollider>();
                        // The sphere hangs 1 below the origin with a radius of 0.5, so it touches
                        // first, at 1.5 below. The box's own bottom is only 0.5 below; the height
                        // is right only if both shapes belong to one body.
                        s->SetCenter({0, -1, 0});
                    }},
        LandingCase{"FlatBoxScaledOnY", {1, 0.5f, 1}, 0.5f,
                    [](GameObject& o) { o.AddComponent<BoxCollider>()->SetSize({1, 2, 1}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsBodyTest, KinematicAndGravitySettingsDecideWhetherItFalls) {
    Rigidbody* kinematic = Crate("kinematic", {0, 5, 0});
    kinematic->SetKinematic(true);
    Rigidbody* floating = Crate("floating", {3, 5, 0});
    floating->SetUseGravity(false);
    Rigidbody* frozen = Crate("frozen", {6, 5, 0});
    // Gravity still applies to this one; only the constraint holds it up.
    frozen->SetConstraints(RigidbodyConstraints::FREEZE_POSITION_Y);
    Seconds(1);
    for (Rigidbody* rb : {kinematic, floating, frozen}) {
        SCOPED_TRACE(rb->gameObject().name);
        // Compared almost exactly, because a body that is held must not creep at all.
        EXPECT_FLOAT_EQ(rb->transform().position().y, 5.0f);
    }
    kinematic->SetKinematic(false);
    Seconds(0.5f);
    EXPECT_LT(kinematic->transform().position().y, 4.5f) << "simulated again, it falls";
}

TEST_F(PhysicsBodyTest, FrozenRotationKeepsACapsuleUprightAndFrozenAxesStill) {
    GameObject* o = Object("upright", {0, 1, 0});
    Add<CapsuleCollider>(o);
    auto* rb = Add<Rigidbody>(o);
    rb->SetUseGravity(false);
    rb->SetConstraints(RigidbodyConstraints::FREEZE_ROTATION | RigidbodyConstraints::FREEZE_POSITION_X);
    // Both velocities are set after the constraints and point along frozen axes as well as the
    // free one, so the solver has something to suppress.
    rb->SetAngularVelocity({3, 0, 3});
    rb->SetVelocity({2, 0, 1});
    Seconds(0.5f);
    EXPECT_TRUE(Quaternion::Identity() == o->transform().rotation());
    // Unfrozen, a speed of 2 would have carried it 1 unit in half a second. The free z axis does
    // move: 1 x 0.5 s = 0.5.
    EXPECT_NEAR(o->transform().position().x, 0, 1e-5f);
    EXPECT_NEAR(o->transform().position().z, 0.5f, 0.02f);
}

struct ForceCase {
    ForceMode mode;
    float expectedSpeed;  // after one step, mass 2, vector (2, 0, 0)
};

class PhysicsForceModeTest : public PhysicsBodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(PhysicsForceModeTest, ChangesVelocityByMode) {
    Rigidbody* rb = Crate("crate", {0, 5, 0});
    rb->SetUseGravity(false);
    rb->SetMass(2);
    // Lets the body go through one step before the push, so that the speed read later is the
    // result of exactly one step with the force.
    Steps(1);
    rb->AddForce({2, 0, 0}, GetParam().mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
}

// With vector 2, mass 2 and a step of 0.02 s: Force gives 2 / 2 x 0.02 = 0.02, Acceleration
// ignores mass and gives 2 x 0.02 = 0.04, Impulse ignores time and gives 2 / 2 = 1, VelocityChange
// ignores both and gives 2.
INSTANTIATE_TEST_SUITE_P(Modes, PhysicsForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 0.02f}, ForceCase{ForceMode::Acceleration, 0.04f},
                                           ForceCase{ForceMode::Impulse, 1.0f},
                                           ForceCase{ForceMode::VelocityChange, 2.0f}));

TEST_F(PhysicsBodyTest, ExplosionPushesAwayWithLinearFalloff) {
    struct Row {
        Vector3 at;
        float upwards;
        Vector3 expected;  // velocity right after the impulse (mass 1)
    };
    const float s = 10, radius = 5;
    // The speed is 10 x (1 - distance / 5): at distance 1 it is 8, at 2.5 it is 5, at 4.9 it is
    // 0.2, and from 5 outwards it is 0. The last row is at distance 2, which gives 6, along the
    // line from the lowered centre (0, -1, 0).
    const Row rows[] = {
        {{1, 0, 0}, 0, {8, 0, 0}},
        {{0, 0, -2.5f}, 0, {0, 0, -5}},
        {{4.9f, 0, 0}, 0, {0.2f, 0, 0}},
        {{5, 0, 0}, 0, {0, 0, 0}},
        {{6, 0, 0}, 0, {0, 0, 0}},
        {{0, 0, 0}, 0, {0, 10, 0}},  // at the centre: straight up
        // Lowered centre: pushed up and out; the falloff still counts from the real centre.
        {{2, 0, 0}, 1, Vector3(2, 1, 0).Normalized() * 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "at " << row.at.x << "," << row.at.y << "," << row.at.z);
        GameObject* o = Object("piece", row.at);
        // The distance runs to the body's centre, not its surface: at x 1 the expected 8 would be
        // 8.2 if the radius of 0.1 were taken off.
        Add<SphereCollider>(o)->SetRadius(0.1f);
        auto* rb = Add<Rigidbody>(o);
        rb->SetUseGravity(false);
        rb->AddExplosionForce(s, {0, 0, 0}, radius, row.upwards, ForceMode::Impulse);
        // Read without a step in between, so an impulse has to show in the velocity at once.
        const Vector3 v = rb->velocity();
        EXPECT_NEAR(v.x, row.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, row.expected.y, 1e-4f);
        EXPECT_NEAR(v.z, row.expected.z, 1e-4f);
        scene.DestroyImmediate(o);
    }
}

TEST_F(PhysicsBodyTest, SleepingBodyStaysUntilWoken) {
    Rigidbody* rb = Crate("crate", {0, 5, 0});
    // Gives the crate some falling speed first, so that sleeping has a motion to stop.
    Steps(5);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    const float y = rb->transform().position().y;
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(rb->transform().position().y, y);
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    Seconds(0.5f);
    // Half a second of falling is ample for 0.5, so this shows real movement and not just a
    // cleared flag.
    EXPECT_LT(rb->transform().position().y, y - 0.5f);
}

TEST_F(PhysicsBodyTest, KinematicBodyIgnoresForces) {
    Rigidbody* rb = Crate("held", {0, 5, 0});
    rb->SetKinematic(true);
    // A velocity change ignores mass, so no large mass could hide a push that got through.
    rb->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    rb->AddExplosionForce(100, {0, 4, 0}, 10, 0, ForceMode::Impulse);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(rb->transform().position().y, 5.0f);
}

TEST_F(PhysicsBodyTest, CollisionMatrixLetsLayersPassThrough) {
    Layers::SetName(8, "TestFalling");
    Layers::SetName(9, "TestGround");
    BoxCollider* floor = Floor();
    // The layer is a plain field changed after the collider was added, so the world has to notice
    // the new value by itself.
    floor->gameObject().layer = 9;
    Rigidbody* through = Crate("through", {0, 2, 0});
    through->gameObject().layer = 8;
    // Left on the default layer as the control: it must still land on the same floor.
    Rigidbody* other = Crate("other", {3, 2, 0});
    auto r = World().LoadLayerCollision(nlohmann::json::parse(R"({"ignore": [["TestFalling", "TestGround"]]})"));
    ASSERT_TRUE(r.Ok()) << r.ErrorMessage();
    // The JSON names the pair as 8 and 9; asking for 9 and 8 has to give the same answer.
    EXPECT_FALSE(World().GetLayerCollision(9, 8));
    Seconds(2);
    EXPECT_LT(through->transform().position().y, -1.0f);
    EXPECT_NEAR(other->transform().position().y, 0.5f, 0.05f);

    // Changed while resting: the body drops through from then on.
    World().SetLayerCollision(0, 9, false);
    Seconds(1);
    EXPECT_LT(other->transform().position().y, -1.0f);
}

TEST_F(PhysicsBodyTest, DisabledBodyLeavesItsColliderAsScenery) {
    Floor();
    Rigidbody* base = Crate("base", {0, 3, 0});
    // Stops the crate in mid-air, so that afterwards only its missing simulation can be keeping it
    // there.
    Seconds(0.3f);
    base->SetEnabled(false);
    const float heldAt = base->transform().position().y;
    Rigidbody* top = Crate("top", {0, 5, 0});
    Seconds(2);
    EXPECT_FLOAT_EQ(base->transform().position().y, heldAt) << "no longer simulated";
    // Two half heights of 0.5 separate the centres of the stacked crates, hence heldAt + 1.
    EXPECT_NEAR(top->transform().position().y, heldAt + 1, 0.05f) << "but still solid";
    base->SetEnabled(true);
    // The base falls again and the crate on top has to follow it down, ending at 0.5 + 1.
    Seconds(2);
    EXPECT_NEAR(base->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(top->transform().position().y, 1.5f, 0.05f);
}

TEST_F(PhysicsBodyTest, GrowingObjectResizesItsShapeInPlace) {
    Floor();
    GameObject* o = Object("grower", {0, 0.5f, 0});
    Add<SphereCollider>(o);
    Add<Rigidbody>(o);
    Seconds(1);
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.02f);
    for (int i = 1; i <= 10; ++i) {
        // Scale goes from 1.1 to 2.0 with one step each. Every change makes the resting sphere
        // overlap the floor by another 0.05, which the solver must push out without launching it.
        o->transform().SetLocalScale(Vector3::One() * (1 + 0.1f * i));
        Steps(1);
    }
    Seconds(1);
    EXPECT_NEAR(o->transform().position().y, 1.0f, 0.03f) << "radius doubled";
}

TEST_F(PhysicsBodyTest, TeleportingASimulatedBodyMovesIt) {
    Floor();
    Rigidbody* rb = Crate("crate", {0, 0.5f, 0});
    Seconds(1);
    // Written straight to the transform of a simulated body. The simulation must take this over
    // rather than write its own older position back.
    rb->transform().SetPosition({5, 3, 0});
    Steps(1);
    EXPECT_NEAR(rb->transform().position().x, 5, 1e-3f);
    Seconds(2);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsBodyTest, SameSceneTwiceGivesTheSameState) {
    // Each run owns its whole scene, so nothing can carry over from the first to the second.
    auto run = [](std::vector<Vector3>& out) {
        Scene s;
        auto* floor = s.CreateObject("floor")->AddComponent<BoxCollider>();
        floor->SetSize({40, 1, 40});
        floor->transform().SetPosition({0, -0.5f, 0});
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 12; ++i) {
            GameObject* o = s.CreateObject("crate" + std::to_string(i));
            // Crates sit 1.1 apart in height with small sideways shifts and a turn of 17 degrees
            // more each, so they drop, hit and topple. Any dependence on order would soon show in
            // such a pile.
            o->transform().SetPosition({0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)});
            o->transform().SetEulerAngles({0, 17.0f * i, 0});
            o->AddComponent<BoxCollider>();
            bodies.push_back(o->AddComponent<Rigidbody>());
        }
        for (int i = 0; i < 150; ++i) s.RunFrame(STEP);
        // Positions are copied out here because the bodies die with the scene when the lambda
        // returns.
        for (Rigidbody* b : bodies) out.push_back(b->transform().position());
    };
    std::vector<Vector3> first, second;
    run(first);
    run(second);
    ASSERT_EQ(first.size(), second.size());
    // No tolerance of the test's own is added: both runs have to give equal positions.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(first[i] == second[i]) << "crate " << i;
}

}  // namespace
}  // namespace mn
