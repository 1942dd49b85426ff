// A real window on the display (or on an Xvfb server the program starts).
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/window/Window.h"
#include "tests/platform/render/GlTestSupport.h"

namespace mn {
namespace {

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
    for (const WindowEvent& e : events)
        if (e.type == WindowEventType::TouchDown || e.type == WindowEventType::Quit) wanted.push_back(e);
    ASSERT_EQ(wanted.size(), 2u);
    EXPECT_EQ(wanted[0].touchId, 1);
    EXPECT_FLOAT_EQ(wanted[0].x, 270);
    EXPECT_FLOAT_EQ(wanted[0].y, 0) << "the bottom edge";
    EXPECT_TRUE(window.quitRequested());
    EXPECT_TRUE(window.TakeEvents().empty());
}

}  // namespace
}  // namespace mn
