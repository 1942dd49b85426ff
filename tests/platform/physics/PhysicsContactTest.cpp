// Contacts: trigger enter, stay and exit on both sides (kinematic and static ones included),
// exits when a side leaves the world, collision enter with contact points.
#include <algorithm>
#include <functional>

#include "tests/platform/physics/PhysicsTestSupport.h"

namespace mn {
namespace {

using test::ContactLog;
using test::PhysicsFixture;

class PhysicsContactTest : public PhysicsFixture {
protected:
    /// A 2 x 2 x 2 trigger box at the origin.
    BoxCollider* Zone(bool onKinematicBody = false) {
        GameObject* o = Object("zone");
        auto* box = Add<BoxCollider>(o);
        box->SetSize({2, 2, 2});
        box->SetTrigger(true);
        // The zone then belongs to a body instead of being bare scenery, which is a different
        // pairing for the world to detect.
        if (onKinematicBody) Add<Rigidbody>(o)->SetKinematic(true);
        Log(o, "zone");
        return box;
    }
    /// An upright capsule (radius 0.4, height 1.8) on a kinematic body.
    CapsuleCollider* Walker(const Vector3& at, bool kinematic = true) {
        GameObject* o = Object("walker", at);
        auto* capsule = Add<CapsuleCollider>(o);
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        auto* rb = Add<Rigidbody>(o);
        rb->SetKinematic(kinematic);
        // Also matters for the simulated walker, which must cross at a constant height instead of
        // dropping out of the zone.
        rb->SetUseGravity(false);
        Log(o, "walker");
        return capsule;
    }
    /// Lines of one label, in order.
    std::vector<std::string> Of(const std::string& label) const {
        std::vector<std::string> out;
        // Asking rfind to start at position 0 makes it a prefix test. For the label "zone", the
        // line "zone:enter:walker" is kept as "enter:walker".
        for (const auto& l : journal)
            if (l.rfind(label + ":", 0) == 0) out.push_back(l.substr(label.size() + 1));
        return out;
    }
    void ExpectEnterStaysExit(const std::string& label, const std::string& other) {
        SCOPED_TRACE(label);
        const auto lines = Of(label);
        // One line of each kind at the least. It also guards the loop below, which would accept a
        // journal with no stay in it.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.front(), "enter:" + other);
        EXPECT_EQ(lines.back(), "exit:" + other);
        // Everything between the ends must be a stay from the same partner, so a repeated enter or
        // an early exit fails here.
        for (size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], "stay:" + other);
    }
};

enum class Mover { Transform, MovePosition, Velocity };

struct CrossingCase {
    const char* name;
    bool zoneOnKinematicBody;
    Mover mover;
};

class PhysicsCrossingTest : public PhysicsContactTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(PhysicsCrossingTest, WalkerThroughZoneEntersStaysAndExitsOnBothSides) {
    const CrossingCase& c = GetParam();
    Zone(c.zoneOnKinematicBody);
    // Setting a velocity only makes sense on a simulated body, so that mover alone gets a walker
    // that is not kinematic.
    CapsuleCollider* walker = Walker({-5, 0, 0}, c.mover != Mover::Velocity);
    Rigidbody* rb = walker->attachedRigidbody();
    ASSERT_NE(rb, nullptr);
    if (c.mover == Mover::Velocity) rb->SetVelocity({10, 0, 0});
    // 50 steps of 0.2 lead from x -5 to 5, the same pace as a speed of 10 at 0.02 s a step. The
    // zone ends at 1 and the capsule adds 0.4, so they overlap from about -1.4 to 1.4, roughly 14
    // steps with time for stays.
    for (int i = 1; i <= 50; ++i) {
        const Vector3 next(-5 + 0.2f * i, 0, 0);
        if (c.mover == Mover::Transform) walker->transform().SetPosition(next);
        if (c.mover == Mover::MovePosition) rb->MovePosition(next);
        Steps(1);
    }
    // Leaves time for events that arrive a step late.
    Steps(5);
    EXPECT_GT(walker->transform().position().x, 4.5f);
    ExpectEnterStaysExit("zone", "walker");
    ExpectEnterStaysExit("walker", "zone");
}

INSTANTIATE_TEST_SUITE_P(Ways, PhysicsCrossingTest,
                         ::testing::Values(CrossingCase{"KinematicByTransform", false, Mover::Transform},
                                           CrossingCase{"KinematicByMovePosition", false, Mover::MovePosition},
                                           CrossingCase{"IntoKinematicBodysTrigger", true, Mover::Transform},
                                           CrossingCase{"SimulatedByVelocity", false, Mover::Velocity}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LeavingCase {
    const char* name;
    // Gets the scene as well, since some ways of leaving are calls on it and others act on the
    // collider or its object.
    std::function<void(Scene&, Collider& zone, Collider& walker)> leave;
    int zoneExits;
    int walkerExits;
};

class PhysicsLeavingTest : public PhysicsContactTest, public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(PhysicsLeavingTest, LeavingTheWorldRaisesExitOnWhatRemains) {
    const LeavingCase& c = GetParam();
    BoxCollider* zone = Zone();
    // Starts inside the zone, so the enter comes without any movement and the exit can only come
    // from the way of leaving.
    CapsuleCollider* walker = Walker({0, 0, 0});
    Steps(3);
    ASSERT_EQ(Count("zone:enter:walker"), 1);
    ASSERT_EQ(Count("walker:enter:zone"), 1);
    c.leave(scene, *zone, *walker);
    Steps(5);
    EXPECT_EQ(Count("zone:exit:walker"), c.zoneExits);
    EXPECT_EQ(Count("walker:exit:zone"), c.walkerExits);
    // Guards against an overlap being reported afresh after the change, for instance when the
    // walker's body is off but its capsule is still there.
    EXPECT_EQ(Count("zone:enter:walker"), 1) << "no second enter";
    EXPECT_EQ(Count("walker:enter:zone"), 1);
}

// The rule behind the counts: a side whose object is destroyed or inactive hears nothing, while
// one that only lost a collider or body still has a listening object and gets its exit. So
// destroying the walker gives 1 and 0, disabling its collider 1 and 1, and destroying the zone 0
// and 1.
INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsLeavingTest,
    ::testing::Values(
        LeavingCase{"WalkerDestroyed", [](Scene& s, Collider&, Collider& w) { s.Destroy(&w.gameObject()); }, 1, 0},
        LeavingCase{"WalkerDestroyedAtOnce",
                    [](Scene& s, Collider&, Collider& w) { s.DestroyImmediate(&w.gameObject()); }, 1, 0},
        LeavingCase{"WalkerDeactivated", [](Scene&, Collider&, Collider& w) { w.gameObject().SetActive(false); }, 1, 0},
        LeavingCase{"WalkerColliderDisabled", [](Scene&, Collider&, Collider& w) { w.SetEnabled(false); }, 1, 1},
        LeavingCase{"WalkerColliderDestroyed", [](Scene& s, Collider&, Collider& w) { s.Destroy(&w); }, 1, 1},
        LeavingCase{"WalkerBodyDisabled",
                    [](Scene&, Collider&, Collider& w) { w.attachedRigidbody()->SetEnabled(false); }, 1, 1},
        LeavingCase{"ZoneDisabled", [](Scene&, Collider& z, Collider&) { z.SetEnabled(false); }, 1, 1},
        LeavingCase{"ZoneDestroyed", [](Scene& s, Collider& z, Collider&) { s.Destroy(&z.gameObject()); }, 0, 1},
        LeavingCase{"ZoneParentDeactivated",
                    [](Scene& s, Collider& z, Collider&) {
                        // The zone is switched off only through its parent; its own active flag is
                        // never touched, so the change has to be picked up from the hierarchy.
                        GameObject* parent = s.CreateObject("holder");
                        z.transform().SetParent(&parent->transform());
                        parent->SetActive(false);
                    },
                    0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

/// Destroys whatever enters its trigger, at once.
class Shredder : public Behaviour {
public:
    // Runs while the world is still handing out events, so the other collider vanishes before its
    // own side may have been told.
    void OnTriggerEnter(Collider& other) override { other.gameObject().scene()->DestroyImmediate(&other.gameObject()); }
};

TEST_F(PhysicsContactTest, ReceiverDestroyingTheOtherSideKeepsEventsBalanced) {
    BoxCollider* zone = Zone();
    zone->gameObject().AddComponent<Shredder>();
    // A Ref can be asked whether its object still lives, which a raw pointer could not answer
    // after the destruction.
    Ref<GameObject> walker = &Walker({0, 0, 0})->gameObject();
    Steps(3);
    EXPECT_FALSE(walker.Alive());
    EXPECT_EQ(Count("zone:enter:walker"), 1);
    EXPECT_EQ(Count("zone:exit:walker"), 1);
    // Either none or one is right, depending on whether the walker was told before the zone's
    // handler destroyed it.
    EXPECT_LE(Count("walker:enter:zone"), 1);
    EXPECT_EQ(Count("walker:exit:zone"), 0) << "the destroyed side hears nothing more";
    const size_t heard = journal.size();
    Steps(3);
    // Nothing may linger: a pair left over from the destroyed walker would go on adding stays or a
    // second exit.
    EXPECT_EQ(journal.size(), heard);
}

TEST_F(PhysicsContactTest, ChildTriggerReportsToItsObjectAndToTheBodysObject) {
    Zone();
    GameObject* root = &Walker({-5, 0, 0})->gameObject();
    GameObject* blade = Object("blade", {}, root);
    // Puts the blade at the walker's own origin, so both enter the zone together when the root is
    // moved.
    blade->transform().SetLocalPosition({});
    // No body is added here, so this box belongs to the walker's body further up the hierarchy.
    auto* box = Add<BoxCollider>(blade);
    box->SetTrigger(true);
    Log(blade, "blade");
    root->transform().SetPosition({0, 0, 0});
    Steps(2);
    EXPECT_EQ(Count("blade:enter:zone"), 1);
    // The zone sees the blade under its own name, not under that of the body's object.
    EXPECT_EQ(Count("zone:enter:blade"), 1);
    EXPECT_EQ(Count("walker:enter:zone"), 2) << "the body's object hears its capsule and its blade";
}

TEST_F(PhysicsContactTest, CollisionEnterReachesBothSidesWithContactPoints) {
    BoxCollider* floor = Floor();
    ContactLog* floorLog = Log(&floor->gameObject(), "floor");
    GameObject* o = Object("crate", {0, 2, 0});
    auto* box = Add<BoxCollider>(o);
    auto* rb = Add<Rigidbody>(o);
    ContactLog* crateLog = Log(o, "crate");
    Seconds(2);

    // Two seconds cover the fall and a long rest, so a contact that was reported again while lying
    // still would raise the count.
    ASSERT_EQ(crateLog->collisions.size(), 1u) << "resting does not enter again";
    ASSERT_EQ(floorLog->collisions.size(), 1u);
    const Collision& mine = crateLog->collisions[0];
    const Collision& theirs = floorLog->collisions[0];
    EXPECT_EQ(mine.collider, floor);
    EXPECT_EQ(mine.thisCollider, box);
    EXPECT_EQ(mine.rigidbody, nullptr) << "the floor has no body";
    EXPECT_EQ(theirs.collider, box);
    EXPECT_EQ(theirs.rigidbody, rb);
    // Each side sees the velocity from its own point of view: the crate moves down towards the
    // floor, and for the floor the sign is reversed.
    EXPECT_LT(mine.relativeVelocity.y, -4.0f) << "falling onto it";
    EXPECT_GT(theirs.relativeVelocity.y, 4.0f);
    ASSERT_GE(mine.contactCount, 1);
    // Contacts are compared by index below, so both sides must list the same points in the same
    // order.
    ASSERT_EQ(theirs.contactCount, mine.contactCount);
    for (int i = 0; i < mine.contactCount; ++i) {
        const ContactPoint& p = mine.GetContact(i);
        EXPECT_NEAR(p.point.y, 0, 0.1f);
        // The crate's bottom reaches 0.5 from its centre; the extra 0.05 allows for a slight shift
        // on landing.
        EXPECT_LE(std::fabs(p.point.x), 0.55f);
        EXPECT_LE(std::fabs(p.point.z), 0.55f);
        // The normal points at whoever receives the event, so the same contact carries opposite
        // normals on the two sides.
        EXPECT_TRUE(Vector3::Approximately(p.normal, {0, 1, 0}, 1e-3f)) << "towards the crate";
        EXPECT_TRUE(Vector3::Approximately(theirs.GetContact(i).normal, {0, -1, 0}, 1e-3f)) << "towards the floor";
        EXPECT_TRUE(Vector3::Approximately(theirs.GetContact(i).point, p.point, 1e-5f));
    }
}

TEST_F(PhysicsContactTest, TriggerCarriedByAFallingBodyMeetsTheGround) {
    BoxCollider* floor = Floor();
    Log(&floor->gameObject(), "floor");
    GameObject* meteor = Object("meteor", {0, 3, 0});
    Add<SphereCollider>(meteor)->SetTrigger(true);
    Add<Rigidbody>(meteor);
    Log(meteor, "meteor");
    Seconds(1.5f);
    EXPECT_LT(meteor->transform().position().y, -1.0f) << "a trigger stops nothing";
    // The exit is required too, so the sphere has to sink all the way through the floor within the
    // time given.
    ExpectEnterStaysExit("floor", "meteor");
    ExpectEnterStaysExit("meteor", "floor");
}

TEST_F(PhysicsContactTest, KinematicBodyAgainstSceneryMakesNoCollisions) {
    Floor();
    Walker({0, 0.5f, 0});  // half sunk into the floor
    Seconds(0.5f);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PhysicsContactTest, TriggersOnIgnoredLayersDoNotMeet) {
    BoxCollider* zone = Zone();
    zone->gameObject().layer = 12;
    CapsuleCollider* walker = Walker({0, 0, 0});
    walker->gameObject().layer = 13;
    // Set before the first step, so the overlapping pair never gets as far as an enter that would
    // need an exit.
    World().SetLayerCollision(12, 13, false);
    Steps(3);
    EXPECT_TRUE(journal.empty());
    // The two have not moved and already overlap, so the enter must come from the changed matrix
    // alone.
    World().SetLayerCollision(12, 13, true);
    Steps(2);
    EXPECT_EQ(Count("zone:enter:walker"), 1);
}

}  // namespace
}  // namespace mn
