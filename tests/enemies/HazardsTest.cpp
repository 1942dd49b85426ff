/*
 * Sets off crates, walls, water and a turret, and checks what becomes of them and of the enemies
 * near them. The first group works in the bare test level: objects are spawned from templates, hit
 * or touched, then followed through timed frames by the debris at the scene root and the recorded
 * sounds. Crates and enemies are destroyed along the way, so they are watched through Ref handles,
 * which can still tell whether their object is alive. The turret needs a full level, because its
 * gunner comes from a step that must learn of the death.
 */
#include "tests/enemies/EnemyWorld.h"

#include "enemies/AIEnemy.h"
#include "enemies/Breakables.h"
#include "enemies/IDestructible.h"
#include "enemies/Kill.h"
#include "enemies/TNT.h"
#include "enemies/Turret.h"
#include "enemies/Water.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/time/Time.h"
#include "player/Carriable.h"
#include "player/InteractionController.h"

namespace mn {
namespace {

class HazardsTest : public test::EnemyWorld {
protected:
    /// A bare kill zone: a trigger ball.
    Kill* KillZone(const Vector3& at, float radius) {
        GameObject* o = scene->CreateObject("Zone");
        o->transform().SetPosition(at);
        o->AddComponent<SphereCollider>()->SetRadius(radius);
        o->GetComponent<SphereCollider>()->SetTrigger(true);
        return o->AddComponent<Kill>();
    }
    TNT* Crate(const std::string& path, const Vector3& at) { return Spawn(path, at)->GetComponent<TNT>(); }
};

TEST_F(HazardsTest, ACrateHitTwiceInOneFrameExplodesOnce) {
    TNT* touched = Crate("Hazards/TNT", {0, 0.5f, 0});
    TNT* struck = Crate("Hazards/TNT", {10, 0.5f, 0});
    Ref<GameObject> touchedRef(&touched->gameObject());
    Frame();
    // Two kill zones touch one crate in the same physics step ...
    KillZone({-0.8f, 0.5f, 0}, 0.5f);
    // The zones are centred 0.8 m to either side with a radius of 0.5 m, so each reaches to 0.3 m
    // from the crate's centre. Both overlap the crate at once without overlapping each other.
    KillZone({0.8f, 0.5f, 0}, 0.5f);
    // ... and two blows reach the other one in the same frame.
    IDestructible& other = *struck;
    // The blows come from 1 m to either side of the crate at x = 10, with no frame between them in
    // which the first could take the crate away.
    other.Destructible(true, 500, {9, 0.5f, 0});
    other.Destructible(true, 500, {11, 0.5f, 0});
    Frame(2);
    ASSERT_TRUE(touched->exploded());
    ASSERT_TRUE(struck->exploded());
    // A second explosion of either crate would leave a third set of pieces.
    EXPECT_EQ(RootsNamed("TNTPieces"), 2) << "one broken crate each";
    EXPECT_EQ(RootsNamed("Dust"), 2);
    Seconds(0.6f);
    EXPECT_FALSE(touchedRef.Alive()) << "the crate goes when its blast has grown";
    EXPECT_EQ(RootsNamed("TNTPieces"), 2);
    // By now 2 + 36 + 90 = 128 frames have run since the hits, about 2.13 s, just past the pieces'
    // 2 s.
    Seconds(1.5f);
    EXPECT_EQ(RootsNamed("TNTPieces"), 0) << "the pieces go 2 s after the blast";
}

TEST_F(HazardsTest, AnUnbreakableCrateWithstandsABlastThatSetsOffItsNeighbour) {
    TNT* source = Crate("Hazards/TNT", {0, 0.5f, 0});
    // Both neighbours stand 1.8 m from the source, so if only one breaks, distance is not the
    // reason.
    TNT* hard = Crate("Hazards/TNTUnbreakable", {-1.8f, 0.5f, 0});
    // A crate that went off is destroyed once its blast has grown: it is read through a handle.
    Ref<TNT> soft(Crate("Hazards/TNT", {1.8f, 0.5f, 0}));
    Frame();
    source->Destructible();
    Seconds(0.6f);
    EXPECT_TRUE(!soft.Alive() || soft->exploded()) << "the blast reached this far";
    EXPECT_EQ(RootsNamed("TNTPieces"), 2) << "the source and its neighbour broke";
    EXPECT_FALSE(hard->exploded());
    // The resistance holds against the blast, not against this direct call, which sets off the
    // hard crate just as it did the source.
    hard->Destructible();
    EXPECT_TRUE(hard->exploded()) << "its explicit trigger sets it off at once";
}

TEST_F(HazardsTest, ACrateLandingHardExplodesAndOneSetDownDoesNot) {
    struct Case {
        float height;
        bool explodes;
    };
    float x = -20;
    // At 0.5 m the crate starts at the height where it rests. From 3 m it drops 2.5 m, which under
    // gravity of 9.81 m/s² takes about 0.7 s and ends near 7 m/s.
    for (const Case c : {Case{0.5f, false}, Case{3.0f, true}}) {
        SCOPED_TRACE(c.height);
        Ref<TNT> crate(Crate("Hazards/TNT", {x += 6, c.height, 0}));
        Seconds(1.5f);
        // Gone means it went off: a crate is destroyed once its blast has grown.
        EXPECT_EQ(!crate.Alive() || crate->exploded(), c.explodes);
    }
}

TEST_F(HazardsTest, AnEnemyDrownsThreeQuartersOfASecondAfterLeavingTheWaterBySide) {
    const Vector3 sides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    float x = -24;
    for (const Vector3& side : sides) {
        SCOPED_TRACE(testing::Message() << side.x << " " << side.z);
        const Vector3 pool(x += 12, 0, 0);
        GameObject* water = Spawn("Hazards/Water", pool);
        water->transform().SetLocalScale({4, 1.2f, 4});
        Enemy* e = SpawnEnemy(pool);
        Ref<Enemy> alive(e);
        Frame(2);
        EXPECT_EQ(services->audio().Count("Splash"), 1);
        services->audio().Clear();
        e->transform().SetPosition(pool + side * 3.5f);
        Frame(2);  // the exit comes with the next physics step
        // Two frames have passed since the move; 41 more make 43, or 0.72 s, just short of 0.75 s.
        // The 6 after that bring it to 49 frames, or 0.82 s, and the enemy must be gone.
        Seconds(0.68f);
        EXPECT_TRUE(alive.Alive());
        Seconds(0.1f);
        EXPECT_FALSE(alive.Alive());
        EXPECT_EQ(Played("DeathMan"), 1);
        services->audio().Clear();
    }
}

TEST_F(HazardsTest, AWallAndACrateBreakOnce) {
    WallBreak* wall = Spawn("Hazards/WallBreak", {0, 0, 5})->GetComponent<WallBreak>();
    SimpleBreak* crate = Spawn("Hazards/Crate", {6, 0.5f, 0})->GetComponent<SimpleBreak>();
    Ref<GameObject> crateRef(&crate->gameObject());
    Frame();
    ASSERT_NE(wall->wallCopy(), nullptr);
    ASSERT_EQ(wall->pieces().size(), 12u);
    // Both rounds run before any frame does, so the second hit reaches a wall and a crate that are
    // already broken but not yet cleared away.
    for (int i = 0; i < 2; ++i) {
        wall->Destructible(false, 0, {});
        crate->Destructible(false, 0, {});
    }
    EXPECT_EQ(services->audio().Count("WallBreak"), 1);
    EXPECT_EQ(RootsNamed("CratePieces"), 1);
    EXPECT_FALSE(wall->pieces()[0]->isKinematic());
    Frame();
    EXPECT_FALSE(crateRef.Alive()) << "the crate box goes at once";
    Seconds(2.1f);
    EXPECT_EQ(wall->wallCopy(), nullptr);
    EXPECT_EQ(RootsNamed("CratePieces"), 0);
}

// An explosive crate is carried like any crate, and set down it goes off: the carrier walks it
// into a crowd and takes the crowd with it. Carried, it is safe.
TEST_F(HazardsTest, AnExplosiveCrateCarriedIntoACrowdGoesOffWhenSetDown) {
    Enemy* carrier = SpawnEnemy({0, 0, 0});
    TNT* crate = Crate("Interactables/ExplosiveCrate", {0.9f, 0.35f, 0.5f});
    Ref<TNT> crateRef(crate);
    Seconds(0.5f);
    // Setting this crate down is what sets it off, so the test first makes sure that merely
    // resting does not.
    ASSERT_FALSE(crate->exploded()) << "resting on the ground";
    InteractionController* hands = carrier->interactionController.Get();
    ASSERT_NE(hands, nullptr);
    // This call picks the crate up; the same call further down sets it down.
    hands->TryInteract();
    auto* carriable = crate->GetComponent<Carriable>();
    ASSERT_TRUE(carriable->carried());
    Seconds(1);
    EXPECT_FALSE(crate->exploded());

    // The crowd gathers round.
    Ref<Enemy> a(SpawnEnemy({0.6f, 0, 1.8f})), b(SpawnEnemy({-0.9f, 0, 1.4f})), far(SpawnEnemy({9, 0, 0}));
    Ref<Enemy> self(carrier);
    // The two near enemies stand about 1.9 m and 1.7 m from the carrier, the third 9 m away, where
    // the blast must not reach.
    Frame(2);
    EXPECT_FALSE(crate->exploded());
    EXPECT_LT(Vector3::Distance(crate->transform().position(), carrier->carryPlace->position()), 1e-3f);
    hands->TryInteract();
    EXPECT_FALSE(carriable->carried());
    Seconds(1);
    EXPECT_TRUE(!crateRef.Alive() || crateRef->exploded()) << "gone once its blast has grown";
    EXPECT_FALSE(a.Alive());
    EXPECT_FALSE(b.Alive());
    EXPECT_FALSE(self.Alive()) << "the carrier stood in the blast";
    EXPECT_TRUE(far.Alive());
}

// ---- the turret, in a level -----------------------------------------------------------------

class TurretTest : public test::GameFixture {};

TEST_F(TurretTest, FiresEveryTenthOfASecondForTenSecondsThenKillsItsGunnerAndTheStepIsTold) {
    Start();
    game().SetState(Game::States::Playing);
    Seconds(2.1f);
    Step* step = map()->currentStep();
    Enemy* gunner = step->enemies[0].Get();
    auto proto = Resources::LoadTemplate("Hazards/Turret");
    ASSERT_TRUE(proto);
    // Beside the step, aiming away from everything.
    GameObject* t = scene->Instantiate(*proto.Value(), {-8, 0, 0}, Quaternion::Euler({0, -90, 0}), &map()->gameObject());
    Turret* turret = t->GetComponent<Turret>();
    // Fire takes no gunner: the enemy the player has targeted is the one seated, so the target
    // must be set first.
    player()->SetTarget(gunner);
    ASSERT_EQ(player()->Target(), gunner);
    turret->Fire();
    EXPECT_TRUE(gunner->sitting);
    EXPECT_EQ(gunner->GetComponent<AIEnemy>(), nullptr) << "its AI is gone";
    Ref<Enemy> gunnerRef(gunner);
    Ref<GameObject> ragdoll = gunner->ragdoll;
    ASSERT_TRUE(ragdoll.Alive());

    std::vector<float> shots;
    // Bullets come and go, so a slot index may be used again. The key joins the index (low 32
    // bits) with the generation (high 32 bits) to tell a new bullet from an old one in the same
    // slot: index 7, generation 2 gives 2 x 2^32 + 7.
    std::set<uint64_t> seen;
    bool checkedFlight = false;
    const float start = Time::time();
    // Eleven seconds of frames leave one second to spare over the ten the turret should fire.
    for (int i = 0; i < 60 * 11; ++i) {
        Frame();
        for (const auto& child : map()->gameObject().children()) {
            if (child->name != "Bullet" || !seen.insert(child->Id().index | (uint64_t(child->Id().generation) << 32)).second)
                continue;
            shots.push_back(Time::time() - start);
            if (!checkedFlight && shots.size() == 3) {
                // Bullets fly from the muzzle along the gun's aim.
                checkedFlight = true;
                const Vector3 from = child->transform().position();
                Frame(6);
                const Vector3 to = child->transform().position();
                // The turret is turned -90 degrees about y, so it aims along -x. Six frames are
                // 0.1 s, so covering more than 1 m means the bullet flies faster than 10 m/s.
                EXPECT_LT(to.x, from.x - 1);
                EXPECT_NEAR(to.z, from.z, 1e-3f);
                i += 6;
            }
        }
        if (turret->dead()) break;
    }
    ASSERT_TRUE(turret->dead());
    EXPECT_NEAR(Time::time() - start, Turret::FIRING_TIME, 2 * DT);
    // Ten seconds at one shot per 0.1 s give at most 100. If frame rounding stretches each gap to
    // 7 frames, 0.117 s, about 85 remain, so a floor of 80 leaves some room.
    ASSERT_GE(shots.size(), 80u);
    EXPECT_LE(shots.size(), 100u);
    EXPECT_LE(shots.front(), Turret::SHOT_INTERVAL + 2 * DT);
    for (size_t i = 1; i < shots.size(); ++i)
        if (i != 3 && i != 4) {  // the flight check skipped frames: the shot after it may show late
            EXPECT_GE(shots[i] - shots[i - 1], Turret::SHOT_INTERVAL - 1e-3f) << i;
            EXPECT_LE(shots[i] - shots[i - 1], Turret::SHOT_INTERVAL + DT + 1e-3f) << i;
        }
    Frame();
    EXPECT_FALSE(gunnerRef.Alive());
    // The gunner's body falls on the ground, not through it: the ragdoll kept its colliders.
    ASSERT_TRUE(ragdoll.Alive());
    EXPECT_TRUE(ragdoll->activeSelf());
    const auto parts = ragdoll->GetComponentsInChildren<Collider>(true);
    ASSERT_FALSE(parts.empty());
    for (Collider* c : parts) EXPECT_TRUE(c->IsEnabled()) << c->gameObject().name;
    EXPECT_EQ(map()->actualStep, 1) << "its step was told of the death and ended";
    const size_t fired = shots.size();
    Seconds(1);
    size_t bullets = 0;
    for (const auto& child : map()->gameObject().children())
        if (child->name == "Bullet") ++bullets;
    EXPECT_LE(bullets, 1u) << "no shots after the death but the one already waiting";
    EXPECT_EQ(fired, shots.size());
}

}  // namespace
}  // namespace mn
