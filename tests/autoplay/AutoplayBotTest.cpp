// The bot playing the shipped levels, and the way it plays: the drag that aims, the arrows in
// the held enemy's own axes, the fingers on the buttons, and its bookkeeping of the levels.
#include "tests/autoplay/AutoplayFixture.h"

#include <algorithm>
#include <map>
#include <set>

#include "bonuses/BonusModule.h"
#include "bonuses/SpikeBall.h"
#include "core/Step.h"
#include "enemies/Kill.h"
#include "platform/physics/BoxCollider.h"
#include "platform/settings/SettingsStore.h"
#include "platform/animation/LookAtConstraint.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"

namespace mn::test {

using AutoplayPlay = AutoplayFixture;

// From a fresh install the bot wins the twenty levels in a row, each within the minute it is
// allowed, both when it declines the bonus offers and when it takes them; between the two it
// uses every mechanism the game has in one level or another (with a bonus on, many a level is
// won by the bonus before any lever is needed).
TEST_F(AutoplayPlay, WinsEveryLevelInARowUsingEveryMechanism) {
    constexpr int LEVELS = 20;
    std::set<std::string> used;
    for (const bool takeBonuses : {false, true}) {
        SCOPED_TRACE(takeBonuses ? "bonuses taken" : "bonuses declined");
        TearDown();
        SetUp();
        // Special gamepads (and bonuses) are had for a watched advertisement, as in the game.
        services->config().ads = AdsMode::Simulated;
        Start();
        AutoplayBot& bot = scene->Service<AutoplayBot>();
        AutoplaySettings settings;
        settings.levels = LEVELS;
        settings.takeBonuses = takeBonuses;
        bot.Start(settings);
        for (int f = 0; f < LEVELS * 90 * 60 && !bot.finished(); ++f) Frame();
        ASSERT_TRUE(bot.finished());
        ASSERT_EQ(bot.results().size(), size_t(LEVELS));
        for (int i = 0; i < LEVELS; ++i) {
            const LevelResult& r = bot.results()[size_t(i)];
            SCOPED_TRACE(AutoplayBot::Describe(r));
            EXPECT_EQ(r.level, i + 1);
            EXPECT_EQ(r.map, "Map" + std::to_string(i));  // level L plays map L - 1
            EXPECT_TRUE(r.won);
            EXPECT_LT(r.seconds, settings.giveUpAfter);
            EXPECT_GT(r.enemies, 0);
            used.insert(r.used.begin(), r.used.end());
        }
        EXPECT_TRUE(bot.allWon());
        EXPECT_EQ(data().GetLevel(), LEVELS + 1);
        // Done: the bot lifts its fingers and leaves the game alone.
        Frame();
        EXPECT_EQ(input().queuedTouches(), 0u);
        EXPECT_EQ(input().ui().pointerCount(), 0u);
        EXPECT_FALSE(input().pan().isPanning());
    }
    for (const std::string& m : AllMechanisms()) EXPECT_TRUE(used.count(m)) << m << " is used in no level";
    for (const std::string& m : used)
        EXPECT_NE(std::find(AllMechanisms().begin(), AllMechanisms().end(), m), AllMechanisms().end())
            << m << " is missing from the list of mechanisms";
}

// With the laser link on for good the bot wins the first ten levels (the far end of Map3 is
// past the lock's reach: it walks its enemies nearer first); with the spike ball on for good it
// wins them too, turning enemies into balls in every level but the first lesson.
TEST_F(AutoplayPlay, WinsTenLevelsWithTheLaserLinkOrTheSpikeBallOnForGood) {
    constexpr int LEVELS = 10;
    for (const char* key : {"LaserLink", "SpikeBall"}) {
        SCOPED_TRACE(key);
        TearDown();
        SetUp();
        Start();
        BonusModule::UnlockBonus(key, BonusModule::FULLY_UNLOCK);
        AutoplayBot& bot = scene->Service<AutoplayBot>();
        AutoplaySettings settings;
        settings.levels = LEVELS;
        settings.takeBonuses = false;
        bot.Start(settings);
        const auto* spikes = dynamic_cast<const SpikeBall*>(BonusModule::Find("SpikeBall"));
        ASSERT_NE(spikes, nullptr);
        std::set<int> levelsWithBalls;
        for (int f = 0; f < LEVELS * 90 * 60 && !bot.finished(); ++f) {
            Frame();
            if (spikes->ball()) levelsWithBalls.insert(data().GetLevel());
        }
        ASSERT_TRUE(bot.finished());
        for (const LevelResult& r : bot.results()) {
            SCOPED_TRACE(AutoplayBot::Describe(r));
            EXPECT_TRUE(r.won);
            EXPECT_NE(std::find(r.bonuses.begin(), r.bonuses.end(), key), r.bonuses.end());
        }
        if (std::string(key) == "SpikeBall") EXPECT_GE(levelsWithBalls.size(), size_t(LEVELS - 1));
    }
}

// Map13 opens on a corridor that a crusher pounds once a latching button beside its mouth is
// stood on: the bot walks the enemy it holds onto the button, then holds it still while the
// others walk under the crusher on their way to the view.
TEST_F(AutoplayPlay, StandsAnEnemyOnTheCrusherButtonAndLetsTheOthersWalkUnderIt) {
    SettingsStore::Current().SetInt("LEVEL1", 14);
    SettingsStore::Current().SetInt("GAMEPADLEVEL1", 3);
    Start();
    AutoplayBot& bot = scene->Service<AutoplayBot>();
    AutoplaySettings settings;
    settings.levels = 1;
    settings.takeBonuses = false;
    bot.Start(settings);
    // Where each enemy of the first step was last seen alive, and the ground the spikes cover.
    std::map<std::string, Vector3> lastSeen;
    std::set<std::string> gone;
    Vector3 low(1e9f, 0, 1e9f), high(-1e9f, 0, -1e9f);
    for (int f = 0; f < 90 * 60 && !bot.finished(); ++f) {
        Frame();
        Map* m = map();
        if (!m || game().state() != Game::States::Playing || m->actualStep != 0 || m->steps.empty()) continue;
        if (low.x > high.x)
            for (Kill* k : m->gameObject().GetComponentsInChildren<Kill>(false))
                if (k->gameObject().name == "Spikes")
                    for (float x : {-0.5f, 0.5f})
                        for (float z : {-0.5f, 0.5f}) {
                            const Vector3 corner = k->transform().TransformPoint(Vector3(x, 0, z));
                            low = Vector3::Min(low, corner);
                            high = Vector3::Max(high, corner);
                        }
        std::set<std::string> living;
        for (Enemy* e : bot_senses::LivingEnemies(*m->steps[0])) {
            living.insert(e->gameObject().name);
            lastSeen[e->gameObject().name] = e->transform().position();
        }
        for (const auto& [name, at] : lastSeen)
            if (!living.count(name)) gone.insert(name);
    }
    ASSERT_EQ(bot.results().size(), 1u);
    const LevelResult& r = bot.results()[0];
    SCOPED_TRACE(AutoplayBot::Describe(r));
    EXPECT_TRUE(r.won);
    EXPECT_EQ(r.map, "Map13");
    EXPECT_NE(std::find(r.used.begin(), r.used.end(), "button"), r.used.end());
    ASSERT_LT(low.x, high.x) << "no spikes found";
    int crushed = 0;
    for (const std::string& name : gone) {
        const Vector3 at = lastSeen[name];
        if (at.x > low.x - 0.5f && at.x < high.x + 0.5f && at.z > low.z - 0.5f && at.z < high.z + 0.5f) ++crushed;
    }
    EXPECT_GE(crushed, 2) << gone.size() << " of the first step's enemies gone";
}

// A level not won in the time allowed is given up (back home, without advertisements) and
// counted lost, with the enemies gone by then; the level is then played again.
TEST_F(AutoplayPlay, GivesUpALevelAfterTheTimeAllowedAndCountsItLost) {
    Start();
    AutoplayBot& bot = scene->Service<AutoplayBot>();
    AutoplaySettings settings;
    settings.levels = 2;
    settings.giveUpAfter = 3;  // Map0 takes about ten seconds
    bot.Start(settings);
    for (int f = 0; f < 60 * 60 && !bot.finished(); ++f) Frame();
    ASSERT_EQ(bot.results().size(), 2u);
    for (const LevelResult& r : bot.results()) {
        SCOPED_TRACE(AutoplayBot::Describe(r));
        EXPECT_EQ(r.level, 1);
        EXPECT_FALSE(r.won);
        EXPECT_TRUE(r.gaveUp);
        EXPECT_NEAR(r.seconds, 3.0f, 0.1f);
        EXPECT_LT(r.killed, r.enemies);  // the level went home with its enemies: not killed
    }
    EXPECT_FALSE(bot.allWon());
    EXPECT_EQ(data().GetLevel(), 1);
}

TEST(AutoplayReport, LinesReadAsPrinted) {
    struct Case {
        LevelResult result;
        const char* line;
    } cases[] = {
        {{12, "Map11", true, false, 31.04f, 9, 9, {}, {"lever", "turret", "carry"}},
         "level 12 (Map11): won in 31.0 s, 9 enemies, used: lever,turret,carry"},
        {{13, "Map12", true, false, 12.9f, 17, 17, {"Meteor"}, {"special1"}},
         "level 13 (Map12): won in 12.9 s, 17 enemies, used: special1, bonuses: Meteor"},
        {{1, "Map0", true, false, 10.449f, 3, 3, {}}, "level 1 (Map0): won in 10.4 s, 3 enemies"},
        {{7, "Map2", false, true, 60.0f, 2, 9, {}}, "level 7 (Map2): lost in 60.0 s, 2 enemies"},
        {{12, "Map5", false, false, 0.06f, 0, 4, {}}, "level 12 (Map5): lost in 0.1 s, 0 enemies"},
        {{4, "Map3", true, false, 21.3f, 5, 5, {"Meteor", "Bear"}, {}},
         "level 4 (Map3): won in 21.3 s, 5 enemies, bonuses: Meteor,Bear"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(AutoplayBot::Describe(c.result), c.line);
    }
}

// ---- aiming ------------------------------------------------------------------------------------

using AutoplayAim = AutoplayFixture;

// The drag worked out from the rig's yaw and pitch turns the view, through the game's own drag
// handler, until the laser points at the point: left, right, up, down and far round.
TEST_F(AutoplayAim, DragPutsTheLaserOnThePoint) {
    ASSERT_TRUE(PlayFirstStep());
    BotFingers fingers(input());
    const Vector3 eye = player()->character()->transform().position();
    struct Case {
        const char* name;
        Vector3 offset;  // from the view, in world axes (the level runs along +z)
    } cases[] = {
        {"left", {-6, -1, 8}},       {"right", {7, 0.5f, 5}},       {"up", {-2, 4, 9}},
        {"down", {2, -3, 6}},        {"far left", {-9, 0, -2}},     {"back right", {4, -1, -6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 point = eye + c.offset;
        DragOnto(fingers, point);
        EXPECT_EQ(player()->Target(), nullptr);  // nobody there
        // Whole pixels: a fraction of a degree at most.
        EXPECT_LT(AimError(player()->aimLine()->transform(), point), 0.5f);
    }
}

TEST_F(AutoplayAim, DragOntoAnEnemyTakesItAndLocksTheView) {
    ASSERT_TRUE(PlayFirstStep());
    BotFingers fingers(input());
    Enemy* enemy = FirstEnemy();
    ASSERT_NE(enemy, nullptr);
    DragOnto(fingers, bot_senses::AimPointOf(*enemy));
    EXPECT_EQ(player()->Target(), enemy);
    EXPECT_TRUE(player()->lookAtConstraint()->IsEnabled());
}

// The laser sits below the view's pivot, tilted a little up: locked on a far enemy's look point
// it passes over its head. The bot's foresight of that agrees with the game, near, at the
// edge of the lock's reach and past it.
TEST_F(AutoplayAim, TheLockKeepsTheEnemiesForeseenAndLosesTheOthers) {
    ASSERT_TRUE(PlayFirstStep());
    BotFingers fingers(input());
    Enemy* enemy = FirstEnemy();
    ASSERT_NE(enemy, nullptr);
    const Vector3 eye = player()->character()->transform().position();
    const Vector3 ahead = bot_senses::Flat(enemy->transform().position() - eye).Normalized();
    int kept = 0, lost = 0;
    // About 34 m on, it passes just over the head; 37 m is past the laser's range.
    for (float d : {6.0f, 12.0f, 20.0f, 26.0f, 31.0f, 33.0f, 34.5f, 35.5f, 37.0f}) {
        SCOPED_TRACE(d);
        if (player()->Target()) player()->LoseTarget();
        Frame();
        enemy->transform().SetPosition(Vector3(eye.x, enemy->transform().position().y, eye.z) + ahead * d);
        DragOnto(fingers, bot_senses::AimPointOf(*enemy));
        // Taken by the drag; once the drag ends the view locks on it.
        const bool foreseen = BotFighter::LockDepth(*player(), *enemy) > 0;
        Frame();
        Frame();
        EXPECT_EQ(player()->Target() == enemy, foreseen);
        (foreseen ? kept : lost)++;
    }
    EXPECT_GE(kept, 5);
    EXPECT_GE(lost, 2);
}

// ---- the gamepad --------------------------------------------------------------------------------

using AutoplayGamepad = AutoplayFixture;

// Each arrow walks the held enemy along the direction the bot counts on, in the enemy's own
// axes (it faces the view): right to its left, left to its right, up away, down nearer.
TEST_F(AutoplayGamepad, ArrowsWalkTheHeldEnemyAlongItsOwnAxes) {
    ASSERT_TRUE(PlayFirstStep());
    BotFingers fingers(input());
    BotGamepad pad;
    Enemy* enemy = FirstEnemy();
    ASSERT_NE(enemy, nullptr);
    DragOnto(fingers, bot_senses::AimPointOf(*enemy));
    ASSERT_EQ(player()->Target(), enemy);
    pad.Refresh(player()->character());
    for (BotGamepad::Arrow arrow : {BotGamepad::Arrow::Right, BotGamepad::Arrow::Left, BotGamepad::Arrow::Up,
                                    BotGamepad::Arrow::Down}) {
        SCOPED_TRACE(static_cast<int>(arrow));
        const Vector3 from = enemy->transform().position();
        const Transform& t = enemy->transform();
        const Vector3 right = t.right(), forward = t.forward();
        ASSERT_TRUE(pad.Walk(fingers, arrow));
        Frame(12);
        pad.Walk(fingers, BotGamepad::Arrow::None);
        Frame(2);
        const Vector3 moved = enemy->transform().position() - from;
        const Vector3 local = Vector3(Vector3::Dot(moved, right), 0, Vector3::Dot(moved, forward));
        EXPECT_GT(local.Magnitude(), 0.5f);
        EXPECT_GT(Vector3::Dot(local.Normalized(), BotGamepad::LocalMove(arrow)), 0.9f);
        EXPECT_EQ(player()->Target(), enemy);  // the laser follows it
    }
}

TEST(AutoplayArrows, TheArrowClosestToADirectionIsChosen) {
    using A = BotGamepad::Arrow;
    struct Case {
        Vector3 local;
        A arrow;
    } cases[] = {
        {{1, 0, 0.2f}, A::Left}, {{-1, 0, 0.5f}, A::Right}, {{0.3f, 0, -1}, A::Up},
        {{-0.6f, 0, 0.9f}, A::Down}, {{0, 0, 0}, A::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.arrow));
        EXPECT_EQ(BotGamepad::ArrowFor(c.local), c.arrow);
        if (c.arrow != A::None) {
            EXPECT_GT(Vector3::Dot(BotGamepad::LocalMove(c.arrow), c.local), 0);
        }
    }
}

// ---- fingers -------------------------------------------------------------------------------------

using AutoplayFingers = AutoplayFixture;

// A click is a finger down at the button's centre in one frame and up in the next; fingers
// holding buttons at the same time are different fingers; every touch goes through the input
// system (a recording has them all).
TEST_F(AutoplayFingers, ClicksAndHoldsAreTouchesAtTheButtonCentre) {
    Start();
    BotFingers fingers(input());
    input().StartRecording();
    const std::string play = "Main/Canvas/MenuHome/Play", settings = "Main/Canvas/MenuHome/Settings";
    ASSERT_TRUE(fingers.Hold(settings));
    ASSERT_TRUE(fingers.Tap(play));
    const uint64_t down = input().frameIndex();
    Frame();
    fingers.BeginFrame();  // the click lifts now
    fingers.Release(settings);
    Frame();
    const std::vector<ScriptEvent>& got = input().recorded();
    ASSERT_EQ(got.size(), 4u);
    const Vector2 centre = ScreenRectOf(*scene->Find(play)).center();
    EXPECT_EQ(got[1].touch.position, centre);
    EXPECT_EQ(got[1].touch.phase, TouchPhase::Began);
    EXPECT_EQ(got[1].frame, down);
    EXPECT_NE(got[0].touch.id, got[1].touch.id);
    EXPECT_EQ(got[2].touch.phase, TouchPhase::Ended);
    EXPECT_EQ(got[2].touch.id, got[1].touch.id);
    EXPECT_EQ(got[2].frame, down + 1);
    EXPECT_EQ(got[3].touch.id, got[0].touch.id);
    EXPECT_EQ(game().state(), Game::States::Playing);  // the click pressed play (no advertisement)
}

// A button under another screen, or switched off, is not pressed: the finger would land on
// something else.
TEST_F(AutoplayFingers, ACoveredOrHiddenButtonIsNotPressed) {
    Start();
    BotFingers fingers(input());
    const std::string play = "Main/Canvas/MenuHome/Play";
    EXPECT_TRUE(fingers.CanPress(play));
    GameObject* cover = scene->CreateObject("Cover");
    cover->AddComponent<Canvas>()->sortOrder = 50;
    UIRect* rect = cover->AddComponent<UIRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    cover->AddComponent<Image>();
    EXPECT_FALSE(fingers.CanPress(play));
    EXPECT_FALSE(fingers.Tap(play));
    cover->SetActive(false);
    EXPECT_TRUE(fingers.CanPress(play));
    scene->Find(play)->SetActive(false);
    EXPECT_FALSE(fingers.CanPress(play));
    EXPECT_FALSE(fingers.CanPress("Main/Canvas/MenuHome/NoSuchButton"));
    EXPECT_EQ(input().queuedTouches(), 0u);
}

}  // namespace mn::test
