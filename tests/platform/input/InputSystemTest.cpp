/*
 * Drives the input system with queued touches and keys, then runs frames and checks what the pan
 * gesture, the buttons and the key queries report. Queued input takes effect when the next frame
 * runs, so a test queues first, calls Frame and only then looks. A finger that goes down on a
 * button belongs to that button until it lifts, and the pan gesture follows one of the remaining
 * fingers at a time. In the order strings 'b', 'm' and 'e' are a pan's begin, move and end; 'd',
 * 'u' and 'c' are a button's down, up and click.
 */
#include <gtest/gtest.h>

#include "tests/platform/input/InputTestScene.h"

namespace mn {
namespace {

using test::ButtonLog;
using test::InputFixture;
using test::MakeButton;
using test::MakeCanvas;

// ---- the pan gesture ------------------------------------------------------------------------

struct DragCase {
    const char* name;
    std::vector<mn::Touch> touches;
    bool oneFrame;  // all queued in one frame, else one touch per frame
    const char* order;
    Vector2 sum;
};

TEST_F(InputFixture, InputPanReportsBeginMovesAndEndWithDeltasAddingUpToTheMovement) {
    using P = TouchPhase;
    // Written as mn::Touch because plain Touch is the fixture's own method here. The deltas are
    // (10, -10), (40, 210), (0, 0) and (50, 100), which add up to (100, 300). The repeated
    // position reports no move, while the lift at a new place reports one before the end, hence
    // "bmmme".
    const std::vector<mn::Touch> drag = {{3, P::Began, {100, 100}}, {3, P::Moved, {110, 90}},
                                         {3, P::Moved, {150, 300}}, {3, P::Moved, {150, 300}},
                                         {3, P::Ended, {200, 400}}};
    // A finger moving up the window (window y goes down) moves up on screen.
    const float h = 1170;
    // Window y falls from 1000 to 700, which must come out as +300 on screen.
    const std::vector<mn::Touch> upTheWindow = {{0, P::Began, ScreenFromWindow({100, 1000}, h)},
                                                {0, P::Moved, ScreenFromWindow({100, 900}, h)},
                                                {0, P::Ended, ScreenFromWindow({100, 700}, h)}};
    const DragCase cases[] = {
        {"a drag over several frames", drag, false, "bmmme", {100, 300}},
        {"a drag within one frame", drag, true, "bmmme", {100, 300}},
        {"up the window is up on screen", upTheWindow, false, "bmme", {0, 300}},
        {"a lift elsewhere without move events", {{1, P::Began, {10, 10}}, {1, P::Ended, {40, 10}}}, false, "bme", {30, 0}},
        {"a tap is no pan", {{1, P::Began, {10, 10}}, {1, P::Ended, {10, 10}}}, false, "", {0, 0}},
        {"a cancelled drag ends without its last place",
         {{1, P::Began, {10, 10}}, {1, P::Moved, {20, 30}}, {1, P::Cancelled, {500, 500}}}, false, "bme", {10, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A scene of its own per case, so no finger or pan carries over from the case before.
        Scene s;
        InputSystem& in = s.Service<InputSystem>();
        in.SetScreenSize(540, h);
        test::PanLog log;
        log.Watch(in.pan());
        for (const auto& t : c.touches) {
            in.QueueTouch(t);
            if (!c.oneFrame) s.RunFrame(1.0f / 60);
        }
        // Delivers the whole queue in the one-frame case; for the others it is an extra frame
        // without touches.
        s.RunFrame(1.0f / 60);
        EXPECT_EQ(log.order, c.order);
        EXPECT_FLOAT_EQ(log.Sum().x, c.sum.x);
        EXPECT_FLOAT_EQ(log.Sum().y, c.sum.y);
        EXPECT_FALSE(in.pan().isPanning());
    }
}

TEST_F(InputFixture, InputPanFirstFreeFingerToMovePansAndOthersWaitTheirTurn) {
    Touch(1, TouchPhase::Began, {100, 100});
    Touch(2, TouchPhase::Began, {300, 300});
    Frame();
    // Finger 2 is queued first and so claims the pan, although finger 1 went down earlier.
    Touch(2, TouchPhase::Moved, {300, 320});
    Touch(1, TouchPhase::Moved, {100, 150});  // ignored: finger 2 pans
    Frame();
    EXPECT_EQ(input.pan().fingerId(), 2);
    Touch(2, TouchPhase::Ended, {300, 330});
    Frame();
    EXPECT_EQ(pan.order, "bmme");
    // Finger 1 pans next, from where it was when the first pan ended.
    Touch(1, TouchPhase::Moved, {100, 160});
    Frame();
    EXPECT_EQ(pan.order, "bmmebm");
    EXPECT_FLOAT_EQ(pan.moves.back().y, 10);
    EXPECT_EQ(input.pan().fingerId(), 1);
    EXPECT_FLOAT_EQ(input.pan().screenHeight(), 1170);
}

TEST_F(InputFixture, InputSecondFingerPansWhileTheFirstHoldsAButton) {
    GameObject* canvas = MakeCanvas(scene, "Canvas");
    Button* button = MakeButton(scene, canvas, "Right", {300, 300}, {200, 200});
    ButtonLog log;
    log.Watch(*button);
    const Vector2 onButton = ScreenRectOf(button->gameObject()).center();

    Touch(1, TouchPhase::Began, onButton);
    Frame();
    EXPECT_EQ(log.order, "d");
    Touch(1, TouchPhase::Moved, onButton + Vector2{300, 300});  // the held finger slides off
    Touch(2, TouchPhase::Began, {400, 800});
    Frame();
    Touch(2, TouchPhase::Moved, {400, 850});
    Frame();
    EXPECT_EQ(pan.order, "bm") << "the free finger pans; the button's finger never does";
    EXPECT_FLOAT_EQ(pan.moves.back().y, 50);
    EXPECT_TRUE(button->pressed());

    // The finger is back over the button when it lifts, so the up is followed by a click. Finger 2
    // moves in the same frame and its pan goes on undisturbed.
    Touch(1, TouchPhase::Ended, onButton);
    Touch(2, TouchPhase::Moved, {380, 850});
    Frame();
    EXPECT_EQ(log.order, "duc");
    EXPECT_EQ(pan.order, "bmm");
    Touch(2, TouchPhase::Ended, {380, 850});
    Frame();
    EXPECT_EQ(pan.order, "bmme");
}

TEST_F(InputFixture, InputTouchesAreDeliveredBeforeTheFrameUpdates) {
    // A click queued before a frame is seen by everything that runs in that frame.
    GameObject* canvas = MakeCanvas(scene, "Canvas");
    Button* button = MakeButton(scene, canvas, "B", {300, 300});
    uint64_t clickedIn = 0;
    button->onClick.AddListener([&] { clickedIn = input.frameIndex(); });
    const Vector2 at = ScreenRectOf(button->gameObject()).center();
    // Frames 0 and 1 run first, so the expected index 2 cannot be confused with the initial 0 of
    // clickedIn.
    Frame(2);
    Touch(5, TouchPhase::Began, at);
    // Down and up sit in the same queue, and one frame is enough to deliver both and raise the
    // click.
    Touch(5, TouchPhase::Ended, at);
    EXPECT_EQ(input.frameIndex(), 2u) << "outside a frame: the next frame's index";
    Frame();
    EXPECT_EQ(clickedIn, 2u);
}

// ---- keys -------------------------------------------------------------------------------------

TEST_F(InputFixture, InputDevKeysAreIgnoredUnlessEnabled) {
#ifndef NDEBUG
    EXPECT_TRUE(input.devKeysEnabled) << "debug builds have them on";
#endif
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        // The switch affects DevKeyDown alone; KeyDown reports the key in both passes.
        input.devKeysEnabled = enabled;
        input.TapKey('v');
        Frame();
        EXPECT_TRUE(input.KeyDown('V')) << "letters are the same in either case";
        EXPECT_EQ(input.DevKeyDown('V'), enabled);
        EXPECT_EQ(input.DevKeyDown('v'), enabled);
        EXPECT_FALSE(input.DevKeyDown('K'));
        // A frame without input ends the press, which also lets the second pass start with V up.
        Frame();
        EXPECT_FALSE(input.KeyDown('V')) << "down only in the frame it went down";
        EXPECT_FALSE(input.DevKeyDown('V'));
    }
}

TEST_F(InputFixture, InputKeyHeldLastsFromPressToRelease) {
    input.QueueKey('K', true);
    Frame();
    EXPECT_TRUE(input.KeyDown('K'));
    EXPECT_TRUE(input.KeyHeld('K'));
    input.QueueKey('K', true);  // key repeat
    Frame(2);
    EXPECT_FALSE(input.KeyDown('K')) << "a repeat is not a new press";
    EXPECT_TRUE(input.KeyHeld('K'));
    input.QueueKey('K', false);
    Frame();
    EXPECT_FALSE(input.KeyHeld('K'));
    // The release is reported in the frame that delivers it, at the same moment as KeyHeld turns
    // false.
    EXPECT_TRUE(input.keyboard().KeyUp('K'));
}

}  // namespace
}  // namespace mn
