/*
 * Checks the recording audio and haptic devices that stand in for real output. Plays are stamped
 * with real time, and a voice counts as sounding until that clock passes its clip's length divided
 * by pitch, so the tests advance time by running scene frames. The last test swaps the
 * process-wide current devices, with ownership moving in and out through SetDevice.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/HapticDevice.h"
#include "platform/audio/NullAudio.h"
#include "platform/audio/NullHaptics.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace mn {
namespace {

class AudioNullDeviceTest : public ::testing::Test {
protected:
    void Step(float seconds, float frame = 1.0f / 60) {
        // The small margin keeps float rounding from adding a frame: 0.5 s at 1/60 is 30 frames,
        // even if the sum ends just below 0.5.
        for (float t = 0; t < seconds - 1e-6f; t += frame) scene.RunFrame(frame);
    }
    Scene scene;
    // A tenth of a second of sound at 1000 Hz.
    AudioClip clip{"Beep", 1, 1000, std::vector<int16_t>(100, 7)};
};

TEST_F(AudioNullDeviceTest, RecordsEachPlayWithItsRealTime) {
    NullAudio audio;
    Step(0.5f);
    scene.RunFrame(0.5f);
    // With a time scale of 0 scaled time would stand still, yet the stamps come out as 0.5 + 0.5 =
    // 1.0 and then 1.25.
    Time::SetTimeScale(0);  // real time is what counts
    audio.Play(clip, 0.2f, 1.5f);
    scene.RunFrame(0.25f);
    audio.Play(clip, 1.0f, 0.8f);

    ASSERT_EQ(audio.played().size(), 2u);
    EXPECT_EQ(audio.played()[0].name, "Beep");
    EXPECT_FLOAT_EQ(audio.played()[0].volume, 0.2f);
    EXPECT_FLOAT_EQ(audio.played()[0].pitch, 1.5f);
    EXPECT_NEAR(audio.played()[0].time, 1.0f, 1e-4f);
    EXPECT_NEAR(audio.played()[1].time, 1.25f, 1e-4f);
    EXPECT_EQ(audio.Count("Beep"), 2);
    EXPECT_EQ(audio.Count("Boop"), 0);
}

TEST_F(AudioNullDeviceTest, VoicesLastTheClipsLengthOverPitchUntilStopped) {
    NullAudio audio;
    audio.Play(clip, 1, 1);  // 0.1 s
    audio.Play(clip, 1, 2);  // 0.05 s
    EXPECT_EQ(audio.VoiceCount(), 2);
    // 0.07 s is past the 0.05 s voice but not the 0.1 s one; the next 0.04 s brings the total to
    // 0.11 and ends that too.
    scene.RunFrame(0.07f);
    EXPECT_EQ(audio.VoiceCount(), 1);
    scene.RunFrame(0.04f);
    EXPECT_EQ(audio.VoiceCount(), 0);

    audio.Play(clip, 1, 1);
    audio.StopAll();
    EXPECT_EQ(audio.VoiceCount(), 0);
    audio.Play(clip, 1, 1);  // a voice after the stop sounds, even in the same instant
    EXPECT_EQ(audio.VoiceCount(), 1);
    EXPECT_EQ(audio.played().size(), 4u);  // stopping keeps the record
}

TEST_F(AudioNullDeviceTest, LongRunsKeepOnlyTheLatestPlays) {
    NullAudio audio;
    AudioClip other{"Last", 1, 1000, std::vector<int16_t>(100, 7)};
    // The five "Last" plays come first, then MAX_RECORDS of "Beep". With the final play the total
    // is MAX_RECORDS + 6, so six records drop out: the five early "Last" and one "Beep". No frame
    // runs, so the voice count stops at the record limit, not because sounds ended.
    for (size_t i = 0; i < NullAudio::MAX_RECORDS + 5; ++i) audio.Play(i < 5 ? other : clip, 1, 1);
    audio.Play(other, 1, 1);
    EXPECT_EQ(audio.played().size(), NullAudio::MAX_RECORDS);
    EXPECT_EQ(audio.total(), NullAudio::MAX_RECORDS + 6);
    EXPECT_EQ(audio.Count("Last"), 1) << "the five oldest are forgotten";
    EXPECT_EQ(audio.VoiceCount(), int(NullAudio::MAX_RECORDS));
    audio.StopAll();
    EXPECT_EQ(audio.VoiceCount(), 0);
}

TEST_F(AudioNullDeviceTest, CurrentDevicesAreReplacedAndPutBack) {
    auto mine = std::make_unique<NullAudio>();
    NullAudio* raw = mine.get();
    auto previous = Audio::SetDevice(std::move(mine));
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(&Audio::Device(), raw);
    Audio::Device().Play(clip, 1, 1);
    EXPECT_EQ(raw->Count("Beep"), 1);
    // Null means "no device": a silent recorder takes the place, never a null reference.
    auto back = Audio::SetDevice(nullptr);
    // The returned pointer now owns the recorder, which keeps raw valid until the end of the test.
    EXPECT_EQ(back.get(), raw);
    EXPECT_NE(dynamic_cast<NullAudio*>(&Audio::Device()), nullptr);
    Audio::SetDevice(std::move(previous));

    auto haptics = std::make_unique<NullHaptics>();
    NullHaptics* pulses = haptics.get();
    auto previousHaptics = Haptics::SetDevice(std::move(haptics));
    Haptics::Device().Pulse(HapticImpact::Heavy);
    Haptics::Device().Pulse(HapticImpact::Light);
    Haptics::Device().Pulse(HapticImpact::Heavy);
    EXPECT_EQ(pulses->Count(HapticImpact::Heavy), 2);
    EXPECT_EQ(pulses->Count(HapticImpact::Light), 1);
    Haptics::SetDevice(std::move(previousHaptics));
}

}  // namespace
}  // namespace mn
