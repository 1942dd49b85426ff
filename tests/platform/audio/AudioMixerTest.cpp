// The mixer behind the speakers, driven directly: no sound device is needed.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace mn {
namespace {

constexpr int RATE = 1000;

AudioClip Constant(int16_t value, size_t frames, int rate = RATE) {
    return AudioClip("Constant", 1, rate, std::vector<int16_t>(frames, value));
}

/// Mixes `frames` frames and returns them (left, right interleaved).
std::vector<int16_t> Mix(AudioMixer& mixer, size_t frames) {
    std::vector<int16_t> out(frames * 2, 12345);
    mixer.Mix(out.data(), frames);
    return out;
}

struct LengthCase {
    float pitch;
    int clipRate;
    size_t expectedFrames;  // output frames the voice lasts
};
void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << "pitch " << c.pitch << " at " << c.clipRate << " Hz";
}

class AudioMixerLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(AudioMixerLength, AVoiceLastsTheClipsLengthOverItsPitch) {
    const LengthCase c = GetParam();
    AudioMixer mixer(RATE);
    const AudioClip clip = Constant(1000, 200, c.clipRate);
    mixer.Play(clip, 1, c.pitch);
    Mix(mixer, c.expectedFrames - 1);
    EXPECT_EQ(mixer.VoiceCount(), 1) << "ended early";
    const std::vector<int16_t> last = Mix(mixer, 1);
    EXPECT_EQ(mixer.VoiceCount(), 0) << "still sounding";
    EXPECT_NE(last[0], 0) << "the last frame is still the clip";
    EXPECT_EQ(Mix(mixer, 1)[0], 0) << "silence afterwards";
}

INSTANTIATE_TEST_SUITE_P(AudioMixerPitches, AudioMixerLength,
                         ::testing::Values(LengthCase{1.0f, RATE, 200}, LengthCase{2.0f, RATE, 100},
                                           LengthCase{0.5f, RATE, 400}, LengthCase{4.0f, RATE, 50},
                                           // A clip recorded at half the output rate plays at its own speed.
                                           LengthCase{1.0f, RATE / 2, 400}, LengthCase{2.0f, RATE / 2, 200}),
                         [](const auto& info) {
                             const LengthCase& c = info.param;
                             return "Pitch" + std::to_string(int(c.pitch * 10)) + "Tenths" + std::to_string(c.clipRate) + "Hz";
                         });

TEST(AudioMixerTest, PitchResamplesBetweenTheClipsSamples) {
    AudioMixer mixer(RATE);
    const AudioClip ramp("Ramp", 1, RATE, {0, 1000, 2000, 3000});
    mixer.Play(ramp, 1, 0.5f);
    const std::vector<int16_t> out = Mix(mixer, 6);
    const int16_t expected[] = {0, 500, 1000, 1500, 2000, 2500};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[size_t(i) * 2], expected[i]);
        EXPECT_EQ(out[size_t(i) * 2 + 1], expected[i]) << "mono plays on both sides";
    }
}

TEST(AudioMixerTest, VolumeScalesEverySampleAndStereoKeepsItsSides) {
    const AudioClip stereo("Stereo", 2, RATE, {6000, -3000, 6000, -3000, 6000, -3000});
    for (float volume : {1.0f, 0.5f, 0.25f, 0.0f, -1.0f, std::nanf("")}) {
        SCOPED_TRACE(volume);
        AudioMixer mixer(RATE);
        mixer.Play(stereo, volume, 1);
        const std::vector<int16_t> out = Mix(mixer, 2);
        const float v = volume > 0 ? volume : 0;
        EXPECT_EQ(out[0], std::lround(6000 * v));
        EXPECT_EQ(out[1], std::lround(-3000 * v));
        EXPECT_EQ(out[2], std::lround(6000 * v));
    }
    // Voices add up while the sum is quiet.
    AudioMixer mixer(RATE);
    const AudioClip quiet = Constant(2000, 10);
    mixer.Play(quiet, 1, 1);
    mixer.Play(quiet, 0.5f, 1);
    EXPECT_EQ(Mix(mixer, 1)[0], 3000);
}

TEST(AudioMixerTest, ManyLoudVoicesBendTowardsFullScaleWithoutWrapping) {
    const AudioClip loud = Constant(32767, 100), low = Constant(-32768, 100);
    int previous = 0;
    for (int voices : {1, 2, 8, 32, AudioMixer::MAX_VOICES}) {
        SCOPED_TRACE(voices);
        AudioMixer mixer(RATE);
        for (int i = 0; i < voices; ++i) mixer.Play(loud, AudioMixer::MAX_VOLUME, 1);
        EXPECT_EQ(mixer.VoiceCount(), voices);
        const int sample = Mix(mixer, 1)[0];
        EXPECT_GT(sample, 24000) << "loud stays loud";
        EXPECT_GE(sample, previous) << "more voices are never quieter";
        previous = sample;

        AudioMixer negative(RATE);
        for (int i = 0; i < voices; ++i) negative.Play(low, AudioMixer::MAX_VOLUME, 1);
        EXPECT_LT(Mix(negative, 1)[1], -24000);
    }
    // The limiter is continuous and monotonic across its knee and stays inside full scale.
    for (float x = -50; x <= 50; x += 0.01f) {
        EXPECT_LE(AudioMixer::Limit(x), AudioMixer::Limit(x + 0.01f));
        EXPECT_LE(std::fabs(AudioMixer::Limit(x)), 1.0f);
    }
    EXPECT_NEAR(AudioMixer::Limit(AudioMixer::LIMITER_KNEE + 1e-4f), AudioMixer::LIMITER_KNEE, 2e-4f);
}

TEST(AudioMixerTest, APlayBeyondTheLastVoiceReplacesTheOldestAndStopAllSilences) {
    AudioMixer mixer(RATE);
    const AudioClip first = Constant(100, 1000), other = Constant(10, 1000);
    mixer.Play(first, 1, 1);
    for (int i = 1; i < AudioMixer::MAX_VOICES; ++i) mixer.Play(other, 1, 1);
    EXPECT_EQ(Mix(mixer, 1)[0], 100 + 10 * (AudioMixer::MAX_VOICES - 1));
    mixer.Play(other, 1, 1);  // takes the place of `first`
    EXPECT_EQ(mixer.VoiceCount(), AudioMixer::MAX_VOICES);
    EXPECT_EQ(Mix(mixer, 1)[0], 10 * AudioMixer::MAX_VOICES);

    mixer.StopAll();
    EXPECT_EQ(mixer.VoiceCount(), 0);
    const std::vector<int16_t> out = Mix(mixer, 4);
    for (int16_t s : out) EXPECT_EQ(s, 0);

    // A pitch that is not above zero plays at pitch 1; an empty clip plays nothing.
    const AudioClip short10 = Constant(500, 10), empty("Empty", 1, RATE, {});
    mixer.Play(short10, 1, 0);
    mixer.Play(empty, 1, 1);
    EXPECT_EQ(mixer.VoiceCount(), 1);
    Mix(mixer, 10);
    EXPECT_EQ(mixer.VoiceCount(), 0);
}

/// A clip whose frame i holds the value i: shows where a voice is in it.
AudioClip Ramp(size_t frames, int rate = RATE) {
    std::vector<int16_t> s(frames);
    for (size_t i = 0; i < frames; ++i) s[i] = int16_t(i);
    return AudioClip("Ramp", 1, rate, s);
}

TEST(AudioMixerTest, WhileHeldNothingSoundsAndEverythingGoesOnFromWhereItWas) {
    AudioMixer mixer(RATE);
    const AudioClip effect = Ramp(100), music = Constant(1000, 50);
    mixer.Play(effect, 1, 1);
    mixer.PlayMusic(&music, 0);
    EXPECT_EQ(Mix(mixer, 10)[18], 9 + 1000);  // frame 9, left channel
    mixer.SetHeld(true);
    for (int16_t s : Mix(mixer, 500)) EXPECT_EQ(s, 0);
    EXPECT_EQ(mixer.VoiceCount(), 1) << "a held voice does not run out";
    mixer.SetHeld(false);
    EXPECT_EQ(Mix(mixer, 1)[0], 10 + 1000) << "the effect goes on at frame 10";
}

TEST(AudioMixerTest, MusicLoopsCrossFadesFollowsItsVolumeAndOutlivesStopAll) {
    AudioMixer mixer(RATE);
    const AudioClip home = Ramp(100), play = Constant(1000, 30);
    mixer.PlayMusic(&home, 0);
    std::vector<int16_t> out = Mix(mixer, 250);
    EXPECT_EQ(out[2 * 99], 99);
    EXPECT_EQ(out[2 * 100], 0) << "frame 100 is the first of the loop again";
    EXPECT_EQ(out[2 * 249], 49);
    mixer.StopAll();
    EXPECT_EQ(Mix(mixer, 1)[0], 50) << "stopping the effects leaves the music";

    // A one-second cross-fade: halfway, half of each; at the end only the new one.
    mixer.PlayMusic(&play, 1);
    EXPECT_EQ(mixer.music(), &play);
    out = Mix(mixer, 1000);
    const int home500 = (51 + 500) % 100;  // where the home loop is at frame 500 of the fade
    EXPECT_NEAR(out[2 * 500], home500 * 0.5 + 1000 * 0.5, 3);
    EXPECT_NEAR(out[2 * 999], 1000, 2);
    out = Mix(mixer, 10);
    EXPECT_EQ(out[0], 1000);

    // The same music again goes on; the volume fades it down to nothing and back.
    mixer.PlayMusic(&play, 1);
    mixer.SetMusicVolume(0, 0.5f);
    out = Mix(mixer, 500);
    EXPECT_NEAR(out[2 * 250], 500, 3);
    EXPECT_EQ(Mix(mixer, 1)[0], 0);
    mixer.SetMusicVolume(1, 0);
    EXPECT_EQ(Mix(mixer, 1)[0], 1000);

    // No music: it fades out and its track is let go.
    mixer.PlayMusic(nullptr, 0.1f);
    EXPECT_EQ(mixer.music(), nullptr);
    Mix(mixer, 200);
    EXPECT_EQ(Mix(mixer, 1)[0], 0);
}

}  // namespace
}  // namespace mn
