#include "tests/support/GameFixture.h"

#include "core/ResourcesManager.h"
#include "platform/base/Log.h"

namespace mn {
namespace {

using test::GameFixture;

class LevelsTest : public GameFixture {};

TEST_F(LevelsTest, LevelChoosesItsMapAndLaterLevelsDrawPastTheIgnoredOnes) {
    Start();
    ResourcesManager* res = QLBehaviour::RESOURCESMANAGER.Get();
    struct Case {
        int level;
        std::vector<std::string> allowed;
    };
    const Case cases[] = {{1, {"Map0"}}, {2, {"Map1"}}, {3, {"Map2"}}, {4, {"Map1", "Map2"}}, {40, {"Map1", "Map2"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        data().SetInt(DataManager::LEVEL, c.level);
        std::set<std::string> seen;
        for (int draw = 0; draw < (c.level > 3 ? 40 : 1); ++draw) {
            res->SetMapLast(nullptr);
            Map* m = res->GetMap();
            ASSERT_NE(m, nullptr);
            seen.insert(m->gameObject().name);
            EXPECT_EQ(res->GetMap(), m) << "kept until a win clears it";
        }
        EXPECT_EQ(seen, std::set<std::string>(c.allowed.begin(), c.allowed.end()));
    }
}

TEST_F(LevelsTest, LoadIteratorCountsUntilTheFirstGap) {
    Start();
    LogCapture log;
    auto maps = QLBehaviour::RESOURCESMANAGER->LoadIterator<Map>("Maps/Map");
    EXPECT_EQ(maps.size(), 3u);
    EXPECT_TRUE(log.Contains("[Maps/Map] : 3 Map load !")) << log.Text();
    bool ok = true;
    QLBehaviour::RESOURCESMANAGER->LoadJson<nlohmann::json>("Nowhere", &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.Contains("[ JSON: Nowhere not found !"));
}

TEST_F(LevelsTest, AnEnemyKilledDuringTheJumpEndsTheStepAtOnce) {
    Start();
    game().SetState(Game::States::Playing);
    Frame();
    ClearStep();  // still jumping
    Frame();
    EXPECT_EQ(map()->actualStep, 1);
    Seconds(2.5f);  // the old jump completes; the next step began 1 s after the end
    EXPECT_EQ(map()->actualStep, 1);
    EXPECT_EQ(game().state(), Game::States::Playing);
}

TEST_F(LevelsTest, NoWinOutsidePlayAfterTheLastStep) {
    Start();
    game().SetState(Game::States::Playing);
    Seconds(2.1f);
    ClearStep();
    Frame();
    Seconds(2.5f);
    ClearStep();  // the last step
    Frame();
    game().SetState(Game::States::Playing);
    game().Lose();
    Seconds(1.5f);
    EXPECT_EQ(game().state(), Game::States::Lose);
}

TEST_F(LevelsTest, HideFlagsReachTheInGameControls) {
    Start();
    map()->hideAction2 = true;
    game().SetState(Game::States::Playing);
    EXPECT_FALSE(scene->Find("Main/Canvas/MenuGame/Controls/Action2")->activeSelf());
    EXPECT_TRUE(scene->Find("Main/Canvas/MenuGame/Controls/Action1")->activeSelf());
}

}  // namespace
}  // namespace mn

namespace mn {
namespace {

TEST_F(LevelsTest, SwitchingGamepadDuringTheJumpStillWakesTheStep) {
    Start();
    game().SetState(Game::States::Playing);
    Seconds(0.5f);  // mid-jump
    player()->ChangeCharacterSpecial1();
    Frame();
    // The player is enabled again only by the jump's end, enemy by enemy, as each wakes.
    EXPECT_TRUE(player()->IsEnabled()) << "the jump ended with the old rig, and the step woke";
    EXPECT_EQ(map()->actualStep, 0);
}

TEST_F(LevelsTest, HideFlagsAlsoHideTheRigsControls) {
    Start();
    map()->hideAction2 = true;
    game().SetState(Game::States::Playing);
    Character* rig = player()->character();
    ASSERT_TRUE(rig->Action2.Alive());
    EXPECT_FALSE(rig->Action2->activeSelf());
    EXPECT_TRUE(rig->Action1->activeSelf());
}

}  // namespace
}  // namespace mn
