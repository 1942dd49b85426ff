// The services' own screens over a game screen, touched through the input system as a finger
// would: what they take, what they let through, and what they change.
#include <gtest/gtest.h>

#include <memory>

#include "app/ServiceOverlays.h"
#include "platform/input/InputSystem.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "services/QLManager.h"
#include "services/RecordingServices.h"
#include "tests/platform/ui/UITestScene.h"

namespace mn {
namespace {

// Puts the services' overlays above a canvas with two game buttons and checks which layer a touch
// reaches. SetUp prepares the store, the settings and the services before it creates the overlays,
// then runs one frame. A test changes a service through ql, runs a frame so that the overlay
// follows, and taps a point on the screen. It then compares the service's state with what the
// button logs counted. Touches are only queued, so nothing happens to them until a frame runs.
class AppServiceOverlaysTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh store in memory for each test: a switch turned off in one test cannot reach the
        // next, nor the disk.
        SettingsStore::SetCurrent(SettingsStore::InMemory());
        services.config().ads = AdsMode::Simulated;
        ql = &services.AddFacade(scene);
        // The tests tap the same numbers the buttons are placed with, so the screen has to have
        // the canvas's reference size.
        scene.Service<UISystem>().SetScreenSize(Canvas::REFERENCE_WIDTH, Canvas::REFERENCE_HEIGHT);
        GameObject* canvas = test::MakeCanvas(scene, "Canvas");
        // A game button in the middle of the screen, and one under the no-connection banner.
        middle.Watch(*test::MakeButton(scene, canvas, "Middle", {621, 1344}, {400, 400}));
        // Placed at height 2688 - 50 = 2638, near the top edge, so that the centre of the banner
        // falls on it.
        top.Watch(*test::MakeButton(scene, canvas, "Top", {621, 2688 - 50}, {300, 150}));
        ServiceOverlays::Create(scene);
        Frame();
    }
    void TearDown() override { SettingsStore::SetCurrent(nullptr); }

    // Each call advances 1/60 second, so 60 calls make one second.
    void Frame() { scene.RunFrame(1.0f / 60); }
    /// A finger goes down and up at `pos`, one frame each.
    void Tap(Vector2 pos) {
        // Both events carry touch id 1, which makes them one finger. The frame between them lets
        // the press be handled before the release.
        InputSystem& input = scene.Service<InputSystem>();
        input.QueueTouch({1, TouchPhase::Began, pos});
        Frame();
        input.QueueTouch({1, TouchPhase::Ended, pos});
        Frame();
    }
    Vector2 CentreOf(const std::string& path) {
        // A missing object is recorded as a failure and gives {-1, -1}, a point off the screen, so
        // the test goes on without following a null pointer.
        GameObject* o = scene.Service<UISystem>().FindObject(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? ScreenRectOf(*o).center() : Vector2{-1, -1};
    }
    bool Shown(const std::string& path) {
        // An object also counts as hidden when one of its parents is inactive.
        GameObject* o = scene.Service<UISystem>().FindObject(path);
        return o && o->activeInHierarchy();
    }

    // Members are destroyed in reverse order, so the button logs and the services go before the
    // scene they work with.
    Scene scene;
    RecordingServices services;
    QLManager* ql = nullptr;
    test::ButtonLog middle, top;
};

TEST_F(AppServiceOverlaysTest, AnAdvertisementTakesEveryTouchCountsDownAndItsCloseButtonEndsIt) {
    EXPECT_FALSE(Shown("ServiceOverlays/Ad"));
    int closed = 0;
    // Counts the calls, so that a callback run twice would fail as surely as one never run.
    ASSERT_TRUE(ql->adsManager.ShowInterstitial([&] { ++closed; }));
    Frame();
    ASSERT_TRUE(Shown("ServiceOverlays/Ad"));

    Tap({621, 1344});
    EXPECT_EQ(middle.click, 0) << "the game below gets nothing while the advertisement shows";
    EXPECT_EQ(middle.down, 0);
    EXPECT_TRUE(ql->adsManager.IsVisible());

    // One real second into a three-second interstitial (game time is stopped meanwhile).
    for (int i = 0; i < 60; ++i) Frame();
    // The opening frame, two for the tap and these 60 make 63, or 1.05 seconds. Of three seconds
    // 1.95 are left, shown as "2", and the ring stands near 1.95 / 3 = 0.65.
    auto* seconds = scene.Service<UISystem>().FindObject("ServiceOverlays/Ad/Countdown/Seconds")->GetComponent<Text>();
    EXPECT_EQ(seconds->text, "2");
    auto* ring = scene.Service<UISystem>().FindObject("ServiceOverlays/Ad/Countdown/Ring")->GetComponent<Image>();
    EXPECT_NEAR(ring->fillAmount(), ql->adsManager.SecondsLeft() / services.config().interstitialSeconds, 0.02f);
    EXPECT_EQ(Time::timeScale(), 0);

    // The button works although almost two seconds of the countdown remain.
    Tap(CentreOf("ServiceOverlays/Ad/Close"));
    EXPECT_FALSE(ql->adsManager.IsVisible());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Shown("ServiceOverlays/Ad"));

    Tap({621, 1344});
    // Exactly one click also shows that the touch blocked earlier was dropped and not delivered
    // late.
    EXPECT_EQ(middle.click, 1) << "the game takes touches again";
}

TEST_F(AppServiceOverlaysTest, TheSettingsPanelsSwitchesAreStoredAndItsCloseButtonHidesIt) {
    ql->settingManager.Show();
    Frame();
    ASSERT_TRUE(Shown("ServiceOverlays/Settings"));
    Tap({621, 200});  // on the veil, outside the panel
    EXPECT_EQ(middle.down, 0);

    const struct {
        const char* path;
        const char* key;
        bool (*isOn)();
    } switches[] = {{"ServiceOverlays/Settings/Panel/Sound/Switch", SettingManager::SOUND, &SettingManager::IsSoundOn},
                    {"ServiceOverlays/Settings/Panel/Music/Switch", SettingManager::MUSIC, &SettingManager::IsMusicOn},
                    {"ServiceOverlays/Settings/Panel/Vibration/Switch", SettingManager::VIBRATION,
                     &SettingManager::IsVibrationOn}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.path);
        EXPECT_TRUE(s.isOn()) << "on until switched off";
        Tap(CentreOf(s.path));
        EXPECT_FALSE(s.isOn());
        // The fallback is 1, so a key that was never written would read as on; only a stored 0
        // passes.
        EXPECT_EQ(SettingsStore::Current().GetInt(s.key, 1), 0);
        auto* state = scene.Service<UISystem>().FindObject(std::string(s.path) + "/State")->GetComponent<Text>();
        EXPECT_EQ(state->text, "OFF");
        // The second tap proves that the control toggles, and leaves the setting on for the next
        // round.
        Tap(CentreOf(s.path));
        EXPECT_TRUE(s.isOn());
        EXPECT_EQ(state->text, "ON");
    }

    Tap(CentreOf("ServiceOverlays/Settings/Panel/Close"));
    EXPECT_FALSE(ql->settingManager.IsVisible());
    EXPECT_FALSE(Shown("ServiceOverlays/Settings"));
}

TEST_F(AppServiceOverlaysTest, TheNoConnectionNoticeShowsWhileOfflineAndLetsTouchesThrough) {
    // The test keeps its own share of the probe, so it can change the answer later without setting
    // a new one.
    auto probe = std::make_shared<FixedConnectivity>(false);
    ql->noInternetManager.SetProbe(probe);
    ql->noInternetManager.CheckInternet();
    Frame();
    ASSERT_TRUE(Shown("ServiceOverlays/NoConnection"));
    const Vector2 banner = CentreOf("ServiceOverlays/NoConnection");
    Tap(banner);
    EXPECT_EQ(top.click, 1) << "the game under the banner still works offline";

    probe->connected = true;
    // The manager is asked again, because the notice follows its last check.
    ql->noInternetManager.CheckInternet();
    Frame();
    EXPECT_FALSE(Shown("ServiceOverlays/NoConnection"));
}

}  // namespace
}  // namespace mn
