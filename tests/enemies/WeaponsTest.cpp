#include "tests/enemies/EnemyWorld.h"

#include "enemies/BladeTrail.h"
#include "enemies/Kill.h"
#include "enemies/LootableWeapon.h"
#include "enemies/WeaponsHolder.h"
#include "platform/physics/Collider.h"
#include "platform/render/LineRenderer.h"

namespace mn {
namespace {

using Type = WeaponsHolder::WeaponType_e;

class WeaponsTest : public test::EnemyWorld {
protected:
    float ScaleOf(GameObject* w) { return w->transform().localScale().x; }
};

TEST_F(WeaponsTest, ASwapShrinksTheOldWeaponThenPopsTheNewOneInHalfASecond) {
    Enemy* e = SpawnEnemy({0, 0, 0}, "Enemies/EnemyAxe");
    auto* holder = e->GetComponent<WeaponsHolder>();
    GameObject* axe = holder->Weapon(Type::Axe);
    GameObject* sword = holder->Weapon(Type::Sword);
    ASSERT_TRUE(axe->activeSelf());
    ASSERT_FALSE(sword->activeSelf());
    holder->SetWeapon(Type::Sword);
    EXPECT_EQ(holder->currentWeapon, Type::Sword);
    Frame(12);  // 0.2 s
    EXPECT_TRUE(axe->activeSelf()) << "still shrinking";
    EXPECT_TRUE(sword->activeSelf());
    EXPECT_EQ(ScaleOf(sword), 0) << "waits for the shrink";
    Frame(6);  // 0.3 s
    EXPECT_FALSE(axe->activeSelf());
    EXPECT_GT(ScaleOf(sword), 0);
    Frame(16);  // 0.57 s
    EXPECT_EQ(ScaleOf(sword), 1);
    EXPECT_FALSE(axe->activeSelf());
}

TEST_F(WeaponsTest, TakingTheWeaponAlreadyHeldKeepsItShownAndPopsItAgain) {
    Enemy* e = SpawnEnemy({0, 0, 0}, "Enemies/EnemyAxe");
    auto* holder = e->GetComponent<WeaponsHolder>();
    GameObject* axe = holder->Weapon(Type::Axe);
    holder->SetWeapon(Type::Axe);
    Frame(12);
    EXPECT_TRUE(axe->activeSelf());
    EXPECT_EQ(ScaleOf(axe), 0);
    Frame(22);
    EXPECT_TRUE(axe->activeSelf());
    EXPECT_EQ(ScaleOf(axe), 1);
    // A new swap while one animates: the shrink killed early leaves the weapon shown.
    holder->SetWeapon(Type::Sword);
    Frame(6);
    holder->SetWeapon(Type::Axe);
    Seconds(0.7f);
    EXPECT_TRUE(axe->activeSelf());
    EXPECT_EQ(ScaleOf(axe), 1);
    EXPECT_FALSE(holder->Weapon(Type::Sword)->activeSelf());
}

TEST_F(WeaponsTest, ABladeSparesItsWielderAndKillsTheEnemyItTouches) {
    Enemy* wielder = SpawnEnemy({0, 0, 0}, "Enemies/EnemySword");
    auto* holder = wielder->GetComponent<WeaponsHolder>();
    GameObject* blade = holder->Weapon(Type::Sword)->FindChild("Blade");
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->GetComponent<Kill>()->origin.Get(), &wielder->gameObject());
    Vector3 tip = blade->transform().position();
    Enemy* victim = SpawnEnemy({tip.x, 0, tip.z + 0.3f});
    Ref<Enemy> victimRef(victim), wielderRef(wielder);
    Frame(3);
    EXPECT_TRUE(victimRef.Alive()) << "the blade is harmless until the swing";
    holder->ActivateWeaponColliders();
    holder->ActivateWeaponColliders();  // a second call changes nothing
    EXPECT_TRUE(blade->GetComponent<Collider>()->IsEnabled());
    Frame(3);
    EXPECT_FALSE(victimRef.Alive());
    EXPECT_TRUE(wielderRef.Alive());
    holder->DeactivateWeaponColliders();
    EXPECT_FALSE(blade->GetComponent<Collider>()->IsEnabled());
    // Its own body never meets its blade in the physics world; the rule holds all the same.
    blade->GetComponent<Kill>()->OnTriggerEnter(*wielder->GetComponent<Collider>());
    Frame();
    EXPECT_TRUE(wielderRef.Alive());
}

TEST_F(WeaponsTest, OfTwoEnemiesReachingAPickUpInOneFrameOnlyOneGetsIt) {
    Enemy* a = SpawnEnemy({-20, 0, 0});
    Enemy* b = SpawnEnemy({-20, 0, 3});
    GameObject* pickup = Spawn("Weapons/SwordPickup", {0, 0, 0});
    Ref<GameObject> pickupRef(pickup);
    Frame(2);
    a->transform().SetPosition({0.2f, 0, 0});
    b->transform().SetPosition({-0.2f, 0, 0});
    Frame(3);
    EXPECT_EQ(services->audio().Count("Pickup"), 1);
    EXPECT_TRUE(pickup->GetComponent<LootableWeapon>()->looted());
    Seconds(0.3f);
    EXPECT_FALSE(pickupRef.Alive()) << "gone once its shrink completes";
    const int armed = (a->GetComponent<WeaponsHolder>()->currentWeapon == Type::Sword) +
                      (b->GetComponent<WeaponsHolder>()->currentWeapon == Type::Sword);
    EXPECT_EQ(armed, 1);
    EXPECT_EQ(RootsNamed("LootFx"), 1);
}

// A slash sweeps the blade flat across the front, from the right side to the left, while its
// edge is live: it cuts whatever stands before the wielder within the blade's reach, wherever
// on that arc, and spares what stands behind or out of reach.
TEST_F(WeaponsTest, ASlashSweepsTheFrontFromRightToLeft) {
    struct Case {
        const char* where;
        float right, ahead;  // victim's place from the wielder, metres
        bool cut;
    };
    const Case cases[] = {
        {"straight ahead", 0, 1.1f, true},  {"ahead, close", 0, 0.85f, true},
        {"ahead, right", 0.8f, 0.8f, true}, {"ahead, left", -0.8f, 0.8f, true},
        {"on the right", 1.2f, 0.1f, true}, {"behind", 0, -1.1f, false},
        {"far ahead", 0, 2.6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Enemy* wielder = SpawnEnemy({0, 0, 0}, "Enemies/EnemySword");
        Enemy* victim = SpawnEnemy({c.right, 0, c.ahead});
        Ref<Enemy> victimRef(victim), wielderRef(wielder);
        Frame(3);
        ASSERT_TRUE(victimRef.Alive());
        wielder->Slash();
        Seconds(0.8f);
        EXPECT_EQ(!victimRef.Alive(), c.cut);
        EXPECT_TRUE(wielderRef.Alive());
        if (Enemy* v = victimRef.Get()) scene->DestroyImmediate(&v->gameObject());
        if (Enemy* w = wielderRef.Get()) scene->DestroyImmediate(&w->gameObject());
        Frame();
    }
}

// A swing leaves a trail behind the tip while the edge is live, an arc and not a point, gone
// soon after the edge goes dead.
TEST_F(WeaponsTest, ASwingLeavesATrailOfItsTipThatFadesAfterIt) {
    Enemy* wielder = SpawnEnemy({0, 0, 0}, "Enemies/EnemySword");
    GameObject* sword = wielder->GetComponent<WeaponsHolder>()->Weapon(Type::Sword);
    auto* trail = sword->FindChild("Trail")->GetComponent<BladeTrail>();
    auto* line = trail->gameObject().GetComponent<LineRenderer>();
    ASSERT_NE(trail->edge.Get(), nullptr) << "wired to the blade";
    Frame(3);
    EXPECT_FALSE(line->IsEnabled()) << "no trail at rest";
    wielder->Slash();
    float widest = 0;
    bool shown = false;
    for (int f = 0; f < 30; ++f) {  // the edge is live from 0.2 to 0.45 s
        Frame();
        if (!line->IsEnabled()) continue;
        shown = true;
        const std::vector<Vector3> path = line->WorldPositions();
        widest = std::max(widest, Vector3::Distance(path.front(), path.back()));
    }
    EXPECT_TRUE(shown);
    EXPECT_GT(widest, 0.5f) << "the tip sweeps an arc";
    Seconds(0.3f);
    EXPECT_FALSE(line->IsEnabled()) << "gone after the swing";
    EXPECT_EQ(trail->pointCount(), 0u);
}

}  // namespace
}  // namespace mn
