// The window loop when the system takes the game away and gives it back, driven by SDL events
// pushed into SDL's own queue, as the system would send them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <unistd.h>

#include "app/App.h"
#include "app/WindowLoop.h"
#include "core/GamePause.h"
#include "platform/audio/AudioDevice.h"
#include "platform/time/Time.h"
#include "platform/settings/SettingsStore.h"
#include "tests/platform/render/GlTestSupport.h"

namespace mn {
namespace {

namespace fs = std::filesystem;

// Runs the real App and WindowLoop in a small window, one Step at a time. A test pushes events,
// steps the loop so that they are read, and then compares the frame counters, the store, the sound
// device and the game clock. Two states are told apart throughout: a hidden loop runs and draws no
// frames, while a held one may run frames but keeps game time still until GamePause::Resume.
// TearDown finishes the loop before releasing it, and releases it before the App it was built on.
class WindowLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        // A skip leaves SetUp at once, yet TearDown still runs, so it has to cope with a loop and
        // an App that were never made.
        if (!test::EnsureDisplay(why)) GTEST_SKIP() << "no display for a window: " << why;
        // The last argument 0 keeps a value already set outside. Both variables must be in place
        // before the App opens its window and sound device.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        // A sound device that plays to nowhere, so that holding it can be seen.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The process id keeps test programs running at the same time out of each other's store.
        folder = fs::temp_directory_path() / ("mn-loop-" + std::to_string(::getpid()));
        Options o;
        o.dataDir = folder.string();
        o.assets = MARIONETTE_SOURCE_ASSETS;
        o.ads = "none";
        o.width = 270;
        o.height = 585;
        app = std::make_unique<App>(o);
        auto ready = app->Prepare();
        // Only an error that names OpenGL skips the test; any other failure to prepare is a real
        // one and is caught by the assertion below.
        if (!ready && ready.ErrorMessage().find("OpenGL") != std::string::npos)
            GTEST_SKIP() << "OpenGL cannot be had: " << ready.ErrorMessage();
        ASSERT_TRUE(ready) << ready.ErrorMessage();
        ASSERT_NE(app->view()->window(), nullptr);
        loop = std::make_unique<WindowLoop>(*app, *app->view());
        loop->Begin();
    }
    void TearDown() override {
        // The pause is static and outlives the App, so one left by a test would hold the next
        // test's game.
        GamePause::Resume();
        // The loop is null after a skip, and finished is set by a test that has already called
        // Finish itself.
        if (loop && !finished) loop->Finish();
        loop.reset();
        app.reset();
        // With an error code, remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    static void PushApp(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        // SDL copies the event into its queue, so a local variable is enough.
        SDL_PushEvent(&e);
    }
    static void PushWindow(Uint8 event) {
        SDL_Event e{};
        // All window events share one type and differ in window.event, unlike the app events,
        // which each have a type of their own.
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
    /// Runs `n` steps of the loop; false when it ended.
    bool Steps(int n) {
        for (int i = 0; i < n; ++i)
            if (!loop->Step()) return false;
        return true;
    }
    // Counts what the renderer drew, apart from the scene's own frame count, so that running and
    // drawing can be checked separately.
    uint64_t Drawn() const { return app->view()->renderer().stats().frames; }
    /// A change to the store that is not yet on disk.
    static void ChangeTheStore() {
        // Adds one to the stored number, so every call is a real change, even after the previous
        // value was saved.
        SettingsStore::Current().SetInt("LIFECYCLE_PROBE", SettingsStore::Current().GetInt("LIFECYCLE_PROBE", 0) + 1);
        ASSERT_TRUE(SettingsStore::Current().HasPendingChanges());
    }

    fs::path folder;
    std::unique_ptr<App> app;
    std::unique_ptr<WindowLoop> loop;
    bool finished = false;
};

TEST_F(WindowLoopTest, GoingToTheBackgroundSavesPausesAndStopsEverythingUntilTheGameComesBack) {
    ASSERT_TRUE(Steps(3));
    EXPECT_EQ(loop->framesRun(), 3);
    ChangeTheStore();

    PushApp(SDL_APP_WILLENTERBACKGROUND);
    PushApp(SDL_APP_DIDENTERBACKGROUND);
    // Both events wait in the queue and a single step has to deal with them, saving included.
    ASSERT_TRUE(Steps(1));
    EXPECT_TRUE(loop->hidden());
    EXPECT_TRUE(loop->held());
    EXPECT_FALSE(SettingsStore::Current().HasPendingChanges()) << "the store is on disk before the system may end the game";
    EXPECT_TRUE(Audio::Device().IsPaused());

    const uint64_t frame = app->scene().frameCount();
    const uint64_t drawn = Drawn();
    // Step still returns true here: a hidden loop idles, it does not end.
    ASSERT_TRUE(Steps(3));
    EXPECT_EQ(app->scene().frameCount(), frame) << "nothing runs in the background";
    EXPECT_EQ(Drawn(), drawn) << "nothing is drawn in the background";

    PushApp(SDL_APP_WILLENTERFOREGROUND);
    PushApp(SDL_APP_DIDENTERFOREGROUND);
    ASSERT_TRUE(Steps(2));
    EXPECT_FALSE(loop->hidden());
    EXPECT_FALSE(Audio::Device().IsPaused());
    // Exactly two more frames for two steps: the step that reads the return already runs one, and
    // no missed frames are made up.
    EXPECT_EQ(app->scene().frameCount(), frame + 2) << "frames run and are drawn again";
    EXPECT_EQ(Drawn(), drawn + 2);
    EXPECT_TRUE(loop->held()) << "play waits for the player to resume";
    const float time = Time::time();
    ASSERT_TRUE(Steps(2));
    EXPECT_EQ(Time::time(), time) << "game time stands still while paused";
    GamePause::Resume();
    ASSERT_TRUE(Steps(2));
    EXPECT_GT(Time::time(), time);
    // Each step may add at most MAX_FRAME, so two steps stay below twice that, however long the
    // game was away.
    EXPECT_LT(Time::time() - time, 2 * WindowLoop::MAX_FRAME) << "the time away is not game time";
}

TEST_F(WindowLoopTest, EveryWayOfBeingTakenAwayPausesAndSavesAndItsReturnShowsTheGameAgain) {
    struct Case {
        const char* name;
        Uint32 app;         // an app event, or 0 for
        Uint8 window;       // a window event
        bool hides;
        Uint8 back;         // the window event that gives the game back
    };
    // Low memory and lost focus hold the game without hiding it, so their frames go on.
    const Case cases[] = {
        {"will enter background", SDL_APP_WILLENTERBACKGROUND, 0, true, SDL_WINDOWEVENT_FOCUS_GAINED},
        {"did enter background", SDL_APP_DIDENTERBACKGROUND, 0, true, SDL_WINDOWEVENT_FOCUS_GAINED},
        {"low memory", SDL_APP_LOWMEMORY, 0, false, SDL_WINDOWEVENT_FOCUS_GAINED},
        {"focus lost", 0, SDL_WINDOWEVENT_FOCUS_LOST, false, SDL_WINDOWEVENT_FOCUS_GAINED},
        {"minimised", 0, SDL_WINDOWEVENT_MINIMIZED, true, SDL_WINDOWEVENT_FOCUS_GAINED},
    };
    // All cases share one loop, so each must end shown and resumed for the next to start from
    // play.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Steps(1));
        ChangeTheStore();
        if (c.app) PushApp(c.app);
        else PushWindow(c.window);
        ASSERT_TRUE(Steps(1));
        EXPECT_TRUE(loop->held());
        EXPECT_EQ(loop->hidden(), c.hides);
        EXPECT_FALSE(SettingsStore::Current().HasPendingChanges());
        const uint64_t frame = app->scene().frameCount();
        const float time = Time::time();
        ASSERT_TRUE(Steps(2));
        EXPECT_EQ(Time::time(), time) << "play is paused";
        // Two steps add 0 frames when hidden and 2 when only held; game time stands still in both.
        EXPECT_EQ(app->scene().frameCount(), c.hides ? frame : frame + 2) << "a hidden game runs no frames";

        // A hidden game is sent its restore first and then the focus, and one step handles both.
        if (c.hides) PushWindow(SDL_WINDOWEVENT_RESTORED);
        PushWindow(c.back);
        ASSERT_TRUE(Steps(1));
        EXPECT_FALSE(loop->hidden());
        EXPECT_TRUE(loop->held()) << "until the player resumes";
        GamePause::Resume();
        ASSERT_TRUE(Steps(1));
        EXPECT_GT(Time::time(), time);
    }
}

TEST_F(WindowLoopTest, TerminatingSavesAndEndsTheLoopAsAClosedWindowDoes) {
    ASSERT_TRUE(Steps(2));
    ChangeTheStore();
    PushApp(SDL_APP_TERMINATING);
    // The same step that reads the event must save and return false, as no later step can be
    // counted on.
    EXPECT_FALSE(loop->Step()) << "the loop ends";
    EXPECT_FALSE(SettingsStore::Current().HasPendingChanges());
    EXPECT_EQ(loop->Finish(), 0);
    // Keeps TearDown from finishing the loop a second time.
    finished = true;
}

}  // namespace
}  // namespace mn
