/*
 * Checks the promises made to whoever shows an advertisement: when the callback runs, what it
 * receives, and that game time stops and comes back at its former scale. A table takes a single
 * advertisement through being unavailable, watched, closed or skipped. The flow tests then let
 * requests meet: one during another, one from inside a callback, several within the interval, and
 * one whose facade is destroyed. Advertisements run on real time, so stepping scene frames moves
 * them on while the time scale is zero.
 */
#include <gtest/gtest.h>

#include <optional>

#include "tests/services/ServicesTestSupport.h"

namespace mn {
namespace {

// How a case brings its advertisement to an end. Unavailable goes with AdsMode::None, where
// nothing is shown in the first place.
enum class Ending { Unavailable, WaitsItOut, ClosedEarly, SkippedToEnd };

struct AdCase {
    const char* label;
    AdsMode mode;
    AdKind kind;
    Ending ending;
    std::optional<bool> paid;  ///< what a rewarded callback receives
};
// GoogleTest finds this by argument-dependent lookup and prints the label in failures instead of
// the raw bytes of the struct.
void PrintTo(const AdCase& c, std::ostream* os) { *os << c.label; }


class ServicesAdsTest : public ::testing::TestWithParam<AdCase>, protected test::ServicesFixture {
protected:
    int calls = 0;
    std::optional<bool> received;

    // Returns the manager's own answer. Both kinds raise the same counter, but only a rewarded
    // callback carries a value, so received stays empty for interstitials.
    bool Show(AdKind kind) {
        if (kind == AdKind::Interstitial) return ql->adsManager.ShowInterstitial([this] { ++calls; });
        return ql->adsManager.ShowRewarded([this](bool watched) {
            ++calls;
            received = watched;
        });
    }
};

TEST_P(ServicesAdsTest, CallbackRunsOnceAndGameTimeStopsWhileShowing) {
    const AdCase& c = GetParam();
    services.config().ads = c.mode;
    // Has to match the two lengths configured just below, since the countdown checks are worked
    // out from it.
    const float seconds = c.kind == AdKind::Interstitial ? 3.0f : 5.0f;
    services.config().interstitialSeconds = 3.0f;
    services.config().rewardedSeconds = 5.0f;
    Time::SetTimeScale(0.5f);  // whatever it was must come back, not 1
    AdsManager& ads = ql->adsManager;

    const bool shown = Show(c.kind);
    if (c.ending == Ending::Unavailable) {
        EXPECT_FALSE(shown);
        // The callback has already run by the time the refused call returns, so a caller waiting
        // for it is not left hanging.
        EXPECT_EQ(calls, 1) << "answered at once";
        EXPECT_FALSE(ads.IsInterstitialOrRewardedVisible());
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    } else {
        ASSERT_TRUE(shown);
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(ads.IsInterstitialOrRewardedVisible());
        EXPECT_EQ(ads.kind(), c.kind);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
        const float gameTime = Time::time();
        Step(1.0f);
        EXPECT_FLOAT_EQ(Time::time(), gameTime) << "game time stands still";
        // An interstitial has 3 - 1 = 2 seconds left here and a rewarded one 4. The tolerance of
        // 0.02 is a little more than one frame of 1/60 second.
        EXPECT_NEAR(ads.SecondsLeft(), seconds - 1.0f, 0.02f) << "advertisements count real time";
        EXPECT_EQ(calls, 0);

        switch (c.ending) {
            case Ending::WaitsItOut:
                // With the second already stepped, a rewarded advertisement stands at 1 + 3.9 =
                // 4.9 of its 5 seconds. The next 0.2 carries it to 5.1, past the end.
                Step(seconds - 1.0f - 0.1f);
                EXPECT_EQ(calls, 0) << "still showing just before its end";
                Step(0.2f);
                break;
            case Ending::ClosedEarly: ads.Close(); break;
            case Ending::SkippedToEnd: ads.SkipToEnd(); break;
            case Ending::Unavailable: break;
        }
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(ads.IsVisible());
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    }
    // Runs after either branch: waiting longer, closing and skipping must do nothing once the
    // callback has been answered.
    Step(seconds + 1.0f);
    ads.Close();
    ads.SkipToEnd();
    EXPECT_EQ(calls, 1) << "never a second time";
    EXPECT_EQ(received, c.paid);
}

INSTANTIATE_TEST_SUITE_P(
    Services, ServicesAdsTest,
    ::testing::Values(
        AdCase{"interstitial_unavailable", AdsMode::None, AdKind::Interstitial, Ending::Unavailable, std::nullopt},
        AdCase{"interstitial_watched", AdsMode::Simulated, AdKind::Interstitial, Ending::WaitsItOut, std::nullopt},
        AdCase{"interstitial_closed", AdsMode::Simulated, AdKind::Interstitial, Ending::ClosedEarly, std::nullopt},
        AdCase{"rewarded_unavailable", AdsMode::None, AdKind::Rewarded, Ending::Unavailable, false},
        AdCase{"rewarded_watched", AdsMode::Simulated, AdKind::Rewarded, Ending::WaitsItOut, true},
        AdCase{"rewarded_closed_early", AdsMode::Simulated, AdKind::Rewarded, Ending::ClosedEarly, false},
        AdCase{"rewarded_skipped_to_end", AdsMode::Simulated, AdKind::Rewarded, Ending::SkippedToEnd, true}),
    [](const auto& info) { return std::string(info.param.label); });

class ServicesAdsFlowTest : public ::testing::Test, protected test::ServicesFixture {
protected:
    // The fixture base is built before this body runs, so services already exists here.
    ServicesAdsFlowTest() { services.config().ads = AdsMode::Simulated; }
    AdsManager& ads() { return ql->adsManager; }
};

TEST_F(ServicesAdsFlowTest, RequestWhileOneShowsIsAnsweredAtOnce) {
    int first = 0;
    std::optional<bool> second;
    ASSERT_TRUE(ads().ShowInterstitial([&] { ++first; }));
    // The refused request is answered with false before the call returns, and the interstitial
    // already showing keeps its place and its callback.
    EXPECT_FALSE(ads().ShowRewarded([&](bool watched) { second = watched; }));
    EXPECT_EQ(second, false);
    EXPECT_EQ(ads().kind(), AdKind::Interstitial);
    ads().Close();
    EXPECT_EQ(first, 1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(ServicesAdsFlowTest, CallbackMayShowTheNextAdvertisement) {
    int interstitials = 0;
    ASSERT_TRUE(ads().ShowRewarded([&](bool) {
        // The game's time is already back when the callback runs, so the next advertisement
        // stops it again and gives back the same value.
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        // Forced, so the interval cannot refuse it. It starts while SkipToEnd is still running,
        // and the end of the first advertisement must not wipe out the second.
        EXPECT_TRUE(ads().ShowInterstitial([&] { ++interstitials; }, -1, true));
    }));
    ads().SkipToEnd();
    EXPECT_EQ(ads().kind(), AdKind::Interstitial);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    // No length is set in this test, so the 3.1 seconds rest on the default length of an
    // interstitial.
    Step(3.1f);
    EXPECT_EQ(interstitials, 1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(ServicesAdsFlowTest, InterstitialsKeepTheirIntervalUnlessForcedOrGivenADelay) {
    services.config().interstitialInterval = 30.0f;
    int calls = 0;
    // Counts answers, not advertisements shown: a refused request runs its callback too. That
    // gives 2 after the refusal and 5 at the end, from four shown and one refused.
    auto count = [&] { ++calls; };
    ASSERT_TRUE(ads().ShowInterstitial(count));
    ads().Close();
    Step(10.0f);
    EXPECT_FALSE(ads().ShowInterstitial(count)) << "too soon after the last one";
    EXPECT_EQ(calls, 2);
    // About 10 seconds have passed, which is short of the configured 30 but beyond the 5 given
    // here.
    EXPECT_TRUE(ads().ShowInterstitial(count, 5.0f)) << "the caller's own delay has passed";
    ads().Close();
    EXPECT_TRUE(ads().ShowInterstitial(count, -1, true)) << "forced";
    ads().Close();
    Step(30.5f);
    EXPECT_TRUE(ads().ShowInterstitial(count)) << "the interval has passed";
    ads().Close();
    EXPECT_EQ(calls, 5);
}

TEST_F(ServicesAdsFlowTest, FacadeGoingAwayMidAdvertisementGivesTimeBack) {
    Time::SetTimeScale(0.75f);
    bool called = false;
    ASSERT_TRUE(ads().ShowRewarded([&](bool) { called = true; }));
    // Destroyed at once, without waiting for a frame. The time scale must return to 0.75, but the
    // callback is dropped unanswered.
    scene.DestroyImmediate(&ql->gameObject());
    EXPECT_EQ(QLManager::instance, nullptr);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.75f);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace mn
