// Joints: a body held to another at a pivot, as a ragdoll's head and limbs are held to its torso.
// The pivot is measured here from the transforms alone (the anchor in the body's own space
// against the same point carried by the other body), so that a wrong conversion into the
// backend's centre-of-mass frames shows as a gap.
#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

#include "platform/math/Mathf.h"
#include "platform/physics/Joint.h"
#include "tests/platform/physics/PhysicsTestSupport.h"

namespace mn::test {
namespace {

/// How a jointed body is shaped and placed: the cases that move its centre off its origin.
struct BodyShape {
    Vector3 scale{1, 1, 1};
    Vector3 euler;              // degrees
    Vector3 center;             // the box collider's centre on its object
    bool twoColliders = false;  // a ball too: a compound shape centred on the object
};

class JointFixture : public PhysicsFixture {
protected:
    /// A box body of size `size` (before scale) whose shape is set by `shape`.
    Rigidbody* Body(const std::string& name, const Vector3& at, const Vector3& size, const BodyShape& shape = {},
                    bool kinematic = false) {
        GameObject* o = Object(name, at);
        o->transform().SetEulerAngles(shape.euler);
        o->transform().SetLocalScale(shape.scale);
        auto* box = Add<BoxCollider>(o);
        box->SetSize(size);
        box->SetCenter(shape.center);
        if (shape.twoColliders) {
            auto* ball = Add<SphereCollider>(o);
            ball->SetRadius(0.1f);
            ball->SetCenter(shape.center + Vector3(0.2f, 0, 0));
        }
        auto* rb = Add<Rigidbody>(o);
        rb->SetKinematic(kinematic);
        return rb;
    }

    /// Joins `body` to `to` at the world point `pivot` (converted into the body's own space).
    Joint* Join(Rigidbody* body, Rigidbody* to, const Vector3& pivot, float swing = 0, float twist = 0,
                bool collide = false) {
        auto* j = Add<Joint>(&body->gameObject());
        j->SetAnchor(body->transform().InverseTransformPoint(pivot));
        j->SetSwingLimit(swing);
        j->SetTwistLimit(twist);
        j->SetEnableCollision(collide);
        j->SetConnectedBody(to);
        return j;
    }

    /// The pivot as each side carries it, captured at the joint's rest pose.
    struct Pivot {
        const Joint* joint;
        Vector3 inOther;  // the pivot in the connected object's own space
        Vector3 axis;     // pivot to centre of mass, in the body's own rotation
        Quaternion rest;  // the body's rotation relative to the connected one

        Vector3 Own() const { return joint->transform().TransformPoint(joint->anchor()); }
        Vector3 Other() const { return joint->connectedBody()->transform().TransformPoint(inOther); }
        float Gap() const { return Vector3::Distance(Own(), Other()); }
        Quaternion Turn() const {
            const Quaternion rel = Quaternion::Inverse(joint->connectedBody()->transform().rotation()) *
                                   joint->transform().rotation();
            return Quaternion::Inverse(rest) * rel;
        }
        /// Degrees the body has swung out of its rest direction, seen from the other body.
        float Swing() const { return Vector3::Angle(axis, Turn() * axis); }
        /// Degrees the body has turned about its own axis.
        float Twist() const {
            const Quaternion d = Turn();
            const float along = Vector3::Dot({d.x, d.y, d.z}, axis);
            return 2 * std::atan2(std::fabs(along), std::fabs(d.w)) * Mathf::Rad2Deg;
        }
    };
    static Pivot Watch(const Joint* j) {
        const Transform& own = j->transform();
        const Transform& other = j->connectedBody()->transform();
        const Vector3 world = own.TransformPoint(j->anchor());
        const Vector3 toCentre = j->GetComponent<Rigidbody>()->worldCenterOfMass() - world;
        return {j, other.InverseTransformPoint(world), (Quaternion::Inverse(own.rotation()) * toCentre).Normalized(),
                Quaternion::Inverse(other.rotation()) * own.rotation()};
    }

    /// Runs `steps` fixed steps and returns the largest value `measure` took after each.
    float Worst(int steps, const std::function<float()>& measure) {
        float worst = 0;
        for (int i = 0; i < steps; ++i) {
            Steps(1);
            worst = std::max(worst, measure());
        }
        return worst;
    }

    /// Metres the pivot may open while the bodies whip round at several metres a second (the
    /// solver closes it again within a few steps).
    static constexpr float GAP = 0.1f;
    /// Metres it may open while the bodies still move slowly: a pivot put in the wrong place
    /// in either body shows at once.
    static constexpr float SLOW_GAP = 0.005f;
};

// ---- a chain of two bodies swinging from a kinematic one ---------------------------------

struct ChainCase {
    const char* name;
    BodyShape shape;
    float swing, twist;  // the limits of both joints; wide enough not to be reached
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class PhysicsJointChainTest : public JointFixture, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(PhysicsJointChainTest, StaysJoinedAtTheAnchorsWhileItSwings) {
    // The chain starts level and falls about the hook; later a blow sends it sideways.
    const BodyShape& shape = GetParam().shape;
    Rigidbody* hook = Body("hook", {0, 6, 0}, {0.2f, 0.2f, 0.2f}, {}, true);
    Rigidbody* upper = Body("upper", {0.6f, 6, 0}, {1, 0.2f, 0.2f}, shape);
    Rigidbody* lower = Body("lower", {1.6f, 6, 0}, {1, 0.2f, 0.2f}, shape);
    Joint* top = Join(upper, hook, {0.1f, 6, 0}, GetParam().swing, GetParam().twist);
    Joint* middle = Join(lower, upper, {1.1f, 6, 0}, GetParam().swing, GetParam().twist);
    Steps(1);
    ASSERT_TRUE(top->IsConnected());
    ASSERT_TRUE(middle->IsConnected());
    EXPECT_EQ(World().jointCount(), 2u);
    const Pivot pivots[] = {Watch(top), Watch(middle)};
    auto gap = [&] { return std::max(pivots[0].Gap(), pivots[1].Gap()); };

    EXPECT_LT(Worst(5, gap), SLOW_GAP);
    float lowest = 10;
    EXPECT_LT(Worst(95,
                    [&] {
                        lowest = std::min(lowest, lower->worldCenterOfMass().y);
                        return gap();
                    }),
              GAP);
    EXPECT_LT(lowest, 5.0f) << "the chain did not swing down";
    lower->AddForce({0, 0.5f, 2}, ForceMode::Impulse);
    float sideways = 0;
    EXPECT_LT(Worst(100,
                    [&] {
                        sideways = std::max(sideways, std::fabs(lower->transform().position().z));
                        return gap();
                    }),
              GAP);
    EXPECT_GT(sideways, 0.3f) << "the blow did not move the chain";
}

const ChainCase CHAIN_CASES[] = {
    {"Plain", {}, 0, 0},
    {"PlainWithCone", {}, 150, 0},
    {"ColliderOffTheOrigin", {{1, 1, 1}, {}, {0.1f, 0.15f, -0.1f}}, 0, 0},
    {"Scaled", {{1.5f, 0.5f, 2}, {}, {}}, 0, 0},
    {"Rotated", {{1, 1, 1}, {20, 35, 10}, {}}, 150, 0},
    {"ScaledRotatedAndOffset", {{1.5f, 0.5f, 2}, {20, 35, 10}, {0.2f, 0.2f, -0.1f}}, 150, 0},
    {"Mirrored", {{-1, 1, 1}, {0, 30, 0}, {0.2f, 0, 0}}, 0, 0},
    {"CompoundShape", {{1, 1, 1}, {0, 0, 15}, {0.1f, 0.3f, 0}, true}, 150, 0},
};

INSTANTIATE_TEST_SUITE_P(Shapes, PhysicsJointChainTest, ::testing::ValuesIn(CHAIN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a body reshaped while it hangs --------------------------------------------------------

struct ReshapeCase {
    const char* name;
    void (*change)(Rigidbody& body);
};

void PrintTo(const ReshapeCase& c, std::ostream* os) { *os << c.name; }

class PhysicsJointReshapeTest : public JointFixture, public ::testing::WithParamInterface<ReshapeCase> {};

TEST_P(PhysicsJointReshapeTest, KeepsThePivotWhenTheShapeChanges) {
    Rigidbody* hook = Body("hook", {0, 6, 0}, {0.2f, 0.2f, 0.2f}, {}, true);
    Rigidbody* arm = Body("arm", {0.6f, 6, 0}, {1, 0.2f, 0.2f}, {{1, 1, 1}, {0, 20, 0}, {0.1f, 0, 0}});
    Joint* j = Join(arm, hook, {0.1f, 6, 0}, 150, 0);
    Steps(10);
    const Pivot pivot = Watch(j);
    GetParam().change(*arm);
    // A change of scale moves the anchor with the object: the solver takes a few steps to close
    // that; a re-centred shape must not open the pivot at all.
    Steps(15);
    EXPECT_LT(Worst(60, [&] { return pivot.Gap(); }), GAP);
    EXPECT_TRUE(j->IsConnected());
}

const ReshapeCase RESHAPE_CASES[] = {
    {"ColliderMoved", [](Rigidbody& b) { b.GetComponent<BoxCollider>()->SetCenter({0.3f, 0.15f, -0.1f}); }},
    {"ColliderAdded",
     [](Rigidbody& b) { b.gameObject().AddComponent<SphereCollider>()->SetCenter({0.4f, 0.1f, 0}); }},
    {"ColliderDisabled",
     [](Rigidbody& b) {
         b.gameObject().AddComponent<SphereCollider>()->SetCenter({0.4f, 0.1f, 0});
         b.GetComponent<BoxCollider>()->SetEnabled(false);
     }},
    {"Rescaled", [](Rigidbody& b) { b.transform().SetLocalScale({1.3f, 0.8f, 1.1f}); }},
    {"MadeKinematicAndBack",
     [](Rigidbody& b) {
         b.SetKinematic(true);
         b.SetKinematic(false);
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, PhysicsJointReshapeTest, ::testing::ValuesIn(RESHAPE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- limits --------------------------------------------------------------------------------

struct LimitCase {
    const char* name;
    float swing, twist;
    Vector3 blow;  // impulse on the hanging body, along the world axes
    Vector3 spin;  // angular impulse, along the world axes
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class PhysicsJointLimitTest : public JointFixture, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(PhysicsJointLimitTest, TheBodyStaysInsideItsLimits) {
    // A limb hanging straight down from a fixed shoulder, struck hard again and again.
    const LimitCase& c = GetParam();
    Rigidbody* shoulder = Body("shoulder", {0, 6, 0}, {0.4f, 0.4f, 0.4f}, {}, true);
    Rigidbody* limb = Body("limb", {0, 5.3f, 0}, {0.2f, 1, 0.2f});
    Joint* j = Join(limb, shoulder, {0, 5.8f, 0}, c.swing, c.twist);
    Steps(1);
    const Pivot pivot = Watch(j);
    float swing = 0, twist = 0;
    for (int blow = 0; blow < 6; ++blow) {
        const float sign = blow % 2 ? -1.0f : 1.0f;
        limb->AddForce(c.blow * sign, ForceMode::Impulse);
        limb->AddTorque(c.spin * sign, ForceMode::Impulse);
        for (int i = 0; i < 25; ++i) {
            Steps(1);
            swing = std::max(swing, pivot.Swing());
            twist = std::max(twist, pivot.Twist());
        }
    }
    constexpr float TOLERANCE = 7;  // degrees the limit may give under a hard blow
    EXPECT_LT(swing, c.swing + TOLERANCE);
    EXPECT_GT(swing, c.swing - 10) << "the blows never reached the swing limit";
    if (c.twist > 0) {
        EXPECT_LT(twist, c.twist + TOLERANCE);
        EXPECT_GT(twist, c.twist - 10) << "the spins never reached the twist limit";
    }
    EXPECT_LT(pivot.Gap(), GAP);
}

const LimitCase LIMIT_CASES[] = {
    {"NarrowCone", 20, 0, {3, 0, 0}, {}},
    {"NeckCone", 40, 30, {0, 0, 3}, {0, 0.01f, 0}},
    {"ShoulderCone", 80, 30, {4, 0, 2}, {0, 0.01f, 0}},
    {"TwistOnly", 0, 25, {}, {0, 0.01f, 0}},
};

INSTANTIATE_TEST_SUITE_P(Limits, PhysicsJointLimitTest, ::testing::ValuesIn(LIMIT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- collision between the joined bodies -----------------------------------------------------

class PhysicsJointCollisionTest : public JointFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(PhysicsJointCollisionTest, JoinedBodiesCollideOnlyWhenAllowed) {
    // A ball on a stick hinged at the corner of a block: its swing passes through the block.
    const bool collide = GetParam();
    Rigidbody* block = Body("block", {0, 5, 0}, {1, 1, 1}, {}, true);
    GameObject* o = Object("ball", {1.2f, 5.5f, 0});
    Add<SphereCollider>(o)->SetRadius(0.2f);
    auto* ball = Add<Rigidbody>(o);
    Log(o, "ball");
    Join(ball, block, {0.5f, 5.5f, 0}, 0, 0, collide);
    float leftmost = 10;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        leftmost = std::min(leftmost, o->transform().position().x);
    }
    if (collide) {
        EXPECT_GT(leftmost, 0.5f) << "the ball went through the block";
        EXPECT_GE(Count("ball:collide:block"), 1);
    } else {
        EXPECT_LT(leftmost, 0.0f) << "the ball did not swing through the block";
        EXPECT_EQ(Count("ball:collide:block"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Collision, PhysicsJointCollisionTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Enabled" : "Disabled"; });

// ---- when the joint is built --------------------------------------------------------------

enum class Late { OwnBody, ConnectedBody, JointItself, Everything };

void PrintTo(Late late, std::ostream* os) {
    const char* names[] = {"OwnBody", "ConnectedBody", "JointItself", "Everything"};
    *os << names[static_cast<int>(late)];
}

class PhysicsJointArrivalTest : public JointFixture, public ::testing::WithParamInterface<Late> {
protected:
    void Arrive(bool on) {
        switch (GetParam()) {
            case Late::OwnBody: head->gameObject().SetActive(on); break;
            case Late::ConnectedBody: torso->gameObject().SetActive(on); break;
            case Late::JointItself: neck->SetEnabled(on); break;
            case Late::Everything: root->SetActive(on); break;
        }
    }
    GameObject* root = nullptr;
    Rigidbody* torso = nullptr;
    Rigidbody* head = nullptr;
    Joint* neck = nullptr;
};

TEST_P(PhysicsJointArrivalTest, BuiltWhenTheLastPartArrives) {
    // A ragdoll's neck: the torso and head may come into the world in either order, or at once.
    root = Object("root");
    torso = Body("torso", {0, 5, 0}, {0.6f, 0.8f, 0.4f});
    head = Body("head", {0, 5.6f, 0}, {0.3f, 0.3f, 0.3f});
    torso->transform().SetParent(&root->transform());
    head->transform().SetParent(&root->transform());
    torso->SetUseGravity(false);
    head->SetUseGravity(false);
    neck = Join(head, torso, {0, 5.4f, 0}, 40, 30);
    Arrive(false);
    Steps(5);
    EXPECT_FALSE(neck->IsConnected());
    EXPECT_EQ(World().jointCount(), 0u);

    // They arrive flying apart: the joint must hold them from the pose they arrive in.
    Arrive(true);
    head->SetVelocity({0, 3, 0});
    torso->SetVelocity({0, -3, 0});
    Steps(1);
    EXPECT_TRUE(neck->IsConnected());
    EXPECT_EQ(World().jointCount(), 1u);
    const Pivot pivot = Watch(neck);
    EXPECT_LT(Worst(50, [&] { return pivot.Gap(); }), SLOW_GAP * 4);
}

INSTANTIATE_TEST_SUITE_P(Orders, PhysicsJointArrivalTest,
                         ::testing::Values(Late::OwnBody, Late::ConnectedBody, Late::JointItself, Late::Everything));

// ---- letting go ----------------------------------------------------------------------------

struct ReleaseCase {
    const char* name;
    void (*release)(Scene& scene, Rigidbody& upper, Rigidbody& lower);
    bool lowerFalls;    // else the lower one is gone or no longer simulated
    bool upperHangs;    // the upper body still hangs from the hook
    size_t joints;      // joints holding after the release
};

void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class PhysicsJointReleaseTest : public JointFixture, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(PhysicsJointReleaseTest, LetsGoOfTheOtherBody) {
    // hook <- upper <- lower, hanging long enough to fall asleep.
    const ReleaseCase& c = GetParam();
    Rigidbody* hook = Body("hook", {0, 8, 0}, {0.2f, 0.2f, 0.2f}, {}, true);
    Rigidbody* upper = Body("upper", {0, 7.4f, 0}, {0.2f, 1, 0.2f}, {{1, 1, 1}, {}, {0, 0.1f, 0}});
    Rigidbody* lower = Body("lower", {0, 6.4f, 0}, {0.2f, 1, 0.2f});
    Join(upper, hook, {0, 7.9f, 0}, 60, 30);
    Join(lower, upper, {0, 6.9f, 0}, 60, 30);
    Seconds(4);
    ASSERT_EQ(World().jointCount(), 2u);
    const float upperY = upper->transform().position().y;
    const float lowerY = lower->transform().position().y;
    Ref<GameObject> lowerObject = &lower->gameObject();

    c.release(scene, *upper, *lower);
    Seconds(0.5f);
    EXPECT_EQ(World().jointCount(), c.joints);
    if (c.lowerFalls) {
        // Free fall drops 1.23 m in half a second.
        ASSERT_TRUE(lowerObject);
        EXPECT_LT(lowerObject->transform().position().y, lowerY - 1.0f);
    }
    if (c.upperHangs) {
        EXPECT_NEAR(upper->transform().position().y, upperY, 0.05f);
    }
    (void)hook;
}

const ReleaseCase RELEASE_CASES[] = {
    {"JointDisabled", [](Scene&, Rigidbody&, Rigidbody& l) { l.GetComponent<Joint>()->SetEnabled(false); }, true,
     true, 1},
    {"JointDestroyed", [](Scene& s, Rigidbody&, Rigidbody& l) { s.Destroy(l.GetComponent<Joint>()); }, true, true, 1},
    {"JointDestroyedAtOnce",
     [](Scene& s, Rigidbody&, Rigidbody& l) { s.DestroyImmediate(l.GetComponent<Joint>()); }, true, true, 1},
    {"OwnBodyDisabled", [](Scene&, Rigidbody&, Rigidbody& l) { l.SetEnabled(false); }, false, true, 1},
    {"OwnObjectDestroyed", [](Scene& s, Rigidbody&, Rigidbody& l) { s.Destroy(&l.gameObject()); }, false, true, 1},
    {"ConnectedBodyDisabled", [](Scene&, Rigidbody& u, Rigidbody&) { u.SetEnabled(false); }, true, false, 0},
    {"ConnectedBodyDestroyed", [](Scene& s, Rigidbody& u, Rigidbody&) { s.Destroy(&u); }, true, false, 0},
    {"ConnectedObjectDeactivated", [](Scene&, Rigidbody& u, Rigidbody&) { u.gameObject().SetActive(false); }, true,
     false, 0},
    {"ConnectedObjectDestroyedAtOnce", [](Scene& s, Rigidbody& u, Rigidbody&) { s.DestroyImmediate(&u.gameObject()); },
     true, false, 0},
    {"ConnectedToNothing", [](Scene&, Rigidbody&, Rigidbody& l) { l.GetComponent<Joint>()->SetConnectedBody(nullptr); },
     true, true, 1},
};

INSTANTIATE_TEST_SUITE_P(Releases, PhysicsJointReleaseTest, ::testing::ValuesIn(RELEASE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsJointTeardown, SceneGoesInAnyOrder) {
    // Bodies, joints and the world itself may go first; nothing may be left pointing at them.
    for (int order = 0; order < 4; ++order) {
        SCOPED_TRACE(order);
        auto scene = std::make_unique<Scene>();
        std::vector<GameObject*> parts;
        Rigidbody* previous = nullptr;
        for (int i = 0; i < 4; ++i) {
            GameObject* o = scene->CreateObject("part" + std::to_string(i));
            o->transform().SetPosition({0, 5.0f - i, 0});
            o->AddComponent<BoxCollider>()->SetSize({0.3f, 1, 0.3f});
            auto* rb = o->AddComponent<Rigidbody>();
            if (previous) {
                auto* j = o->AddComponent<Joint>();
                j->SetAnchor({0, 0.5f, 0});
                j->SetSwingLimit(45);
                j->SetConnectedBody(previous);
            }
            previous = rb;
            parts.push_back(o);
        }
        for (int i = 0; i < 5; ++i) scene->RunFrame(0.02f);
        ASSERT_EQ(scene->Service<PhysicsWorld>().jointCount(), 3u);
        switch (order) {
            case 0: for (GameObject* o : parts) scene->DestroyImmediate(o); break;
            case 1: for (auto it = parts.rbegin(); it != parts.rend(); ++it) scene->DestroyImmediate(*it); break;
            case 2:
                for (GameObject* o : parts) scene->DestroyImmediate(o->GetComponent<Rigidbody>());
                scene->RunFrame(0.02f);
                break;
            case 3: break;  // the scene goes with everything in it
        }
        scene.reset();
    }
}

}  // namespace
}  // namespace mn::test
