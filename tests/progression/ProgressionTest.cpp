/*
 * Wins levels in a running scene and checks what the progress gives: the unlock or win screen, the
 * gamepad level, the fill of the gamepad tiles and the special gamepads. Wins are forced through
 * SetState and Win instead of being played out, then 1.1 seconds pass before Next is clicked,
 * which leads back to Home. Tests that begin from stored progress write it to the settings before
 * Start, so that the game comes up with it.
 */
#include "tests/support/GameFixture.h"

#include "progression/Menus.h"
#include "progression/UnlockManager.h"
#include "services/QLManager.h"

namespace mn {
namespace {

using test::GameFixture;

class ProgressionTest : public GameFixture {
protected:
    // Looks the component up anew on each call and dereferences it at once, so the scene must
    // already hold the object.
    UnlockManager& unlocks() { return *scene->Find("Main/UnlockManager")->GetComponent<UnlockManager>(); }
    MenuGamepad& gamepads() { return *scene->Find("Main/Canvas/MenuGamepad")->GetComponent<MenuGamepad>(); }
    /// Wins the level being played and leaves the win or unlock screen as a person would.
    void WinAndContinue() {
        game().SetState(Game::States::Playing);
        game().Win();
        Seconds(1.1f);
        // Win leaves one of two screens open, and their Next buttons have different paths. The
        // choice is made by asking whether the unlock screen is active.
        const char* next = scene->Find("Main/Canvas/MenuUnlock")->activeSelf() ? "Main/Canvas/MenuUnlock/Next"
                                                                                 : "Main/Canvas/MenuWin/Next";
        Click(next);
        Frame();
    }
};

TEST_F(ProgressionTest, TableOfWinsGivesTheUnlockScreenAndTheGamepadLevel) {
    Start();
    // One round of the loop: the level being won, the screen it should open, the index of the
    // unlock entry being worked towards, and the gamepad level once Next has been clicked.
    struct Row {
        int won;
        bool unlockScreen;
        int current;
        int gamepadLevelAfter;
    };
    // Table {unlock level 3 -> gamepad 2, unlock level 7 -> gamepad 3}.
    const Row rows[] = {{1, true, 0, 1}, {2, true, 0, 1}, {3, true, 0, 2}, {4, true, 1, 2},
                        {5, true, 1, 2}, {6, true, 1, 2}, {7, true, 1, 3}, {8, false, 1, 3}};
    // The rounds build on each other in one game, so the order of the rows counts. Winning level 3
    // still shows entry 0 and raises the gamepad level to 2; level 4 then works towards entry 1.
    // Level 8 lies past the last entry, so the plain win screen opens and the index stays at 1.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.won);
        // Fatal, because a level out of step with the table would make the remaining rows
        // meaningless.
        ASSERT_EQ(data().GetLevel(), r.won);
        game().SetState(Game::States::Playing);
        game().Win();
        EXPECT_EQ(scene->Find("Main/Canvas/MenuUnlock")->activeSelf(), r.unlockScreen);
        EXPECT_EQ(scene->Find("Main/Canvas/MenuWin")->activeSelf(), !r.unlockScreen);
        EXPECT_EQ(unlocks().current(), r.current);
        Seconds(1.1f);
        Click(r.unlockScreen ? "Main/Canvas/MenuUnlock/Next" : "Main/Canvas/MenuWin/Next");
        EXPECT_EQ(data().GetGamepadLevel(), r.gamepadLevelAfter);
        EXPECT_EQ(game().state(), Game::States::Home);
        Frame();
    }
}

TEST_F(ProgressionTest, UnlockingTwiceChangesNothing) {
    SettingsStore::Current().SetInt("LEVEL1", 4);
    SettingsStore::Current().SetInt("GAMEPADLEVEL1", 2);
    Start();
    // A stored level of 4 means level 3 is the last one won, and the entry for level 3 grants
    // gamepad 2. As that is already stored, the call must leave the number at 2.
    unlocks().UnlockGamepadLevel();  // level 3 just won, gamepad 2 already held
    EXPECT_EQ(data().GetGamepadLevel(), 2);
}

TEST_F(ProgressionTest, TheTableIsSortedStablyBeforeUse) {
    Start();
    UnlockManager& um = unlocks();
    // Entries a and b share level 3, so a stable sort has to keep a before b, while c with level 7
    // moves from first to last.
    um.buttons = {{"c", 7, false, false, 3}, {"a", 3, false, false, 2}, {"b", 3, false, false, 9}};
    // A fresh manager sorts on first use.
    GameObject* o = scene->CreateObject("Extra");
    // The object stays inactive while its table is filled, so the entries are in place before the
    // component is activated and the frame runs.
    o->SetActive(false);
    auto* fresh = o->AddComponent<UnlockManager>();
    fresh->buttons = um.buttons;
    o->SetActive(true);
    Frame();
    // Fatal, because the lines below index three entries.
    ASSERT_EQ(fresh->buttons.size(), 3u);
    EXPECT_EQ(fresh->buttons[0].sButton, "a");
    EXPECT_EQ(fresh->buttons[1].sButton, "b");
    EXPECT_EQ(fresh->buttons[2].sButton, "c");
}

TEST_F(ProgressionTest, GamepadTilesFollowTheProgress) {
    Start();
    // Collects the fill of each tile's icon in tile order, so one comparison covers the whole row.
    auto fills = [&] {
        std::vector<float> out;
        for (auto& t : gamepads()._gamepads) out.push_back(t->icon->fillAmount());
        return out;
    };
    auto locked = [&](int i) { return gamepads()._gamepads[i]->lockIcon->IsEnabled(); };
    // Fresh install: tile 1 earned, tile 2 in progress from nothing, tile 3 locked.
    Seconds(1.1f);
    EXPECT_EQ(fills(), (std::vector<float>{1, 0, 0}));
    EXPECT_FALSE(locked(0));
    EXPECT_FALSE(locked(1));
    EXPECT_TRUE(locked(2));
    WinAndContinue();  // level 1
    WinAndContinue();  // level 2: tile 2 goes from 1/3 to 2/3
    // Read soon after the return to Home, while the fill is still close to its old value; the
    // tolerance of 0.05 allows for a first bit of movement. After a further 1.1 seconds it must
    // have settled at two wins out of three.
    EXPECT_NEAR(fills()[1], 1.f / 3, 0.05f);
    Seconds(1.1f);
    EXPECT_NEAR(fills()[1], 2.f / 3, 1e-3f);
    WinAndContinue();  // level 3 earns gamepad 2; tile 3's progress computes to 1 and shows empty
    Seconds(1.1f);
    EXPECT_EQ(data().GetGamepadLevel(), 2);
    EXPECT_EQ(fills()[1], 1.f);
    EXPECT_EQ(fills()[2], 0.f);
    EXPECT_FALSE(locked(2));
}

TEST_F(ProgressionTest, SpecialGamepadNeedsAWatchedAdvertisementOnceUnlessInTheTestGroup) {
    services->config().ads = AdsMode::Simulated;
    // An interval of zero keeps the time since an earlier interstitial from holding one back.
    services->config().interstitialInterval = 0;
    Start();
    QLManager& ql = *QLManager::instance;
    Click("Main/Canvas/MenuGamepad/Special1");
    ASSERT_TRUE(ql.adsManager.IsVisible());
    // Closing early and skipping to the end differ in the reward: the first leaves the stored
    // unlock at 0, the second sets it to 1.
    ql.adsManager.Close();  // closed early: nothing
    EXPECT_EQ(data().GetGamepadUnlock("Special1"), 0);
    Click("Main/Canvas/MenuGamepad/Special1");
    ql.adsManager.SkipToEnd();
    Frame();
    EXPECT_EQ(data().GetGamepadUnlock("Special1"), 1);
    EXPECT_FALSE(scene->Find("Main/Canvas/MenuGamepad")->activeSelf()) << "choosing hides the screen";

    // Shown again: the unlocked gamepad switches at once, without its badge.
    gamepads().Display();
    EXPECT_FALSE(scene->Find("Main/Canvas/MenuGamepad/Special1/Badge")->activeSelf());
    Click("Main/Canvas/MenuGamepad/Special1");
    EXPECT_FALSE(ql.adsManager.IsVisible());

    // In the test group every tap needs an advertisement, whatever is stored.
    services->config().abGroups = {"NoPermanentUnlock"};
    // The stored unlock is still 1 at this point, so the advertisement that follows the tap comes
    // from the group setting and not from a missing unlock.
    gamepads().Display();
    Click("Main/Canvas/MenuGamepad/Special1");
    EXPECT_TRUE(ql.adsManager.IsVisible());
}


// Tables a designer may get wrong: the unlock screen must still offer its Next button.
TEST_F(ProgressionTest, TheUnlockScreenAlwaysOffersAWayOn) {
    // A label for the trace, the unlock table to install, and whether the screen loses its
    // reference to the picture.
    struct Case {
        const char* what;
        std::vector<UnlockManager::Data> table;
        bool dropPicture;
    };
    const Case cases[] = {
        {"no picture to fill", {{"a", 3, false, false, 2}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh scene by running the fixture's own steps by hand. The first
        // TearDown undoes the SetUp made by GoogleTest, and GoogleTest's final TearDown matches
        // the last SetUp made here.
        TearDown();
        SetUp();
        // Level 2 lies below the entry's level 3, so this win counts towards an unlock and opens
        // the unlock screen.
        SettingsStore::Current().SetInt("LEVEL1", 2);
        Start();
        unlocks().buttons = c.table;
        // Clears the reference and not the picture's object, as if the field had never been
        // assigned.
        if (c.dropPicture) scene->Find("Main/Canvas/MenuUnlock")->GetComponent<MenuUnlock>()->iUnlock.Reset();
        game().SetState(Game::States::Playing);
        game().Win();
        ASSERT_TRUE(scene->Find("Main/Canvas/MenuUnlock")->activeSelf());
        Seconds(1.1f);
        EXPECT_TRUE(scene->Find("Main/Canvas/MenuUnlock/Next")->activeInHierarchy());
        Click("Main/Canvas/MenuUnlock/Next");
        EXPECT_EQ(game().state(), Game::States::Home);
    }
}


// Stored numbers are outside input: a level edited to INT32_MAX plays and wins without
// wrapping round into negative levels.
TEST_F(ProgressionTest, StoredLevelsAreReadWithinBoundsAndNeverOverflow) {
    for (const int stored : {INT32_MAX, INT32_MIN, -5, 0}) {
        SCOPED_TRACE(stored);
        TearDown();
        SetUp();
        SettingsStore::Current().SetInt("LEVEL1", stored);
        SettingsStore::Current().SetInt("GAMEPADLEVEL1", stored);
        Start();
        // Positive INT32_MAX is brought down to MAX_LEVEL, while 0, -5 and INT32_MIN fall back to
        // DEFAULT_LEVEL.
        const int expected = stored > 0 ? DataManager::MAX_LEVEL : DataManager::DEFAULT_LEVEL;
        EXPECT_EQ(data().GetLevel(), expected);
        EXPECT_GE(data().GetGamepadLevel(), 1);
        ASSERT_NE(map(), nullptr);
        WinAndContinue();
        // A win adds one level but stops at the top: from MAX_LEVEL the level stays MAX_LEVEL, and
        // from DEFAULT_LEVEL it becomes the next one.
        EXPECT_EQ(data().GetLevel(), std::min(expected + 1, DataManager::MAX_LEVEL));
        EXPECT_EQ(game().state(), Game::States::Home);
        ASSERT_NE(map(), nullptr) << "a map is chosen for any stored level";
    }
}

}  // namespace
}  // namespace mn
