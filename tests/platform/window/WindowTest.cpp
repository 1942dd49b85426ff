// A real window on the display (or on an Xvfb server the program starts).
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/window/Window.h"
#include "tests/platform/render/GlTestSupport.h"

namespace mn {
namespace {

// The events go through SDL's real queue, so the test needs a display; without one, or when the
// window can't be opened, it is skipped and not failed.
TEST(WindowTest, OpensUprightWithAContextAndPumpsItsEvents) {
    std::string why;
    if (!test::EnsureDisplay(why)) GTEST_SKIP() << "no display for a window: " << why;
    WindowSettings settings;
    settings.vsync = false;
    auto opened = Window::Open(settings);
    if (!opened) GTEST_SKIP() << opened.ErrorMessage();
    Window& window = *opened.Value();
    EXPECT_EQ(window.width(), 540);
    EXPECT_EQ(window.height(), 1170);

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 1.0f;
    SDL_PushEvent(&finger);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window.PumpEvents();
    const auto events = window.TakeEvents();
    std::vector<WindowEvent> wanted;
    // A new window may bring system events of its own, such as a change of focus, so only the two
    // kinds pushed above are compared, in the order they were pushed. SDL's finger 3 gets number
    // 1, and (0.5, 1.0) becomes (270, 0).
    for (const WindowEvent& e : events)
        if (e.type == WindowEventType::TouchDown || e.type == WindowEventType::Quit) wanted.push_back(e);
    ASSERT_EQ(wanted.size(), 2u);
    EXPECT_EQ(wanted[0].touchId, 1);
    EXPECT_FLOAT_EQ(wanted[0].x, 270);
    EXPECT_FLOAT_EQ(wanted[0].y, 0) << "the bottom edge";
    EXPECT_TRUE(window.quitRequested());
    EXPECT_TRUE(window.TakeEvents().empty());
}

TEST(WindowTest, FitInsideKeepsTheAspectAndOnlyEverShrinks) {
    // The expected sizes come from the smaller of the two ratios, capped at 1. First case: 1032 /
    // 1170 is about 0.882, and 540 times that is 476.3, cut to 476. Third: 300 / 540 takes 1170
    // down to 650. An area of 0 by 0 leaves the size alone instead of shrinking it to nothing.
    struct Case {
        int w, h, areaW, areaH, expectW, expectH;
    } cases[] = {
        {540, 1170, 1920, 1032, 476, 1032},  // a 1080-pixel display less its task bar
        {540, 1170, 1280, 1400, 540, 1170},  // fits already: unchanged
        {540, 1170, 300, 2000, 300, 650},    // too narrow
        {540, 1170, 0, 0, 540, 1170},        // no area known
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.areaW) + "x" + std::to_string(c.areaH));
        const WindowSize s = FitInside(c.w, c.h, c.areaW, c.areaH);
        EXPECT_EQ(s.width, c.expectW);
        EXPECT_EQ(s.height, c.expectH);
    }
}

TEST(WindowTest, AFittedWindowLiesInsideTheDisplaysUsableArea) {
    std::string why;
    if (!test::EnsureDisplay(why)) GTEST_SKIP() << "no display for a window: " << why;
    WindowSettings settings;
    settings.vsync = false;
    settings.hidden = true;
    settings.width = 540;
    settings.height = 4000;  // taller than any display
    settings.fitDisplay = true;
    auto opened = Window::Open(settings);
    if (!opened) GTEST_SKIP() << opened.ErrorMessage();
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    Window& window = *opened.Value();
    EXPECT_LE(window.height(), usable.h);
    // Whole pixels can't keep the ratio of 0.135 exactly, hence the tolerance.
    EXPECT_NEAR(double(window.width()) / window.height(), 540.0 / 4000, 0.01);
}

}  // namespace
}  // namespace mn
