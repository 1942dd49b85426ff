/*
 * Presses and lifts the touch widgets of the on-screen gamepad and checks what follows: the
 * commands the player announces, the button animations of the rig and the sound of the clicks. A
 * command needs the game to be in play and, apart from the extra button, an enemy as target. The
 * tests therefore start play, put an enemy ahead and let a frame pass before the log listens.
 * Commands are logged by the time the button is lifted, while the animator needs a further frame
 * to show the press.
 */
#include "tests/player/PlayerFixture.h"

#include "platform/animation/Animator.h"
#include "platform/animation/LookAtConstraint.h"
#include "player/Buttons.h"

namespace mn {
namespace {

using test::PlayerEventLog;
using test::PlayerFixture;

class PlayerButtonsTest : public PlayerFixture {
protected:
    /// The rig's touch widget below its model part, e.g. Touch("Arrows/Right"), Touch("Action1/Touch").
    GameObject& Touch(const std::string& path) {
        GameObject* o = rig().gameObject().FindChild(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    Animator& RigAnimator() { return *rig().animator(); }

    PlayerEventLog log;
};

TEST_F(PlayerButtonsTest, HoldingAnArrowForAThirdOfASecondMovesFourTimesAndStopsOnce) {
    StartPlaying();
    EnemyAhead("A", 0, 8);
    Frame();
    ASSERT_NE(player()->Target(), nullptr);
    log.Listen(*player());
    GameObject& right = Touch("Arrows/Right");
    Press(right);
    EXPECT_TRUE(player()->UsingButton());
    // A held arrow repeats every 0.1 seconds from the press on: 0, 0.1, 0.2 and 0.3 make four
    // moves within 0.35 seconds.
    Seconds(0.35f);
    Frame();  // the animation moment has seen the boolean
    EXPECT_TRUE(RigAnimator().GetBool("PressRightArrow"));
    EXPECT_EQ(log.Count("move:-1,0,0"), 4);
    EXPECT_EQ(log.Count("stop"), 0);
    Lift(right);
    EXPECT_FALSE(player()->UsingButton());
    EXPECT_FALSE(RigAnimator().GetBool("PressRightArrow"));
    // Long enough for about five further moves, had the repetition gone on. The single stop shows
    // that the release is announced once and not repeated.
    Seconds(0.5f);
    EXPECT_EQ(log.Count("move:-1,0,0"), 4) << "no move after the release";
    EXPECT_EQ(log.Count("stop"), 1);
}

class PlayerArrowCancelTest : public PlayerButtonsTest, public ::testing::WithParamInterface<Game::States> {};

TEST_P(PlayerArrowCancelTest, AStateChangeCancelsTheRepetitionOfAHeldArrow) {
    StartPlaying();
    EnemyAhead("A", 0, 8);
    Frame();
    ASSERT_NE(player()->Target(), nullptr);
    log.Listen(*player());
    GameObject& up = Touch("Arrows/Up");
    Press(up);
    // Covers the moves at 0 and 0.1 seconds; the next would be due at 0.2, after the state has
    // changed.
    Seconds(0.15f);
    const int before = log.Count("move:0,0,-1");
    EXPECT_EQ(before, 2);
    game().SetState(GetParam());
    Seconds(0.6f);
    EXPECT_EQ(log.Count("move:0,0,-1"), before) << "no further move reaches the enemy";
    if (GetParam() != Game::States::Home) {
        // A release outside play does nothing: the held flag stays until the next press in play.
        Lift(up);
        EXPECT_TRUE(player()->UsingButton());
        EXPECT_EQ(log.Count("stop"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(LeavingPlay, PlayerArrowCancelTest,
                         ::testing::Values(Game::States::Lose, Game::States::Win, Game::States::Home),
                         [](const auto& info) { return std::string(StateName(info.param)); });

TEST_F(PlayerButtonsTest, ActionButtonsCommandTheTargetAndPressTheModelButton) {
    StartPlaying(3);
    EnemyAhead("A", 0, 8);
    Frame();
    ASSERT_EQ(rig().level, 3);
    ASSERT_NE(player()->Target(), nullptr);
    log.Listen(*player());
    struct Case {
        const char* widget;
        const char* event;
        const char* state;
    };
    const Case cases[] = {{"Action1/Touch", "jump:8", "PressAction1"},
                          {"Action2/Touch", "slash", "PressAction2"},
                          {"Action3/Touch", "grow", "PressAction3"},
                          {"Action4/Touch", "interact", "PressAction4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        // Log and sounds are cleared so that each case counts the results of its own press: one
        // command, with no stop on lifting, and one click.
        log.Clear();
        services->audio().Clear();
        GameObject& widget = Touch(c.widget);
        Press(widget);
        Lift(widget);
        EXPECT_EQ(log.events, (std::vector<std::string>{c.event}));
        Frame();
        EXPECT_TRUE(RigAnimator().IsInState(c.state, 0)) << RigAnimator().CurrentStateName(0);
        Seconds(0.1f);  // the clip's key frame clicks
        ASSERT_EQ(services->audio().Count("ButtonPush"), 1);
        const auto& played = services->audio().played().back();
        EXPECT_FLOAT_EQ(played.volume, 0.2f);
        // The pitch may lie anywhere from 1.4 to 1.6, whereas the volume is fixed.
        EXPECT_GE(played.pitch, 1.4f);
        EXPECT_LE(played.pitch, 1.6f);
        Seconds(0.4f);
    }
}

TEST_F(PlayerButtonsTest, TheGamepadLevelsAddGrowThenInteract) {
    const struct {
        int level;
        std::vector<const char*> present, absent;
    } cases[] = {{1, {"Action1/Touch", "Action2/Touch", "Arrows/Up"}, {"Action3/Touch", "Action4/Touch"}},
                 {2, {"Action1/Touch", "Action2/Touch", "Action3/Touch", "Arrows/Up"}, {"Action4/Touch"}},
                 {3, {"Action1/Touch", "Action2/Touch", "Action3/Touch", "Action4/Touch", "Arrows/Up"}, {}}};
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // The new level is looked for in the rig after a reset, and rig() is asked again each time
        // because the reset may have replaced the earlier object.
        data().SetGamepadLevel(c.level);
        game().Reset();
        Frame();
        for (const char* path : c.present) {
            GameObject* o = rig().gameObject().FindChild(path);
            ASSERT_NE(o, nullptr) << path;
            EXPECT_TRUE(o->activeInHierarchy()) << path;
            EXPECT_NE(o->GetComponent<BAction>(), nullptr) << path;
        }
        // An action the level lacks has no object in the rig at all; it is not just switched off.
        for (const char* path : c.absent) EXPECT_EQ(rig().gameObject().FindChild(path), nullptr) << path;
    }
}

TEST_F(PlayerButtonsTest, TheExtraButtonWorksWithoutTargetAndButtonsDoNothingOutsidePlay) {
    Start();
    log.Listen(*player());
    rig().UseExtra(true);
    GameObject* extra = rig().ButtonActionExtra.Get();
    ASSERT_NE(extra, nullptr);
    Press(*extra);
    Lift(*extra);
    EXPECT_TRUE(log.events.empty()) << "home: nothing";
    EXPECT_FALSE(player()->UsingButton());

    // Play is entered with no enemy ahead, so there is no target, and the same button that did
    // nothing on the home screen now gives its command.
    game().SetState(Game::States::Playing);
    Frame();
    ASSERT_EQ(player()->Target(), nullptr);
    Press(*extra);
    Lift(*extra);
    EXPECT_EQ(log.events, (std::vector<std::string>{"extra"}));
    Frame();
    EXPECT_TRUE(RigAnimator().IsInState("PressActionExtra", 0)) << RigAnimator().CurrentStateName(0);
}

TEST_F(PlayerButtonsTest, TheHintShowsWhileTheViewIsLockedAndGoesWhenPlayEnds) {
    StartPlaying();  // the first level switches the rig's first hint on
    // A Ref can be asked whether its object still exists, which the end of the test needs; a plain
    // pointer could not tell.
    Ref<GameObject> hint = rig().CTAs.at(0);
    ASSERT_TRUE(hint.Alive());
    ASSERT_TRUE(hint->activeSelf());
    // The hint object itself is active from the start; its first child is the part that comes and
    // goes with the locked view.
    GameObject* shown = hint->GetChild(0);
    Frame();
    EXPECT_FALSE(shown->activeSelf());

    EnemyAhead("A", 0, 8);
    Frame();
    player()->SetLookAtTarget();
    Frame();
    EXPECT_TRUE(shown->activeSelf());
    player()->EndLookAtTarget();
    Frame();
    EXPECT_FALSE(shown->activeSelf());

    game().Lose();
    Frame();
    EXPECT_FALSE(hint.Alive());
}

}  // namespace
}  // namespace mn
