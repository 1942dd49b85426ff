/*
 * Checks which map a level number gets, how a step ends when something happens in the middle of a
 * jump, and how a map's hide flags reach the controls. Start puts up the real game, and the tests
 * then drive the ResourcesManager directly or enter play with SetState and move time on. The times
 * matter: a jump to a step is over within 2.1 s, and the next step begins one second after the
 * last one ends.
 */
#include "tests/support/GameFixture.h"

#include "core/ResourcesManager.h"
#include "platform/base/Log.h"

namespace mn {
namespace {

using test::GameFixture;

class LevelsTest : public GameFixture {
protected:
    /// The level hides its action control `hidden` and nothing else.
    void ShowOnly(int hidden) {
        Map* m = map();
        m->hideAction1 = hidden == 1;
        m->hideAction2 = hidden == 2;
        m->hideAction3 = hidden == 3;
        m->hideAction4 = hidden == 4;
        m->hideArrows = false;
    }
};

TEST_F(LevelsTest, LevelChoosesItsMapAndLaterLevelsDrawPastTheIgnoredOnes) {
    Start();
    ResourcesManager* res = QLBehaviour::RESOURCESMANAGER.Get();
    const int n = res->numberMaps;
    const int ignored = res->ignoreFirstMapRandom;
    std::vector<std::string> drawn;
    // The maps a random draw may give: with 5 maps and 2 ignored these would be Map2, Map3 and
    // Map4.
    for (int i = ignored; i < n; ++i) drawn.push_back("Map" + std::to_string(i));
    struct Case {
        int level;
        std::vector<std::string> allowed;
    };
    // Up to level n the map is the level less one. Levels n + 1 and n + 40 are both past the
    // catalogue and must draw from the same set.
    const Case cases[] = {{1, {"Map0"}}, {2, {"Map1"}}, {n, {"Map" + std::to_string(n - 1)}}, {n + 1, drawn}, {n + 40, drawn}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        data().SetInt(DataManager::LEVEL, c.level);
        std::set<std::string> seen;
        // One draw is enough for a fixed map. Past n the test wants every allowed map to turn up,
        // and with 60 draws per map an even draw practically never misses one.
        for (int draw = 0; draw < (c.level > n ? 60 * n : 1); ++draw) {
            // Forgets the chosen map. Without this GetMap would return the same one at each turn
            // and the set would hold a single name.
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
    const int n = QLBehaviour::RESOURCESMANAGER->numberMaps;
    auto maps = QLBehaviour::RESOURCESMANAGER->LoadIterator<Map>("Maps/Map");
    EXPECT_EQ(static_cast<int>(maps.size()), n);
    EXPECT_TRUE(log.Contains("[Maps/Map] : " + std::to_string(n) + " Map load !")) << log.Text();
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
    // Time for a win that was already on its way when the last step ended. It must find the game
    // lost and change nothing.
    Seconds(1.5f);
    EXPECT_EQ(game().state(), Game::States::Lose);
}

TEST_F(LevelsTest, HideFlagsReachTheInGameControls) {
    Start();
    // Set before play starts, as the controls take the flags on entering it: no frame runs between
    // SetState and the checks.
    ShowOnly(2);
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
    // The rig that was jumping is replaced, so its jump can no longer run to its end. The step
    // must wake all the same, or the player would stay disabled for good.
    player()->ChangeCharacterSpecial1();
    Frame();
    // The player is enabled again only by the jump's end, enemy by enemy, as each wakes.
    EXPECT_TRUE(player()->IsEnabled()) << "the jump ended with the old rig, and the step woke";
    EXPECT_EQ(map()->actualStep, 0);
}

TEST_F(LevelsTest, HideFlagsAlsoHideTheRigsControls) {
    Start();
    ShowOnly(2);
    game().SetState(Game::States::Playing);
    // The same flags as in the menu test above, but on the action objects that the rig itself
    // carries.
    Character* rig = player()->character();
    ASSERT_TRUE(rig->Action2.Alive());
    EXPECT_FALSE(rig->Action2->activeSelf());
    EXPECT_TRUE(rig->Action1->activeSelf());
}

}  // namespace
}  // namespace mn
