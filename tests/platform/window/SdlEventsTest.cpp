// What SDL's events become for the input layer: pixels with y up, the mouse as touch 0.
#include <gtest/gtest.h>

#include "platform/input/Controller.h"
#include "platform/input/Keyboard.h"
#include "platform/window/SdlEvents.h"

namespace mn {
namespace {

// gtest builds the fixture anew for each test, so finger numbers and the state of the mouse button
// don't leak between tests. Within a test they live on in the translator from one Feed to the
// next, which the tests rely on: a motion is a drag only because an earlier event pressed the
// button.
class WindowEventsTest : public ::testing::Test {
protected:
    // The first pair is the window's size in the units of the mouse, the second the size of the
    // drawing in pixels. Here they are equal, so a mouse x passes unchanged and y becomes 1170 -
    // y.
    WindowEventsTest() { translator.SetSizes(540, 1170, 540, 1170); }

    // Taking the queue empties it, so the result holds just what this one SDL event became; an
    // ignored event gives an empty vector.
    std::vector<WindowEvent> Feed(const SDL_Event& e) {
        translator.Translate(e, queue);
        return queue.Take();
    }
    // `which` is the mouse's id: 0 here is an ordinary mouse, while SDL_TOUCH_MOUSEID marks the
    // mouse events SDL makes up from a finger.
    static SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
        return e;
    }
    static SDL_Event Motion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse, and
    // counts y downwards from the top.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    SdlEventTranslator translator;
    WindowEventQueue queue;
};

TEST_F(WindowEventsTest, TheLeftMouseButtonIsTouchZeroWithYPointingUp) {
    // One press gives two events, the mouse event first and the touch second, and the indexes
    // below depend on that order. The touch's y is 1170 - 1070 = 100.
    auto down = Feed(Button(SDL_MOUSEBUTTONDOWN, 100, 1070));
    ASSERT_EQ(down.size(), 2u);
    EXPECT_EQ(down[0].type, WindowEventType::MouseDown);
    EXPECT_EQ(down[1].type, WindowEventType::TouchDown);
    EXPECT_EQ(down[1].touchId, 0);
    EXPECT_FLOAT_EQ(down[1].x, 100);
    EXPECT_FLOAT_EQ(down[1].y, 100) << "100 pixels above the bottom edge";

    // The button is still held, so the motion also moves the touch: y is now 1170 - 1000 = 170, up
    // from 100.
    auto drag = Feed(Motion(100, 1000));
    ASSERT_EQ(drag.size(), 2u);
    EXPECT_EQ(drag[1].type, WindowEventType::TouchMove);
    EXPECT_GT(drag[1].y, down[1].y) << "moving up the screen grows y";

    auto up = Feed(Button(SDL_MOUSEBUTTONUP, 100, 1000));
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[1].type, WindowEventType::TouchUp);
    auto hover = Feed(Motion(50, 50));
    ASSERT_EQ(hover.size(), 1u) << "no touch while the button is up";
    EXPECT_EQ(hover[0].type, WindowEventType::MouseMove);

    auto right = Feed(Button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    ASSERT_EQ(right.size(), 1u) << "other buttons are only mouse events";
    EXPECT_EQ(right[0].button, SDL_BUTTON_RIGHT);
    EXPECT_TRUE(Feed(Button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)).empty())
        << "SDL's pretend mouse of a finger is not a second touch";
}

TEST_F(WindowEventsTest, FingersGetTheLowestFreeNumbersAndPixelPositions) {
    // SDL's finger ids are arbitrary, so each finger gets a small number when it goes down; 0
    // belongs to the mouse, hence the first is 1. x is 0.5 * 540 = 270 and y is (1 - 0.25) * 1170
    // = 877.5.
    auto a = Feed(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
    auto b = Feed(Finger(SDL_FINGERDOWN, 42, 0.1f, 0.9f));
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].touchId, 1);
    EXPECT_EQ(b[0].touchId, 2);
    EXPECT_FLOAT_EQ(a[0].x, 270);
    EXPECT_FLOAT_EQ(a[0].y, 877.5f) << "a quarter down the window is three quarters up";

    // The order of these lines matters: finger 42 keeps number 2 while it moves, and lifting 9001
    // frees number 1 with 2 still held, so finger 7 gets 1 and not 3.
    EXPECT_EQ(Feed(Finger(SDL_FINGERMOTION, 42, 0.2f, 0.8f))[0].touchId, 2);
    EXPECT_EQ(Feed(Finger(SDL_FINGERUP, 9001, 0.5f, 0.25f))[0].type, WindowEventType::TouchUp);
    EXPECT_EQ(Feed(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f))[0].touchId, 1) << "number 1 is free again";
    EXPECT_TRUE(Feed(Finger(SDL_FINGERMOTION, 555, 0.5f, 0.5f)).empty()) << "a finger never seen going down";
}

TEST_F(WindowEventsTest, DenseScreensReportDrawingPixels) {
    // Each window unit is two pixels here: 135 * 2 = 270, and y 585 is the bottom edge, which
    // becomes 0.
    translator.SetSizes(270, 585, 540, 1170);
    auto down = Feed(Button(SDL_MOUSEBUTTONDOWN, 135, 585));
    ASSERT_EQ(down.size(), 2u);
    EXPECT_FLOAT_EQ(down[1].x, 270);
    EXPECT_FLOAT_EQ(down[1].y, 0);
}

TEST_F(WindowEventsTest, KeysAndQuit) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // SDL's symbol for a letter key is the lower-case character, which stays in `key`, while
    // `character` is the capital.
    key.key.keysym.sym = SDLK_v;
    auto v = Feed(key);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].type, WindowEventType::KeyDown);
    EXPECT_EQ(v[0].key, SDLK_v);
    EXPECT_EQ(v[0].character, 'V');
    key.type = SDL_KEYUP;
    key.key.keysym.sym = SDLK_LEFT;
    auto left = Feed(key);
    EXPECT_EQ(left[0].type, WindowEventType::KeyUp);
    EXPECT_EQ(left[0].character, Keyboard::KEY_LEFT) << "the arrows are keys of the keyboard too";
    key.key.keysym.sym = SDLK_F5;
    EXPECT_EQ(Feed(key)[0].character, 0) << "not a key the game reads";

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(Feed(quit)[0].type, WindowEventType::Quit);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_EQ(Feed(close)[0].type, WindowEventType::Quit);
}

TEST_F(WindowEventsTest, ControllerButtonsAndSticksWithYUp) {
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    auto down = Feed(b);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].type, WindowEventType::ControllerButtonDown);
    EXPECT_EQ(ControllerButton(down[0].button), ControllerButton::LeftShoulder);

    // SDL's stick y grows downwards, so both y axes change sign while x and the trigger keep
    // theirs. The raw range is lopsided, -32768 to 32767, yet either end has to come out as a full
    // 1 or -1. 16384 / 32767 is about 0.50002, which the tolerance of 0.001 accepts.
    const struct {
        SDL_GameControllerAxis axis;
        Sint16 raw;
        ControllerAxis want;
        float value;
    } axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, ControllerAxis::LeftY, 1},  // pushed forward
        {SDL_CONTROLLER_AXIS_RIGHTY, 32767, ControllerAxis::RightY, -1},
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, ControllerAxis::RightX, 1},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384, ControllerAxis::RightTrigger, 0.5f},
    };
    for (const auto& a : axes) {
        SDL_Event m{};
        m.type = SDL_CONTROLLERAXISMOTION;
        m.caxis.axis = a.axis;
        m.caxis.value = a.raw;
        auto out = Feed(m);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(ControllerAxis(out[0].axis), a.want);
        EXPECT_NEAR(out[0].value, a.value, 0.001f);
    }
}

TEST_F(WindowEventsTest, TheSystemsLifecycleAndTheWindowsFocus) {
    const std::pair<Uint32, WindowEventType> app[] = {
        {SDL_APP_WILLENTERBACKGROUND, WindowEventType::WillEnterBackground},
        {SDL_APP_DIDENTERBACKGROUND, WindowEventType::DidEnterBackground},
        {SDL_APP_WILLENTERFOREGROUND, WindowEventType::WillEnterForeground},
        {SDL_APP_DIDENTERFOREGROUND, WindowEventType::DidEnterForeground},
        {SDL_APP_LOWMEMORY, WindowEventType::LowMemory},
        {SDL_APP_TERMINATING, WindowEventType::Terminating},
    };
    for (auto [type, want] : app) {
        SDL_Event e{};
        e.type = type;
        auto out = Feed(e);
        ASSERT_EQ(out.size(), 1u) << type;
        EXPECT_EQ(out[0].type, want);
    }
    const std::pair<Uint8, WindowEventType> window[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, WindowEventType::FocusLost},
        {SDL_WINDOWEVENT_FOCUS_GAINED, WindowEventType::FocusGained},
        {SDL_WINDOWEVENT_MINIMIZED, WindowEventType::Minimized},
        {SDL_WINDOWEVENT_RESTORED, WindowEventType::Restored},
    };
    for (auto [event, want] : window) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        auto out = Feed(e);
        // Without the cast the Uint8 would be printed as a character and not as a number.
        ASSERT_EQ(out.size(), 1u) << int(event);
        EXPECT_EQ(out[0].type, want);
    }
}

}  // namespace
}  // namespace mn
