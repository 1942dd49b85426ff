// Keys and a game controller press the gamepad's on-screen buttons the way a finger does.
#include "tests/player/PlayerFixture.h"

#include "platform/animation/Animator.h"
#include "platform/input/Keyboard.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Text.h"
#include "core/GamePause.h"
#include "player/Buttons.h"
#include "player/DesktopControls.h"

namespace mn {
namespace {

using test::PlayerEventLog;
using test::PlayerFixture;

// Input is queued on the input system and handled as frames run, so a test lets Frame or Seconds
// pass before it looks at the result. The expected log entries are the ones touch gives, and the
// same conditions hold: the game must be in play, the button must exist on this gamepad, and moves
// and the four numbered actions are tried with a target.
class DesktopControlsTest : public PlayerFixture {
protected:
    InputSystem& input() { return scene->Service<InputSystem>(); }
    Controller& pad() { return input().controller(); }
    DesktopControls& controls() { return *scene->FindComponent<DesktopControls>(); }

    /// Gamepad 3 has all four actions; an enemy is taken over and the log listens.
    void PlayWithTarget() {
        StartPlaying(3);
        EnemyAhead("A", 0, 8);
        Frame();
        ASSERT_NE(player()->Target(), nullptr);
        // Some tests run this several times with the scene rebuilt in between, while the log stays
        // the same object, so entries of the earlier pass have to go.
        log.Clear();
        log.Listen(*player());
    }
    /// The extra button, which a bonus would switch on.
    void ShowExtraButton() {
        GameObject* extra = rig().gameObject().FindChild("ExtraButton");
        ASSERT_NE(extra, nullptr);
        extra->SetActive(true);
    }
    /// The hint drawn on the rig's touch widget at `path`, or "" when none shows.
    std::string HintOn(const std::string& path) {
        // The label may be missing, or hidden by a parent; both count as no hint.
        GameObject* o = rig().gameObject().FindChild(path + "/InputHint/Label");
        if (!o || !o->activeInHierarchy()) return "";
        return o->GetComponent<Text>()->text;
    }

    PlayerEventLog log;
};

TEST_F(DesktopControlsTest, AHeldWalkKeyRepeatsLikeAHeldArrowAndStopsOnceOnRelease) {
    for (char key : {'W', Keyboard::KEY_UP}) {
        SCOPED_TRACE(Keyboard::KeyName(key));
        PlayWithTarget();
        input().QueueKey(key, true);
        Frame();
        EXPECT_TRUE(player()->UsingButton());
        Seconds(0.35f);  // as long as the held arrow of the touch test
        EXPECT_EQ(log.Count("move:0,0,-1"), 4) << "at 0, 0.1, 0.2 and 0.3 seconds";
        EXPECT_EQ(log.Count("stop"), 0);
        EXPECT_TRUE(rig().animator()->GetBool("PressUpArrow"));
        input().QueueKey(key, false);
        Frame();
        EXPECT_FALSE(player()->UsingButton());
        Seconds(0.5f);
        EXPECT_EQ(log.Count("move:0,0,-1"), 4) << "no move after the release";
        EXPECT_EQ(log.Count("stop"), 1);
        // Gives the next pass a fresh scene. The last SetUp is matched by the TearDown that gtest
        // calls itself, so the two stay paired.
        TearDown();
        SetUp();
    }
}

TEST_F(DesktopControlsTest, ActionKeysAndControllerButtonsGiveTheCommandsOfTheirButtons) {
    struct Case {
        const char* name;
        char key;
        ControllerButton button;  // Count: the key alone
        const char* event;
    };
    const Case cases[] = {
        {"space jumps", ' ', ControllerButton::A, "jump:8"},
        {"Q slashes", 'Q', ControllerButton::B, "slash"},
        {"E grows", 'E', ControllerButton::X, "grow"},
        {"R uses", 'R', ControllerButton::Y, "interact"},
        {"digits too", '2', ControllerButton::Count, "slash"},
        {"C is the extra action", 'C', ControllerButton::Count, "extra"},
        {"left arrow key walks left", Keyboard::KEY_LEFT, ControllerButton::DpadLeft, "move:1,0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayWithTarget();
        ShowExtraButton();
        Frame();
        // A tap is a press and a release in one call, and still has to give exactly one command.
        input().TapKey(c.key);
        Frame();
        EXPECT_EQ(log.Count(c.event), 1);
        if (c.button != ControllerButton::Count) {
            // Give a jump time to land, so that the second press is not refused by its cooldown.
            Seconds(2);
            // Press and release are a frame apart here. The log is not cleared after the key, so
            // the count of 2 is one command from each device.
            pad().QueueButton(c.button, true);
            Frame();
            pad().QueueButton(c.button, false);
            Frame();
            EXPECT_EQ(log.Count(c.event), 2) << "the controller button";
        }
        TearDown();
        SetUp();
    }
}

TEST_F(DesktopControlsTest, KeysAreIgnoredOutsidePlay) {
    Start();  // the home screen
    log.Listen(*player());
    for (char key : {' ', 'W', 'C'}) input().TapKey(key);
    Frame(3);
    // gtest evaluates the message only when the check fails, so front() is not reached while the
    // log is empty.
    EXPECT_TRUE(log.events.empty()) << log.events.front();
    EXPECT_FALSE(player()->UsingButton());
}

TEST_F(DesktopControlsTest, AKeyWhosePlaceHasNoButtonOnThisGamepadPressesNothing) {
    // Gamepad 1 has no third to sixth action and its extra button is off.
    StartPlaying(1);
    EnemyAhead("A", 0, 8);
    Frame();
    log.Listen(*player());
    for (char key : {'E', 'R', 'F', 'G', 'C'}) input().TapKey(key);
    Frame(3);
    EXPECT_TRUE(log.events.empty()) << log.events.front();
    EXPECT_FALSE(player()->UsingButton());
}

TEST_F(DesktopControlsTest, TheLeftStickWalksAndLettingGoOrUnpluggingStops) {
    PlayWithTarget();
    pad().QueueConnected(true);
    // Right on the stick is x -1 in the log, like the right arrow. The moves at 0 and 0.1 seconds
    // are the two counted below.
    pad().QueueAxis(ControllerAxis::LeftX, 0.9f);  // pushed right
    Frame();
    Seconds(0.15f);
    EXPECT_EQ(log.Count("move:-1,0,0"), 2);
    // Pressing and lifting don't share one threshold: 0.9 presses, 0.4 still holds what was
    // pressed, and 0.1 lifts it.
    pad().QueueAxis(ControllerAxis::LeftX, 0.4f);  // eased off, still past the lift point
    Seconds(0.1f);
    EXPECT_EQ(log.Count("stop"), 0);
    pad().QueueAxis(ControllerAxis::LeftX, 0.1f);
    Frame();
    EXPECT_EQ(log.Count("stop"), 1);

    pad().QueueAxis(ControllerAxis::LeftY, 1);  // forward: away from the player
    Frame();
    EXPECT_EQ(log.Count("move:0,0,-1"), 1);
    // The stick was not let back to the centre, so the second stop has to come from the lost
    // connection.
    pad().QueueConnected(false);
    Frame();
    EXPECT_EQ(log.Count("stop"), 2) << "a controller taken away lets go of everything";
    EXPECT_FALSE(player()->UsingButton());
}

TEST_F(DesktopControlsTest, StartPausesALevelInPlayAndResumesIt) {
    StartPlaying();
    // Each pass presses and releases Start once: the first leaves the game paused, the second
    // running. The button therefore has to be read during a pause too.
    for (bool paused : {true, false}) {
        pad().QueueButton(ControllerButton::Start, true);
        Frame();
        pad().QueueButton(ControllerButton::Start, false);
        Frame();
        EXPECT_EQ(GamePause::IsPaused(), paused);
    }
}

TEST_F(DesktopControlsTest, TheRightStickAimsAsADragDoes) {
    StartPlaying();
    pad().QueueConnected(true);
    Frame();
    const float yaw = rig().transform().eulerAngles().y;
    pad().QueueAxis(ControllerAxis::RightX, 1);
    Seconds(0.5f);
    EXPECT_TRUE(input().pan().isPanning());
    // DeltaAngle takes the short way round, so a turn across 0 is measured right: from 350 to 10
    // degrees is 20, not -340. The check below is for the size of the turn, not its side.
    const float turned = Mathf::DeltaAngle(yaw, rig().transform().eulerAngles().y);
    EXPECT_GT(std::fabs(turned), 5) << "the view turns while the stick is held";
    pad().QueueAxis(ControllerAxis::RightX, 0);
    Frame();
    EXPECT_FALSE(input().pan().isPanning()) << "centred: the drag ends";
}

TEST_F(DesktopControlsTest, ButtonsShowTheKeyOrControllerButtonThatPressesThem) {
    PlayWithTarget();
    Frame(20);
    EXPECT_EQ(controls().device(), DesktopControls::Device::None);
    EXPECT_EQ(HintOn("Action1/Touch"), "") << "touch play shows no hints";

    input().TapKey('W');
    Frame(2);
    EXPECT_EQ(HintOn("Action1/Touch"), "SPACE");
    EXPECT_EQ(HintOn("Action3/Touch"), "E");
    EXPECT_EQ(HintOn("Arrows/Left"), "A");

    // Being connected is enough to switch the hints, without any press. The "A" on Action1 is now
    // the controller's button, where the "A" on the left arrow above was a key.
    pad().QueueConnected(true);
    Frame(2);
    EXPECT_EQ(HintOn("Action1/Touch"), "A");
    EXPECT_EQ(HintOn("Action4/Touch"), "Y");
    EXPECT_EQ(HintOn("Arrows/Up"), "LS");

    pad().QueueConnected(false);
    Frame(2);
    EXPECT_EQ(HintOn("Action1/Touch"), "") << "the controller is gone, and no key was pressed since";
}

}  // namespace
}  // namespace mn
