// Bodies whose shape sits off their object's origin: an enemy's capsule centred above its feet,
// a crate's box moved up on its object, several colliders on one body. The body is placed at
// the shape's centre and written back to the object's origin; both ways must agree.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "tests/platform/physics/PhysicsTestSupport.h"

namespace mn::test {
namespace {

struct OffsetCase {
    const char* name;
    void (*build)(GameObject&);
    Vector3 euler;          // the object's rotation, degrees
    Vector3 scale;
    bool child;             // a plain child object, as enemies have for their look point
    float restTolerance;    // 0: a resting body must not move at all
};

void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.name; }

void BoxAbove(GameObject& o) { o.AddComponent<BoxCollider>()->SetCenter({0, 1, 0}); }
void BoxAboveAndAside(GameObject& o) { o.AddComponent<BoxCollider>()->SetCenter({0.5f, 1, 0}); }
void CapsuleOnItsFeet(GameObject& o) {
    auto* c = o.AddComponent<CapsuleCollider>();
    c->SetRadius(0.4f);
    c->SetHeight(1.8f);
    c->SetCenter({0, 0.9f, 0});
}
void BoxUnderBall(GameObject& o) {
    o.AddComponent<BoxCollider>()->SetCenter({0, 0.5f, 0});
    o.AddComponent<SphereCollider>()->SetCenter({0, 1.5f, 0});
}

/// Turned and scaled bodies go through our rotation and Bullet's, which round differently in
/// the last bit; the tolerance allows that and nothing more.
constexpr float ROUNDING = 1e-5f;

const OffsetCase OFFSET_CASES[] = {
    {"BoxAbove", BoxAbove, {}, {1, 1, 1}, false, 0},
    {"BoxAboveWithChild", BoxAbove, {}, {1, 1, 1}, true, 0},
    {"CapsuleOnItsFeetWithChild", CapsuleOnItsFeet, {}, {1, 1, 1}, true, 0},
    {"UpsideDown", BoxAbove, {180, 0, 0}, {1, 1, 1}, true, ROUNDING},
    {"OnItsSide", BoxAbove, {0, 0, 90}, {1, 1, 1}, true, ROUNDING},
    {"TurnedWithTheCentreAside", BoxAboveAndAside, {0, 45, 0}, {1, 1, 1}, true, ROUNDING},
    {"Scaled", BoxAbove, {}, {2, 2, 2}, true, 0},
    {"FlattenedOnY", BoxAbove, {}, {1, 0.5f, 1}, true, 0},
    {"TwoCollidersWithChild", BoxUnderBall, {}, {1, 1, 1}, true, 0},
    {"TwoCollidersTurned", BoxUnderBall, {0, 30, 0}, {1, 1, 1}, true, ROUNDING},
};

class PhysicsOffsetTest : public PhysicsFixture, public ::testing::WithParamInterface<OffsetCase> {
protected:
    GameObject* Body(const std::string& name, const Vector3& at, bool useGravity, bool kinematic) {
        const OffsetCase& c = GetParam();
        GameObject* o = Object(name, at);
        o->transform().SetEulerAngles(c.euler);
        o->transform().SetLocalScale(c.scale);
        c.build(*o);
        auto* rb = Add<Rigidbody>(o);
        rb->SetUseGravity(useGravity);
        rb->SetKinematic(kinematic);
        if (c.child) Object(name + "-look", at + Vector3(0, 1.2f, 0), o);
        return o;
    }
    static void ExpectAt(const GameObject& o, const Vector3& expected, float tolerance) {
        const Vector3 p = o.transform().position();
        EXPECT_NEAR(p.x, expected.x, tolerance);
        EXPECT_NEAR(p.y, expected.y, tolerance);
        EXPECT_NEAR(p.z, expected.z, tolerance);
    }
};

TEST_P(PhysicsOffsetTest, WeightlessBodyAtRestStaysWhereItIs) {
    // One simulated from the start, one released from kinematic after a step (an enemy
    // dropping into physics mode); neither has gravity, so neither may move.
    const Vector3 at[] = {{0.5f, 3, -1.5f}, {6.5f, 3, -1.5f}};
    GameObject* simulated = Body("simulated", at[0], false, false);
    GameObject* released = Body("released", at[1], false, true);
    Steps(1);
    released->GetComponent<Rigidbody>()->SetKinematic(false);
    const float tolerance = GetParam().restTolerance;
    for (int second = 1; second <= 3; ++second) {  // awake, then asleep after two
        Seconds(1);
        SCOPED_TRACE(::testing::Message() << "after " << second << " s");
        for (GameObject* o : {simulated, released}) {
            SCOPED_TRACE(o->name);
            ExpectAt(*o, o == simulated ? at[0] : at[1], tolerance);
            EXPECT_EQ(o->GetComponent<Rigidbody>()->velocity().Magnitude(), 0.0f);
        }
    }
}

TEST_P(PhysicsOffsetTest, FallingBodyLandsWithItsCollidersOnTheFloor) {
    Floor();
    GameObject* o = Body("body", {0.5f, 4, -1.5f}, true, false);
    Seconds(3);
    float lowest = INFINITY;
    for (const auto& comp : o->components())
        if (auto* c = dynamic_cast<Collider*>(comp.get())) lowest = std::min(lowest, c->bounds().min().y);
    EXPECT_NEAR(lowest, 0, 0.03f) << "neither sunk into the floor nor floating above it";
    EXPECT_NEAR(o->transform().position().x, 0.5f, 0.02f);
    EXPECT_NEAR(o->transform().position().z, -1.5f, 0.02f);
    EXPECT_LT(o->GetComponent<Rigidbody>()->velocity().Magnitude(), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Bodies, PhysicsOffsetTest, ::testing::ValuesIn(OFFSET_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A kinematic body pushes with the velocity the backend reads from its last two placements, and
// keeps that velocity when it is released into simulation. Re-fitting its shape moves its centre
// on its object, not the object: only the object's own motion may count.
struct KinematicCase {
    const char* name;
    bool beforeFirstStep;  // `change` comes before the body's first step, else after one
    void (*change)(GameObject&);
    Vector3 velocity;      // expected after the step that follows the change
};

void PrintTo(const KinematicCase& c, std::ostream* os) { *os << c.name; }

void MoveAlongX(GameObject& o) { o.transform().SetPosition(o.transform().position() + Vector3(0.1f, 0, 0)); }

const KinematicCase KINEMATIC_CASES[] = {
    {"Made", true, [](GameObject&) {}, {}},
    {"PlacedBeforeItsFirstStep", true,
     [](GameObject& o) { o.transform().SetPosition({4, 6, 2}); }, {}},
    {"StandingStill", false, [](GameObject&) {}, {}},
    {"Moved", false, [](GameObject& o) { MoveAlongX(o); }, {5, 0, 0}},
    {"RecentredInPlace", false,
     [](GameObject& o) { o.GetComponent<CapsuleCollider>()->SetCenter({0, 2, 0}); }, {}},
    {"GivenASecondColliderInPlace", false,
     [](GameObject& o) { o.AddComponent<SphereCollider>()->SetCenter({0, 1.6f, 0}); }, {}},
    {"GrownInPlace", false, [](GameObject& o) { o.transform().SetLocalScale({2, 2, 2}); }, {}},
    {"MovedWhileGrowing", false,
     [](GameObject& o) {
         o.transform().SetLocalScale({2, 2, 2});
         MoveAlongX(o);
     },
     {5, 0, 0}},
    {"MovedThenRecentredBeforeTheStep", false,
     [](GameObject& o) {
         MoveAlongX(o);
         o.scene()->Service<PhysicsWorld>().SyncTransforms();  // a query pushed the move
         o.GetComponent<CapsuleCollider>()->SetCenter({0, 2, 0});
     },
     {5, 0, 0}},
};

class PhysicsKinematicOffsetTest : public PhysicsFixture, public ::testing::WithParamInterface<KinematicCase> {};

TEST_P(PhysicsKinematicOffsetTest, VelocityIsTheObjectsOwnMotionAndSurvivesRelease) {
    const KinematicCase& c = GetParam();
    // An enemy in navigation mode: weightless, kinematic, its capsule centred above its feet.
    GameObject* e = Object("enemy", {0, 3, 0});
    auto* rb = Add<Rigidbody>(e);
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    Add<CapsuleCollider>(e)->SetCenter({0, 1, 0});
    Object("look", {0, 4.2f, 0}, e);
    if (!c.beforeFirstStep) Steps(1);
    c.change(*e);
    Steps(1);
    auto expectVelocity = [&](const char* when) {
        SCOPED_TRACE(when);
        const Vector3 v = rb->velocity();
        EXPECT_NEAR(v.x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(v.y, c.velocity.y, 1e-3f);
        EXPECT_NEAR(v.z, c.velocity.z, 1e-3f);
    };
    expectVelocity("kinematic");

    rb->SetKinematic(false);  // dropped into physics mode
    const Vector3 releasedAt = e->transform().position();
    Steps(5);
    expectVelocity("released");
    const Vector3 travelled = e->transform().position() - releasedAt;
    EXPECT_NEAR(travelled.x, c.velocity.x * 5 * STEP, 1e-3f);
    EXPECT_NEAR(travelled.y, c.velocity.y * 5 * STEP, 1e-3f);
    EXPECT_NEAR(travelled.z, c.velocity.z * 5 * STEP, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Changes, PhysicsKinematicOffsetTest, ::testing::ValuesIn(KINEMATIC_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mn::test
