// What the bot reads of a level (edges to walk off, bodies in the laser's way) and the digest
// that replays are compared by, on small scenes of their own.
#include <gtest/gtest.h>

#include <cmath>

#include "autoplay/BotLevelView.h"
#include "autoplay/BotSenses.h"
#include "autoplay/StateDigest.h"
#include "core/QLBehaviour.h"
#include "enemies/Enemy.h"
#include "enemies/Kill.h"
#include "platform/math/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"

namespace mn::test {

namespace {
struct Box {
    Vector3 centre, size;
};

class AutoplaySenses : public ::testing::Test {
protected:
    void SetUp() override {
        SettingsStore::SetCurrent(SettingsStore::InMemory());
        QLBehaviour::ClearRegistry();
        scene = std::make_unique<Scene>();
        level = scene->CreateObject("Level");
    }
    void TearDown() override {
        scene.reset();
        QLBehaviour::ClearRegistry();
    }
    GameObject* AddBox(const Box& b) {
        GameObject* o = scene->CreateObject("Box", level);
        o->transform().SetPosition(b.centre);
        o->transform().SetLocalScale(b.size);
        o->AddComponent<BoxCollider>();
        return o;
    }
    Enemy* AddEnemy(Vector3 at) {
        GameObject* o = scene->CreateObject("Enemy", level);
        o->transform().SetPosition(at);
        return o->AddComponent<Enemy>();
    }

    std::unique_ptr<Scene> scene;
    GameObject* level = nullptr;
};
}  // namespace

// The nearest place to walk off: past the nearest edge, into a pit between two floors rather
// than off the far end, beside a causeway rather than along it; always clear of every box.
TEST_F(AutoplaySenses, NearestDropIsTheClosestPlaceClearOfTheGround) {
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        Vector3 from;
        float distance;  // expected, to the quarter metre it is looked for in
    } cases[] = {
        {"one floor, near its left edge", {{{0, -0.5f, 0}, {14, 1, 20}}}, {-5, 0, 0}, 2.8f},
        {"pit between two floors", {{{0, -0.5f, -5.5f}, {14, 1, 9}}, {{0, -0.5f, 7.5f}, {14, 1, 9}}}, {0, 0, -3}, 2.8f},
        {"causeway over the pit",
         {{{0, -0.5f, -5.5f}, {14, 1, 9}}, {{0, -0.5f, 7.5f}, {14, 1, 9}}, {{0, -0.5f, 1}, {2, 1, 4}}},
         {0.2f, 0, 1},
         1.6f},
        {"a wall is ground too", {{{0, -0.5f, 0}, {14, 1, 20}}, {{-7.5f, 1, 0}, {1, 2, 20}}}, {-5, 0, 0}, 3.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (level->childCount() > 0) scene->DestroyImmediate(level->GetChild(0));
        for (const Box& b : c.boxes) AddBox(b);
        const std::vector<bot_senses::GroundBox> grounds = bot_senses::Grounds(*level);
        ASSERT_EQ(grounds.size(), c.boxes.size());
        Vector3 at;
        ASSERT_TRUE(bot_senses::NearestDrop(grounds, c.from, 0.8f, at));
        EXPECT_FALSE(bot_senses::OverGround(grounds, at, 0.8f));
        EXPECT_NEAR(Vector3::Distance(bot_senses::Flat(at), bot_senses::Flat(c.from)), c.distance, 0.26f);
    }
}

// Walled in a corridor, the way to an edge leaves by the corridor's end, not through a wall,
// and by the far end when the near one is too close to the view.
TEST_F(AutoplaySenses, TheWayToAnEdgeGoesRoundTheWalls) {
    AddBox({{0, -0.5f, 0}, {14, 1, 30}});
    AddBox({{-1.2f, 1, 6}, {0.4f, 2, 8}});
    AddBox({{1.2f, 1, 6}, {0.4f, 2, 8}});
    const std::vector<bot_senses::GroundBox> grounds = bot_senses::Grounds(*level);
    const Vector3 from(0, 0, 5);
    Vector3 straight;
    ASSERT_TRUE(bot_senses::NearestDrop(grounds, from, 0.8f, straight));
    EXPECT_TRUE(bot_senses::WallBetween(grounds, from, straight));
    struct Case {
        const char* name;
        Vector3 view;
        bool farEnd;
    } cases[] = {{"view far away", {0, 1.5f, -40}, false}, {"view at the near end", {0, 1.5f, -1}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 next;
        float length = 0;
        ASSERT_TRUE(bot_senses::WayToDrop(grounds, from, 0.8f, c.view, 4, next, length));
        EXPECT_GT(length, Vector3::Distance(bot_senses::Flat(straight), bot_senses::Flat(from)));
        EXPECT_LT(std::fabs(next.x), 1.0f);  // along the corridor first
        EXPECT_FALSE(bot_senses::WallBetween(grounds, from, next));
        EXPECT_EQ(next.z > from.z, c.farEnd);
    }
}

TEST_F(AutoplaySenses, AnEnemyPastTheEdgeAndBelowTheFloorIsFalling) {
    AddBox({{0, -0.5f, 0}, {10, 1, 10}});
    const std::vector<bot_senses::GroundBox> grounds = bot_senses::Grounds(*level);
    struct Case {
        Vector3 at;
        bool falling;
    } cases[] = {{{0, 0, 0}, false}, {{5.2f, 0, 0}, false}, {{6, -0.2f, 0}, false}, {{6, -1, 0}, true}, {{0, -3, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x + c.at.y);
        Enemy* e = AddEnemy(c.at);
        // The enemy's own box is not ground: only the floor counts.
        EXPECT_EQ(bot_senses::IsFalling(*e, grounds), c.falling);
        scene->DestroyImmediate(&e->gameObject());
    }
}

// The laser's way to an enemy is blocked by the first body standing across it, not by one
// beside it, below it or the enemy aimed at.
TEST_F(AutoplaySenses, BlockerIsTheFirstBodyAcrossTheLaser) {
    Enemy* target = AddEnemy({0, 0, 10});
    Enemy* across = AddEnemy({0.3f, 0, 6});
    Enemy* nearer = AddEnemy({-0.2f, 0, 3});
    Enemy* beside = AddEnemy({2, 0, 5});
    const Vector3 eye(0, 1.5f, 0), look(0, 1.5f, 10);
    std::vector<Enemy*> all{target, across, nearer, beside};
    EXPECT_EQ(bot_senses::Blocker(eye, look, all, target), nearer);
    all = {target, across, beside};
    EXPECT_EQ(bot_senses::Blocker(eye, look, all, target), across);
    all = {target, beside};
    EXPECT_EQ(bot_senses::Blocker(eye, look, all, target), nullptr);
    // High over a body's head.
    all = {target, across};
    EXPECT_EQ(bot_senses::Blocker({0, 3, 0}, {0, 3, 10}, all, target), nullptr);
}

// ---- digest --------------------------------------------------------------------------------------

TEST(AutoplayDigest, ChangesWithEveryObjectMovedRenamedHiddenOrAdded) {
    auto build = [](Scene& s) {
        GameObject* a = s.CreateObject("A");
        a->transform().SetPosition({1, 2, 3});
        GameObject* b = s.CreateObject("B", a);
        b->transform().SetLocalPosition({0, 1, 0});
        return b;
    };
    Scene first;
    build(first);
    const uint64_t base = StateDigest(first);
    {
        Scene same;
        build(same);
        EXPECT_EQ(StateDigest(same), base);
    }
    struct Case {
        const char* name;
        void (*change)(GameObject& b);
        bool differs;
    } cases[] = {
        {"moved a centimetre", [](GameObject& b) { b.transform().SetLocalPosition({0.01f, 1, 0}); }, true},
        {"moved a tenth of a millimetre", [](GameObject& b) { b.transform().SetLocalPosition({0.0001f, 1, 0}); }, false},
        {"renamed", [](GameObject& b) { b.name = "C"; }, true},
        {"switched off", [](GameObject& b) { b.SetActive(false); }, true},
        {"a child added", [](GameObject& b) { b.scene()->CreateObject("D", &b); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        c.change(*build(s));
        EXPECT_EQ(StateDigest(s) != base, c.differs);
    }
    EXPECT_EQ(DigestHex(0x1234abcdull), "000000001234abcd");
}

// The ground map answers "is there ground under p" as a look at every box would, for points
// on, beside and far from a scatter of boxes, at margins the map covers and wider ones.
TEST_F(AutoplaySenses, GroundMapAnswersAsEveryBoxWould) {
    Random::Seed(3);
    std::vector<bot_senses::GroundBox> boxes;
    for (int i = 0; i < 40; ++i) {
        const Vector3 c(Random::Range(-30.0f, 30.0f), Random::Range(-1.0f, 2.0f), Random::Range(-30.0f, 30.0f));
        const Vector3 h(Random::Range(0.2f, 6.0f), Random::Range(0.2f, 1.0f), Random::Range(0.2f, 6.0f));
        boxes.push_back({c - h, c + h});
    }
    const bot_senses::GroundMap map(boxes);
    for (float margin : {0.0f, 0.45f, 0.8f, 1.0f, 2.5f}) {
        SCOPED_TRACE(margin);
        int differ = 0;
        for (int i = 0; i < 20000; ++i) {
            const Vector3 p(Random::Range(-45.0f, 45.0f), 0, Random::Range(-45.0f, 45.0f));
            const bool every = std::any_of(boxes.begin(), boxes.end(), [&](const auto& g) { return g.ContainsXZ(p, margin); });
            differ += map.Over(p, margin) != every;
        }
        EXPECT_EQ(differ, 0);
    }
    EXPECT_FALSE(bot_senses::GroundMap().Over({0, 0, 0}, 0.5f));
}

// The nearest drop skips the steps that lie well inside a box; it finds the very place that
// looking at every step finds, from places near edges, corners and gaps.
TEST_F(AutoplaySenses, NearestDropSkipsNothingThatMatters) {
    const std::vector<bot_senses::GroundBox> boxes = {
        {{-7, -1, -5}, {7, 0, 5}}, {{-1.5f, -1, 5}, {1.5f, 0, 10}}, {{-7, -1, 10}, {7, 0, 24}}, {{6.9f, 0, -5}, {7.3f, 2, 24}}};
    const bot_senses::GroundMap map(boxes);
    auto everyStep = [&](Vector3 from, float clearance, Vector3& at) {
        bool found = false;
        float best = 41;
        for (int i = 0; i < 24; ++i) {
            const float a = 2 * 3.14159265f * static_cast<float>(i) / 24;
            const Vector3 d(std::sin(a), 0, std::cos(a));
            for (float r = 0.25f; r < best && r <= 40; r += 0.25f) {
                const Vector3 p = from + d * r;
                if (std::any_of(boxes.begin(), boxes.end(), [&](const auto& g) { return g.ContainsXZ(p, clearance); }))
                    continue;
                best = r;
                at = p;
                found = true;
                break;
            }
        }
        return found;
    };
    Random::Seed(11);
    for (int i = 0; i < 400; ++i) {
        const Vector3 from(Random::Range(-8.0f, 8.0f), 0, Random::Range(-6.0f, 25.0f));
        const float clearance = i % 2 ? 0.8f : 0.4f;
        Vector3 a, b;
        const bool fa = bot_senses::NearestDrop(map, from, clearance, a), fb = everyStep(from, clearance, b);
        ASSERT_EQ(fa, fb) << from.x << "," << from.z;
        if (fa) {
            EXPECT_EQ(a, b) << from.x << "," << from.z;
        }
    }
}

// The bot's view of the level is read once and kept: it answers as reading the level afresh
// would, after boxes move, switch off, come and go, and a kill zone is added; and it reads the
// hierarchy again only when the scene's make-up changed, not when things only move.
TEST_F(AutoplaySenses, TheLevelViewAnswersAsAFreshReadingAndReadsOnlyOnChange) {
    GameObject* floor = AddBox({{0, -0.5f, 0}, {14, 1, 20}});
    GameObject* deck = AddBox({{10, -0.5f, 0}, {3, 1, 3}});
    deck->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* lava = scene->CreateObject("Lava", level);
    lava->transform().SetPosition({0, 0, 12});
    lava->transform().SetLocalScale({4, 0.2f, 4});
    lava->AddComponent<BoxCollider>()->SetTrigger(true);
    lava->AddComponent<Kill>();
    AddEnemy({0, 0, 3});
    bot_senses::LevelView view;
    auto same = [&](const char* what) {
        SCOPED_TRACE(what);
        view.Refresh(*level);
        EXPECT_EQ(view.grounds().boxes(), bot_senses::Grounds(*level));
        for (float feet : {0.0f, 5.0f}) EXPECT_EQ(view.KillZones(feet), bot_senses::KillZones(*level, feet));
        EXPECT_EQ(view.Pickups(), bot_senses::Pickups(*level));
        EXPECT_EQ(view.Explosives(), bot_senses::Explosives(*level));
    };
    same("first look");
    const int first = view.readings();
    deck->transform().SetPosition({10, -0.5f, 4});
    same("the deck moved");
    floor->GetComponent<BoxCollider>()->SetEnabled(false);
    same("the floor's box switched off");
    floor->GetComponent<BoxCollider>()->SetEnabled(true);
    deck->GetComponent<Rigidbody>()->SetKinematic(false);
    same("the deck falls loose");
    EXPECT_EQ(view.readings(), first) << "moves and flags need no new reading";
    deck->SetActive(false);
    same("the deck switched off");
    AddBox({{0, 1, 8}, {14, 2, 0.5f}});
    same("a wall added");
    scene->Destroy(floor);
    same("the floor going away");
    scene->RunFrame(1.0f / 60);
    same("the floor gone");
    lava->transform().SetParent(nullptr);
    same("the lava taken out of the level");
    EXPECT_GT(view.readings(), first);
}

}  // namespace mn::test
