// What the bot reads of a level (edges to walk off, bodies in the laser's way) and the digest
// that replays are compared by, on small scenes of their own.
#include <gtest/gtest.h>

#include <cmath>

#include "autoplay/BotSenses.h"
#include "autoplay/StateDigest.h"
#include "core/QLBehaviour.h"
#include "enemies/Enemy.h"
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
    void AddBox(const Box& b) {
        GameObject* o = scene->CreateObject("Box", level);
        o->transform().SetPosition(b.centre);
        o->transform().SetLocalScale(b.size);
        o->AddComponent<BoxCollider>();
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

}  // namespace mn::test
