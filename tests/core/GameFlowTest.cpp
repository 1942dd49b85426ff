/*
 * Plays whole games through the real menus and checks the path between the states Home, Playing,
 * Win and Lose. The fixture's Start builds the game, a click or SetState begins play, and the
 * tests then step time forward and look at the map, the player, the menus, the sounds and the
 * stored level. A test that needs another level must write LEVEL1 before Start, because the map is
 * chosen during start-up. The last test starts from a copy of the assets in which no map can be
 * built.
 */
#include "tests/support/GameFixture.h"

#include <filesystem>
#include <fstream>

#include "core/ResourcesManager.h"
#include "platform/base/Log.h"

#include "progression/Menus.h"
#include "progression/UnlockManager.h"
#include "services/QLManager.h"

namespace mn {
namespace {

using test::GameFixture;

class GameFlowTest : public GameFixture {
protected:
    std::vector<Game::States> states;
    // Takes note of the changes from this call on. The tests call it after Start, so the lists
    // they compare hold nothing of the start-up.
    void Record() {
        game().onStateChange.AddListener([this](Game::States s) { states.push_back(s); });
    }
    bool Shown(const char* path) { return scene->Find(path)->activeInHierarchy(); }
};

TEST_F(GameFlowTest, StartUpOpensHomeWithTheLevelOfTheStoredNumber) {
    Start();
    EXPECT_EQ(game().state(), Game::States::Home);
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(map()->gameObject().name, "Map0");
    EXPECT_EQ(map()->gameObject().parent(), &game().gameObject());
    EXPECT_EQ(map()->actualStep, -1);
    EXPECT_TRUE(Shown("Main/Canvas/MenuHome"));
    EXPECT_TRUE(Shown("Main/Canvas/MenuGamepad"));
    EXPECT_FALSE(Shown("Main/Canvas/MenuGame"));
    // The pointer must be tested before the position check below goes through it.
    ASSERT_NE(player()->character(), nullptr) << "the map's load binds a rig";
    // The rig waits in front of step 0.
    const Vector3 expected = map()->steps[0]->transform().position() + Vector3(0, 1.5f, 1);
    EXPECT_NEAR(Vector3::Distance(player()->character()->transform().position(), expected), 0, 1e-4f);
}

TEST_F(GameFlowTest, PlayRunsTheStepsThenWinsAndAdvancesTheStoredLevel) {
    Start();
    Record();
    Click("Main/Canvas/MenuHome/Play");
    EXPECT_EQ(game().state(), Game::States::Playing) << "no advertisement: the same frame";
    EXPECT_TRUE(Shown("Main/Canvas/MenuGame"));
    EXPECT_FALSE(player()->IsEnabled()) << "disabled during the jump to step 0";
    // Long enough for the jump to step 0 to end, which is what enables the player again.
    Seconds(2.1f);
    EXPECT_TRUE(player()->IsEnabled());
    EXPECT_EQ(map()->actualStep, 0);

    ClearStep();
    Frame();
    EXPECT_EQ(map()->actualStep, 1) << "the step ends as its last enemy goes";
    // The pause between steps is one second. At 0.9 s the player is still enabled, and 0.2 s more
    // passes the mark, so the jump to the next step has disabled the player.
    Seconds(0.9f);
    EXPECT_TRUE(player()->IsEnabled()) << "the next step starts one second later";
    Seconds(0.2f);
    EXPECT_FALSE(player()->IsEnabled());

    WinByClearing();
    EXPECT_EQ(game().state(), Game::States::Win);
    EXPECT_EQ(data().GetLevel(), 2);
    EXPECT_TRUE(Shown("Main/Canvas/MenuUnlock")) << "a gamepad is still to earn at level 3";
    EXPECT_EQ(services->audio().Count("Win"), 1);
    EXPECT_EQ(states, (std::vector<Game::States>{Game::States::Playing, Game::States::Win}));
}

// Every enemy of a later step gone before play (struck down behind the home screen): that step
// ends as soon as the view lands on it, instead of waiting for enemies that are no more.
TEST_F(GameFlowTest, AStepWhoseEnemiesWentBeforePlayEndsWhenReached) {
    Start();
    ASSERT_GE(map()->steps.size(), 2u);
    for (const auto& e : map()->steps[1]->enemies)
        if (e.Alive()) scene->Destroy(&e->gameObject());
    // Lets the destruction take effect before Play, so that step 1 is already empty when the game
    // begins.
    Frame();
    Click("Main/Canvas/MenuHome/Play");
    Seconds(2.1f);
    ASSERT_EQ(map()->actualStep, 0);
    ClearStep();
    // Covers the one-second pause after step 0 and the jump to step 1, with time left for step 1
    // to end by itself and hand over to step 2.
    Seconds(4);
    EXPECT_GE(map()->actualStep, 2) << "step 1 ended on arrival";
}

TEST_F(GameFlowTest, WinListenersStillReadTheLevelJustWon) {
    Start();
    // Both start at 0, a level the game never stores, so a listener that was not called would fail
    // the checks too. The stored number may rise only after both events: each listener reads 1,
    // and the level is 2 once Win returns.
    int levelSeenOnState = 0, levelSeenBeforeWin = 0;
    game().onStateChange.AddListener([&](Game::States s) {
        if (s == Game::States::Win) levelSeenOnState = data().GetLevel();
    });
    game().OnBeforeWin.AddListener([&] { levelSeenBeforeWin = data().GetLevel(); });
    game().SetState(Game::States::Playing);
    game().Win();
    EXPECT_EQ(levelSeenOnState, 1);
    EXPECT_EQ(levelSeenBeforeWin, 1);
    EXPECT_EQ(data().GetLevel(), 2);
}

TEST_F(GameFlowTest, LoseOnlyFromPlayingAndOnce) {
    Start();
    Record();
    game().Lose();
    EXPECT_EQ(game().state(), Game::States::Home) << "Lose outside play is ignored";
    game().SetState(Game::States::Playing);
    game().Lose();
    // The second Lose and the Win find the game no longer playing. They must add no state, no
    // sound and no level, hence the two entries and the single Lose sound below.
    game().Lose();
    game().Win();
    EXPECT_EQ(game().state(), Game::States::Lose);
    EXPECT_EQ(states, (std::vector<Game::States>{Game::States::Playing, Game::States::Lose}));
    EXPECT_EQ(services->audio().Count("Lose"), 1);
    EXPECT_EQ(data().GetLevel(), 1);
}

TEST_F(GameFlowTest, BackDuringPlayRebuildsTheSameMapWithoutFinishing) {
    SettingsStore::Current().SetInt("LEVEL1", 5);  // past the last map: drawn at random
    Start();
    const std::string first = map()->gameObject().name;
    // A weak handle, not a pointer: it can still be asked whether the map is alive after it has
    // been destroyed.
    Ref<Map> old(map());
    game().SetState(Game::States::Playing);
    Frame();  // the in-game screen wires its buttons on its first frame
    Click("Main/Canvas/MenuGame/Back");
    EXPECT_EQ(game().state(), Game::States::Home);
    Frame();
    EXPECT_FALSE(old.Alive());
    // The draw is not repeated on the way back. Only a win clears the chosen map, so the rebuilt
    // one is the same even where the level picks at random.
    EXPECT_EQ(map()->gameObject().name, first);
    EXPECT_EQ(data().GetLevel(), 5);
}

TEST_F(GameFlowTest, UnlockScreenNextGrantsTheGamepadAndGoesHome) {
    // Winning level 3 fills the bar from two thirds to the whole, which earns the gamepad. The
    // stored level becomes 4, and as the maps count from 0, level 4 is Map3.
    SettingsStore::Current().SetInt("LEVEL1", 3);
    Start();
    game().SetState(Game::States::Playing);
    game().Win();
    auto* unlock = scene->Find("Main/Canvas/MenuUnlock")->GetComponent<MenuUnlock>();
    ASSERT_TRUE(unlock->gameObject().activeSelf());
    EXPECT_FALSE(unlock->bNext->gameObject().activeSelf());
    EXPECT_NEAR(unlock->iUnlock->fillAmount(), 2.f / 3, 1e-4f);
    // Two thirds is 66.67 per cent and the text shows 66: the fraction is cut, not rounded.
    EXPECT_EQ(unlock->tPercent->text, "66%");
    // The bar fills over about a second, and Next stays hidden until it is full.
    Seconds(1.1f);
    EXPECT_EQ(unlock->tPercent->text, "100%");
    EXPECT_TRUE(unlock->bNext->gameObject().activeSelf());
    Click("Main/Canvas/MenuUnlock/Next");
    EXPECT_EQ(data().GetGamepadLevel(), 2);
    EXPECT_EQ(game().state(), Game::States::Home);
    EXPECT_EQ(map()->gameObject().name, "Map3") << "level 4 plays the fourth map";
}

class GameFlowNoMapTest : public test::GameFixture {};

// The number of maps the shipped catalogue names, read from the main scene's text.
int ShippedMapCount() {
    // A file that cannot be opened gives an empty text, so it ends in 0 just as a missing key
    // does. The caller asserts that the count is above 0, or it would break no map at all. atoi
    // skips the blanks after the colon and stops at the first character that is no digit.
    std::ifstream in(std::string(MARIONETTE_SOURCE_ASSETS) + "/Scenes/Main.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find("\"numberMaps\"");
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + text.find(':', at) + 1);
}

// When no map builds, the player is never left in a level with nothing in it: the home screen
// says so and Play does not start a game.
TEST_F(GameFlowNoMapTest, NoMapThatBuildsKeepsTheHomeScreenWithANotice) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on side by side out of each other's folder. Whatever an
    // earlier run with the same id left there is removed first.
    const fs::path root = fs::temp_directory_path() / ("mn-nomap-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Maps");
    // Everything but Maps is linked to the real assets, so the broken maps are the one difference
    // from a normal start.
    for (const auto& entry : fs::directory_iterator(MARIONETTE_SOURCE_ASSETS))
        if (entry.path().filename() != "Maps") fs::create_symlink(entry.path(), root / entry.path().filename());
    // Every map of the catalogue is broken (the count is read from the shipped main scene).
    const int maps = ShippedMapCount();
    ASSERT_GT(maps, 0);
    for (int i = 0; i < maps; ++i)
        std::ofstream(root / "Maps" / ("Map" + std::to_string(i) + ".json")) << "{\"components\": [{\"type\": \"Nope\"}]}";
    // Both the root and the log capture must be in place before Start, which loads the maps and
    // reports the broken ones.
    Resources::SetRoot(root.string());
    LogCapture log;
    Start();
    EXPECT_EQ(map(), nullptr);
    game().SetState(Game::States::Playing);
    Frame();
    EXPECT_EQ(game().state(), Game::States::Home);
    GameObject* notice = scene->Find("Main/Canvas/MenuHome/Notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->activeInHierarchy());
    EXPECT_NE(notice->GetComponent<Text>()->text.find("No level can be played"), std::string::npos);
    EXPECT_EQ(log.Count("Map0.json: /components/0/type: unknown component type 'Nope'"), 1) << log.Text();
    ASSERT_NE(QLBehaviour::RESOURCESMANAGER.Get(), nullptr);
    // Level 1 asks for Map0 alone, yet every map is listed as broken: the search goes through the
    // whole catalogue before it gives up.
    EXPECT_EQ(QLBehaviour::RESOURCESMANAGER->brokenMaps().size(), size_t(maps));
    // Called by hand so that the game is gone before its asset folder is. The test framework calls
    // TearDown once more after the body, so it has to bear a second call.
    TearDown();
    Resources::SetRoot(MARIONETTE_SOURCE_ASSETS);
    fs::remove_all(root);
}

}  // namespace
}  // namespace mn
