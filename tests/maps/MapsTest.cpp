// The shipped levels, each played headless on the main scene: what every map must hold, that
// the level is won once its steps are cleared, and that its hazards and switches do what the
// level's design needs of them.
#include "tests/support/GameFixture.h"

#include <cmath>

#include "core/ResourcesManager.h"
#include "player/Activator.h"
#include "player/ActivatorInteractable.h"
#include "progression/UnlockManager.h"

namespace mn {
namespace {

using test::GameFixture;

// Maps are numbered from 0, so the last is Map19. The count must agree with numberMaps in the
// shipped resources, which the catalogue test checks.
constexpr int MAP_COUNT = 20;

// Opens a shipped level from stored settings and the menu's own button, then lets a test act in
// it. The order matters: Open stores the settings and starts the game, Play leaves the menu,
// WaitForControl runs frames until the player may act. A failed ASSERT in one of these helpers
// ends that helper, not the test that called it.
class MapsTest : public GameFixture {
protected:
    /// The standard gamepad a player holds at `level` when every earlier unlock was taken.
    int GamepadForLevel(int level) {
        auto proto = Resources::LoadTemplate("Scenes/Main");
        int gamepad = 1;
        if (!proto) return gamepad;
        UnlockManager* unlocks = proto.Value()->GetComponentInChildren<UnlockManager>(true);
        if (!unlocks) return gamepad;
        // A row counts once its unlock level lies before this one. A single row with unlockLevel 5
        // and gamepadLevel 2 leaves level 5 on gamepad 1 and gives level 6 gamepad 2. Taking the
        // maximum makes the order of the rows irrelevant.
        for (const auto& row : unlocks->buttons)
            if (row.unlockLevel < level) gamepad = std::max(gamepad, row.gamepadLevel);
        return gamepad;
    }
    /// Opens the level that plays map `n`, with the gamepad that level comes with.
    void Open(int n) {
        // Levels count from 1 and maps from 0, so map 3 is played by level 4. Both values must be
        // stored before Start, since the level is opened from them.
        SettingsStore::Current().SetInt("LEVEL1", n + 1);
        SettingsStore::Current().SetInt("GAMEPADLEVEL1", GamepadForLevel(n + 1));
        Start();
        Frame();  // the map's own first frame places the rig and shows the hint
        ASSERT_NE(map(), nullptr);
    }
    void Play() {
        Click("Main/Canvas/MenuHome/Play");
        ASSERT_EQ(game().state(), Game::States::Playing);
    }
    /// Runs until the player has control of the current step.
    void WaitForControl() {
        // Gives up after 600 frames, about 10 s, so a step that is never reached fails the test
        // instead of hanging it.
        for (int i = 0; i < 600 && !player()->IsEnabled(); ++i) Frame();
        ASSERT_TRUE(player()->IsEnabled());
    }
    GameObject* Find(const std::string& pathInMap) { return map()->gameObject().FindChild(pathInMap); }
};

class MapsEachTest : public MapsTest, public ::testing::WithParamInterface<int> {};

TEST_F(MapsTest, TheCatalogueListsEveryMapAndDrawsReplaysPastTheTutorials) {
    Start();
    ResourcesManager* res = QLBehaviour::RESOURCESMANAGER.Get();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->numberMaps, MAP_COUNT);
    EXPECT_EQ(res->ignoreFirstMapRandom, 2) << "the first two levels only teach";
    EXPECT_TRUE(Resources::Exists("Maps/Map" + std::to_string(MAP_COUNT - 1)));
    EXPECT_FALSE(Resources::Exists("Maps/Map" + std::to_string(MAP_COUNT))) << "a map past numberMaps is never played";
}

TEST_P(MapsEachTest, HoldsItsStepsInALineAheadWithEnemiesAtADistance) {
    const int n = GetParam();
    Open(n);
    EXPECT_EQ(map()->gameObject().name, "Map" + std::to_string(n));
    const auto& steps = map()->steps;
    EXPECT_GE(steps.size(), 2u);
    EXPECT_LE(steps.size(), 5u);
    const Vector3 ahead = steps[0]->transform().forward();
    for (size_t s = 0; s < steps.size(); ++s) {
        SCOPED_TRACE("step " + std::to_string(s));
        const Step& step = *steps[s];
        EXPECT_FALSE(step.enemies.empty());
        EXPECT_GT(step.jumpDuration, 0.3f);
        EXPECT_GE(step.jumpNb, 1);
        if (s > 0) {
            const Vector3 hop = step.transform().position() - steps[s - 1]->transform().position();
            // The dot product with the first step's forward keeps only the distance gained along
            // the line: a hop of 12 m sideways and 5 m ahead counts as 5 and fails.
            EXPECT_GT(Vector3::Dot(hop, ahead), 10.0f) << "each step lies well ahead of the one before";
            EXPECT_GT(step.jumpPower, 1.0f);
        }
        for (const auto& e : step.enemies) {
            Vector3 d = e->transform().position() - step.transform().position();
            // Height is left out, so an enemy does not count as far away just by standing high up.
            d.y = 0;
            EXPECT_GT(d.Magnitude(), 9.0f) << e->gameObject().name << " starts too close to the viewpoint";
            EXPECT_GT(Vector3::Dot(d, ahead), 0.0f) << e->gameObject().name << " starts behind the viewpoint";
        }
    }
}

TEST_P(MapsEachTest, HidesTheControlsItsGamepadLacksAndSetsItsOwnControls) {
    const int n = GetParam();
    Open(n);
    Character* rig = player()->character();
    ASSERT_NE(rig, nullptr);
    Map& m = *map();
    const bool hide[4] = {m.hideAction1, m.hideAction2, m.hideAction3, m.hideAction4};
    const Ref<GameObject>* actions[4] = {&rig->Action1, &rig->Action2, &rig->Action3, &rig->Action4};
    // Checks one direction only: a control the gamepad lacks must be hidden, but a level may also
    // hide one that the gamepad has.
    for (int k = 0; k < 4; ++k)
        if (!actions[k]->Alive()) {
            EXPECT_TRUE(hide[k]) << "Action" << k + 1 << " is not on gamepad " << rig->level;
        }
    EXPECT_FALSE(m.hideArrows) << "every level walks its enemies";
    // A level without any flag leaves the previous level's controls as they were, so every
    // level sets at least one flag and thereby shows exactly its own set.
    EXPECT_TRUE(hide[0] || hide[1] || hide[2] || hide[3]);
    if (m.activeCharacterCTA >= 0) {
        ASSERT_LT(m.activeCharacterCTA, static_cast<int>(rig->CTAs.size()));
        EXPECT_TRUE(rig->CTAs[m.activeCharacterCTA]->activeSelf()) << "the hint shows before play";
    }
    if (n < 4) {
        EXPECT_GE(m.activeCharacterCTA, 0) << "the first levels show a hint";
    }

    Play();
    for (int k = 0; k < 4; ++k) {
        const std::string path = "Main/Canvas/MenuGame/Controls/Action" + std::to_string(k + 1);
        EXPECT_EQ(scene->Find(path)->activeSelf(), !hide[k]) << path;
    }
}

TEST_P(MapsEachTest, IsWonByClearingEachStep) {
    const int n = GetParam();
    Open(n);
    const size_t steps = map()->steps.size();
    Play();
    WinByClearing();
    EXPECT_EQ(game().state(), Game::States::Win);
    // The index ends one past the last step: with 3 steps it goes through 0, 1 and 2 and stops at
    // 3.
    EXPECT_EQ(map()->actualStep, static_cast<int>(steps));
    // Map n is level n + 1, and the win moves the saved level on by one: winning map 0 stores
    // level 2.
    EXPECT_EQ(data().GetLevel(), n + 2);
}

TEST_P(MapsEachTest, GivesThePlayerTimeBeforeTheFirstAttackLands) {
    Open(GetParam());
    Play();
    WaitForControl();
    int frames = 0;
    // Nobody touches the controls for 5 s, or 300 frames. A change of state ends the loop early,
    // and the frame count then tells when the level was lost.
    while (game().state() == Game::States::Playing && frames < 5 * 60) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(game().state(), Game::States::Playing) << "lost " << frames * DT << " s after the step started";
}

// Range leaves out its end, so this runs maps 0 to 19, and each case carries its map's name in the
// test output.
INSTANTIATE_TEST_SUITE_P(Levels, MapsEachTest, ::testing::Range(0, MAP_COUNT),
                         [](const auto& info) { return "Map" + std::to_string(info.param); });

/// Points the laser of the rig at an enemy, as a finger would.
void AimAt(Character& rig, Enemy& e) {
    Transform& t = rig.transform();
    GameObject* aim = rig.gameObject().FindChild("Aim");
    const Vector3 from = aim ? aim->transform().position() : t.position();
    // An enemy's position is at its feet, so the aim is raised by 1 m. The line starts at the Aim
    // child where there is one, yet the whole rig turns and carries Aim with it, so the walking
    // test below aims again every frame.
    t.SetRotation(Quaternion::LookRotation(e.transform().position() + Vector3(0, 1.0f, 0) - from));
}

TEST_F(MapsTest, AnEnemyWalkedOffThePathIsGone) {
    struct Case {
        int map;
        const char* what;
        Vector3 place;  // in the first step's own coordinates
    };
    const Case cases[] = {
        {0, "into the pit beside the causeway", {3.5f, 0, 7.5f}},
        {4, "into the water beside the bridge", {-4, 0, 7}},
        {9, "into the water beside the bridge", {4, 0, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Map" + std::to_string(c.map) + " " + c.what);
        TearDown();
        SetUp();
        Open(c.map);
        Play();
        WaitForControl();
        Step& step = *map()->currentStep();
        Ref<Enemy> walker(step.enemies[0].Get());
        const size_t before = step.enemies.size();
        // The offset is added along the world axes, so it matches the step's own coordinates only
        // where that step stands unrotated.
        const Vector3 target = step.transform().position() + c.place;
        // Hold the laser on the enemy and the arrow towards the place, re-pressed every 0.1 s.
        for (int f = 0; f < 4 * 60 && walker.Alive(); ++f) {
            AimAt(*player()->character(), *walker);
            Vector3 d = target - walker->transform().position();
            d.y = 0;
            // Steers every 6 frames, and only while the laser has the walker as its target. Within
            // 0.3 m it stops steering, as so short a distance gives no steady direction.
            if (f % 6 == 0 && player()->Target() == walker.Get() && d.Magnitude() > 0.3f) {
                // Move is given a direction in the walker's own space. Flattening it after the
                // conversion can shorten it, hence the second normalising.
                Vector3 local = walker->transform().InverseTransformDirection(d.Normalized());
                local.y = 0;
                walker->Move(local.Normalized());
            }
            Frame();
        }
        Seconds(2);
        EXPECT_FALSE(walker.Alive());
        EXPECT_EQ(game().state(), Game::States::Playing);
        EXPECT_EQ(step.enemies.size(), before - 1) << "the step counts it as gone";
    }
}

TEST_F(MapsTest, SwitchesMoveWhatTheLevelWiredThemTo) {
    struct Case {
        int map;
        const char* sw;     // the switch, below the map
        const char* moved;  // what it moves
    };
    const Case cases[] = {
        {6, "Level/Area0/Button", "Level/Area0/Door/Door"},
        {6, "Level/Area2/Button", "Level/Area2/Door/Door"},
        {7, "Level/Area0/Lever", "Level/Area0/SlideFloor/Floor"},
        {7, "Level/Area1/Lever", "Level/Area1/Crusher/Block"},
        {7, "Level/Area2/LeverLeft", "Level/Area2/Crusher/Block"},
        {7, "Level/Area2/LeverRight", "Level/Area2/SlideFloor/Floor"},
        {8, "Level/Area0/Lever", "Level/Area0/TrapDoors/RightHinge"},
        {8, "Level/Area1/Lever", "Level/Area1/DropLeft/Block"},
        {9, "Level/Area1/Button", "Level/Area1/Door/Door"},
        {9, "Level/Area2/Lever", "Level/Area2/TrapDoors/LeftHinge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Map" + std::to_string(c.map) + " " + c.sw);
        TearDown();
        SetUp();
        Open(c.map);
        Play();
        GameObject* sw = Find(c.sw);
        GameObject* moved = Find(c.moved);
        ASSERT_TRUE(sw && moved);
        const Vector3 position = moved->transform().position();
        const Quaternion rotation = moved->transform().rotation();
        // Buttons carry an Activator, levers an ActivatorInteractable. The lever is worked with no
        // interactor, so its action must not depend on one.
        if (auto* button = sw->GetComponent<Activator>()) {
            button->Activate();
        } else {
            auto* lever = sw->GetComponent<ActivatorInteractable>();
            ASSERT_NE(lever, nullptr);
            lever->OnInteract(nullptr);
        }
        Seconds(2.5f);
        const float travelled = Vector3::Distance(moved->transform().position(), position);
        const float turned = Quaternion::Angle(moved->transform().rotation(), rotation);
        // A door or block travels, while a hinge turns about its own pivot and stays in place, so
        // either measure alone would miss some rows.
        EXPECT_TRUE(travelled > 0.5f || turned > 30.0f) << "moved " << travelled << ", turned " << turned;
    }
}

TEST_F(MapsTest, AGroupOfButtonsOpensItsDoorOnlyOnceAllArePressed) {
    Open(6);
    Play();
    GameObject* door = Find("Level/Area1/Door/Door");
    ASSERT_NE(door, nullptr);
    const Vector3 closed = door->transform().position();
    Find("Level/Area1/ButtonA")->GetComponent<Activator>()->Activate();
    // The same 2 s are enough for the door to open further down, so a door that is still shut here
    // was not merely slow.
    Seconds(2);
    EXPECT_LT(Vector3::Distance(door->transform().position(), closed), 0.01f) << "one button is not enough";
    Find("Level/Area1/ButtonB")->GetComponent<Activator>()->Activate();
    Seconds(2);
    EXPECT_GT(Vector3::Distance(door->transform().position(), closed), 1.0f);
}

}  // namespace
}  // namespace mn
