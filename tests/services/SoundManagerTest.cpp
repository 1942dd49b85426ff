/*
 * Sends sound effects and vibration pulses through the facade and checks what reaches the
 * recorders standing in for the devices. Two tables space requests by real seconds to pin down the
 * repeat guard, which drops a request that follows an accepted one too soon. The remaining tests
 * cover the settings switches, sounds that are missing or broken, and volumes or pitches that
 * cannot be played.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/Log.h"
#include "tests/services/ServicesTestSupport.h"

namespace mn {
namespace {

struct Request {
    float after;  ///< real seconds since the previous request (one frame of that length)
    const char* song;
    const char* key;
};

// The number of effects that should get through from the whole list, with an optional time scale
// for showing that the guard ignores it.
struct GuardCase {
    const char* label;
    std::vector<Request> requests;
    int played;
    float timeScale = 1;
};
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.label; }


class ServicesSoundGuardTest : public ::testing::TestWithParam<GuardCase>, protected test::ServicesFixture {};

TEST_P(ServicesSoundGuardTest, RepeatsWithinDeltaAreDropped) {
    const GuardCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    for (const Request& r : c.requests) {
        // A gap of zero runs no frame, so both requests fall within the same one. Any other gap
        // passes as a single long frame.
        if (r.after > 0) scene.RunFrame(r.after);
        // The guard time of 0.03 is given outright because the gaps in the table are chosen around
        // it: 0.02 falls inside and 0.031 outside.
        ql->soundManager.PlayEffect(r.song, 1, 1, r.key, 0.03f);
    }
    EXPECT_EQ(services.audio().played().size(), size_t(c.played));
}

// The guard is kept per song and key, so changing either lets a request through in the same frame.
// In the case of the dropped request, the times are 0, 0.02 and 0.035: the second is refused, and
// the third plays because it lies 0.035 after the first. Had the second restarted the window, the
// gap would have been 0.015 and the count 1.
INSTANTIATE_TEST_SUITE_P(
    Services, ServicesSoundGuardTest,
    ::testing::Values(
        GuardCase{"same_frame", {{0, "Jump", ""}, {0, "Jump", ""}}, 1},
        GuardCase{"within_delta", {{0, "Jump", ""}, {0.02f, "Jump", ""}}, 1},
        GuardCase{"after_delta", {{0, "Jump", ""}, {0.031f, "Jump", ""}}, 2},
        GuardCase{"other_key", {{0, "Jump", ""}, {0, "Jump", "left"}}, 2},
        GuardCase{"other_song", {{0, "Jump", ""}, {0, "Punch1", ""}}, 2},
        // A dropped request does not push the guard's window on.
        GuardCase{"dropped_does_not_extend", {{0, "Jump", ""}, {0.02f, "Jump", ""}, {0.015f, "Jump", ""}}, 2},
        // Real time counts: with game time stopped the guard still opens again.
        GuardCase{"paused_game", {{0, "Jump", ""}, {0.04f, "Jump", ""}}, 2, 0.0f}),
    [](const auto& info) { return std::string(info.param.label); });

class ServicesSoundTest : public ::testing::Test, protected test::ServicesFixture {};

TEST_F(ServicesSoundTest, PlaysTheNamedEffectAtItsVolumeAndPitch) {
    ql->soundManager.PlayEffect("Punch1", 0.1f, 1.3f);
    ASSERT_EQ(services.audio().played().size(), 1u);
    EXPECT_EQ(services.audio().played()[0].name, "Punch1");
    EXPECT_FLOAT_EQ(services.audio().played()[0].volume, 0.1f);
    EXPECT_FLOAT_EQ(services.audio().played()[0].pitch, 1.3f);
}

TEST_F(ServicesSoundTest, NothingPlaysWhileSoundIsOff) {
    ql->settingManager.SetSound(false);
    ql->soundManager.PlayEffect("Jump", 1, 1);
    EXPECT_EQ(services.audio().played().size(), 0u);
    // The refused request left no trace in the repeat guard.
    ql->settingManager.SetSound(true);
    // No frame has run since the refused request, so this one can play only if the refusal was not
    // recorded as a play.
    ql->soundManager.PlayEffect("Jump", 1, 1);
    EXPECT_EQ(services.audio().Count("Jump"), 1);
    // Any stored value but 1 is off, as stored flags read elsewhere in the game.
    SettingsStore::Current().SetInt(SettingManager::SOUND, 0);
    // Moves on a tenth of a second so that the next request is not a repeat within the same frame
    // as the one that just played.
    scene.RunFrame(0.1f);
    ql->soundManager.PlayEffect("Jump", 1, 1);
    EXPECT_EQ(services.audio().Count("Jump"), 1);
}

TEST_F(ServicesSoundTest, EffectWithoutASoundLogsTheExactLine) {
    LogCapture log;
    ql->soundManager.PlayEffect("DeathMan12", 1, 1);
    EXPECT_TRUE(log.Contains("[SOUNDMANAGER] EFFECT NOT FOUND DeathMan12")) << log.Text();
    EXPECT_EQ(services.audio().played().size(), 0u);
}

TEST_F(ServicesSoundTest, BrokenSoundFileIsReportedWithItsPathAndNotPlayed) {
    // The length is passed because the text holds zero bytes and would otherwise be cut at the
    // first one. The 12 bytes are a RIFF header whose size of 4 covers just the word WAVE, so
    // there is no format or sample data to play.
    const std::string path = effects.AddFile("Lose", std::string("RIFF\x04\0\0\0WAVE", 12));
    LogCapture log;
    ql->soundManager.PlayEffect("Lose", 1, 1);
    // Two messages are expected: one with the path, to find the bad file, and the usual line for
    // an effect that could not be found.
    EXPECT_TRUE(log.Contains(path)) << log.Text();
    EXPECT_TRUE(log.Contains("[SOUNDMANAGER] EFFECT NOT FOUND Lose")) << log.Text();
    EXPECT_EQ(services.audio().played().size(), 0u);
}

TEST_F(ServicesSoundTest, UnplayableValuesAreKeptFromTheDevice) {
    LogCapture log;
    ql->soundManager.PlayEffect("Jump", std::nanf(""), 1);
    ql->soundManager.PlayEffect("Punch1", -1.0f, 0.0f);
    // Of the two requests one gets through, and its values must lie in a playable range. A NaN
    // volume would fail the comparison below too, since NaN is not greater than or equal to
    // anything.
    ASSERT_EQ(services.audio().played().size(), 1u);
    EXPECT_GE(services.audio().played()[0].volume, 0.0f);
    EXPECT_GT(services.audio().played()[0].pitch, 0.0f);
}

// A run of pulses and how many of each impact should reach the device.
struct PulseCase {
    const char* label;
    std::vector<std::pair<float, HapticImpact>> pulses;  ///< (seconds after the previous, impact)
    int light;
    int heavy;
};
void PrintTo(const PulseCase& c, std::ostream* os) { *os << c.label; }


class ServicesVibrationTest : public ::testing::TestWithParam<PulseCase>, protected test::ServicesFixture {};

TEST_P(ServicesVibrationTest, PulsesWithTheirOwnRepeatGuard) {
    for (auto [after, impact] : GetParam().pulses) {
        // As with the sounds, zero keeps both pulses in one frame.
        if (after > 0) scene.RunFrame(after);
        if (impact == HapticImpact::Light) ql->vibrationManager.LightImpact(0.03f);
        else ql->vibrationManager.HeavyImpact(0.03f);
    }
    EXPECT_EQ(services.haptics().Count(HapticImpact::Light), GetParam().light);
    EXPECT_EQ(services.haptics().Count(HapticImpact::Heavy), GetParam().heavy);
}

// Light and heavy pulses do not block each other, so one of each passes in the same frame. Within
// one impact the 0.03 second guard applies: a gap of 0.02 drops the second pulse and 0.04 lets it
// through.
INSTANTIATE_TEST_SUITE_P(
    Services, ServicesVibrationTest,
    ::testing::Values(PulseCase{"light_twice_same_frame", {{0, HapticImpact::Light}, {0, HapticImpact::Light}}, 1, 0},
                      PulseCase{"light_after_delta", {{0, HapticImpact::Light}, {0.04f, HapticImpact::Light}}, 2, 0},
                      PulseCase{"light_then_heavy", {{0, HapticImpact::Light}, {0, HapticImpact::Heavy}}, 1, 1},
                      PulseCase{"heavy_within_delta", {{0, HapticImpact::Heavy}, {0.02f, HapticImpact::Heavy}}, 0, 1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ServicesSoundTest, VibrationSwitchedOffPulsesNothingAndKeysAreSeparate) {
    ql->settingManager.SetVibration(false);
    ql->vibrationManager.HeavyImpact();
    ql->vibrationManager.LightImpact();
    EXPECT_TRUE(services.haptics().pulses().empty());
    ql->settingManager.SetVibration(true);
    ql->vibrationManager.LightImpact(0.03f, "a");
    ql->vibrationManager.LightImpact(0.03f, "b");
    // Repeats the key "a" in the same frame and is dropped, while "b" had its own guard, which
    // leaves two pulses.
    ql->vibrationManager.LightImpact(0.03f, "a");
    EXPECT_EQ(services.haptics().Count(HapticImpact::Light), 2);
}

}  // namespace
}  // namespace mn
