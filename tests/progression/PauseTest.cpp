// The pause: from the in-game button or from the window, time and sounds stand still under the
// pause screen, which takes every touch until resume.
#include <gtest/gtest.h>

#include "core/GamePause.h"
#include "platform/time/Time.h"
#include "services/QLManager.h"
#include "tests/support/GameFixture.h"

namespace mn {
namespace {

class PauseTest : public test::GameFixture {
protected:
    void TearDown() override {
        // A pause left by a test that stopped at a failed assertion is lifted here, before the
        // fixture takes its scene down.
        GamePause::Resume();
        GameFixture::TearDown();
    }
    // Gives false for a missing object as well as for one that is inactive itself or lies under an
    // inactive parent.
    bool Shown(const std::string& path) {
        GameObject* o = scene->Find(path);
        return o && o->activeInHierarchy();
    }
    void StartPlaying() {
        Start();
        Click("Main/Canvas/MenuHome/Play");
        Seconds(1);
        ASSERT_EQ(game().state(), Game::States::Playing);
    }
    // Takes the first living enemy of the current step, or a default Vector3 when none is alive.
    Vector3 EnemyPosition() {
        for (const auto& e : map()->currentStep()->enemies)
            if (e.Alive()) return e->transform().position();
        return {};
    }
};

TEST_F(PauseTest, ThePauseButtonStopsTimeAndSoundsUnderAScreenThatTakesEveryTouchUntilResume) {
    StartPlaying();
    EXPECT_FALSE(Shown("Main/Canvas/Pause/Screen"));
    Click("Main/Canvas/MenuGame/Pause");
    Frame();
    ASSERT_TRUE(GamePause::IsPaused());
    EXPECT_TRUE(Shown("Main/Canvas/Pause/Screen"));
    EXPECT_TRUE(services->audio().held());

    // Read after the frame that follows the click, once the pause holds, so the checks below can
    // ask for exact equality across two real seconds.
    const float time = Time::time();
    const Vector3 enemy = EnemyPosition();
    Seconds(2);
    EXPECT_EQ(Time::time(), time) << "scaled time stands still";
    EXPECT_EQ(EnemyPosition(), enemy) << "the enemies wait";
    EXPECT_EQ(game().state(), Game::States::Playing);

    // The game's own buttons lie under the shade: a touch on BACK does not reach it.
    UISystem& ui = scene->Service<InputSystem>().ui();
    const Rect back = ScreenRectOf(*scene->Find("Main/Canvas/MenuGame/Back"));
    EXPECT_NE(ui.ButtonAt(back.center()), scene->Find("Main/Canvas/MenuGame/Back")->GetComponent<Button>());

    Click("Main/Canvas/Pause/Screen/Resume");
    Frame();
    EXPECT_FALSE(GamePause::IsPaused());
    EXPECT_FALSE(Shown("Main/Canvas/Pause/Screen"));
    EXPECT_FALSE(services->audio().held());
    Seconds(0.5f);
    // Half a second of frames should add about 0.5 at normal scale; asking for 0.4 leaves room for
    // rounding to whole frames.
    EXPECT_GT(Time::time(), time + 0.4f);
}

TEST_F(PauseTest, AnAdvertisementEndingDuringAPauseDoesNotEndIt) {
    StartPlaying();
    services->config().ads = AdsMode::Simulated;
    QLManager* ql = QLManager::instance;
    ASSERT_NE(ql, nullptr);
    ASSERT_TRUE(ql->adsManager.ShowRewarded([](bool) {}));
    // The order matters: the advertisement has already stopped time when the pause arrives. Ending
    // it puts the scale back to 1, yet scaled time must not move, so the pause has to hold time by
    // something other than the scale.
    GamePause::Pause(GamePause::Cause::FocusLost);  // the window went away during the advertisement
    ql->adsManager.SkipToEnd();
    EXPECT_EQ(Time::timeScale(), 1) << "the advertisement gave its time scale back";
    const float time = Time::time();
    Seconds(1);
    EXPECT_EQ(Time::time(), time) << "still paused";
    EXPECT_TRUE(Shown("Main/Canvas/Pause/Screen"));
    GamePause::Resume();
    Seconds(1);
    EXPECT_GT(Time::time(), time);
}

}  // namespace
}  // namespace mn
