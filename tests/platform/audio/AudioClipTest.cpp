/*
 * Builds WAV files as byte strings, writes them to a scratch folder and loads them with
 * AudioClip::LoadWav. Samples and FmtBody make chunk bodies, Chunk adds a chunk's header, and Riff
 * wraps the chunks into a file. One table holds files that must load with the given samples,
 * another holds files that must fail with a message naming the path and the reason. A separate
 * test saves a clip and loads it back.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "tests/platform/audio/AudioTestSupport.h"

namespace mn {
namespace {

using test::Chunk;
using test::FmtBody;
using test::Riff;
using test::Samples;

struct GoodWav {
    const char* label;
    std::string bytes;
    int channels;
    int rate;
    // What the loader must return, channels interleaved; it can be shorter than what the file
    // holds, as in the partial frame case.
    std::vector<int16_t> samples;
};
void PrintTo(const GoodWav& c, std::ostream* os) { *os << c.label; }


class AudioClipGoodTest : public ::testing::TestWithParam<GoodWav> {};

TEST_P(AudioClipGoodTest, LoadsSamplesRateAndChannels) {
    const GoodWav& c = GetParam();
    test::ScratchFolder folder;
    const std::string path = folder / "Blip.wav";
    test::WriteFile(path, c.bytes);

    auto clip = AudioClip::LoadWav(path);
    // Stops the test on a failed load, because the lines below reach into the clip.
    ASSERT_TRUE(clip.Ok()) << clip.ErrorMessage();
    // The clip is named after its file, without folder or extension.
    EXPECT_EQ(clip->name(), "Blip");
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->sampleRate(), c.rate);
    EXPECT_EQ(clip->samples(), c.samples);
    // A frame is one sample for each channel, so the four stereo samples make two frames.
    EXPECT_EQ(clip->frameCount(), c.samples.size() / size_t(c.channels));
}

// Includes both ends of the 16-bit range and values around zero, so a mistake in sign or byte
// order shows up.
const std::vector<int16_t> kMono = {0, 1, -1, 32767, -32768, 1234};
const std::vector<int16_t> kStereo = {100, -100, 200, -200};

// In the extensible case, the 22 is the size of what follows it: 2 bytes of valid bits, 4 of
// channel mask and 16 of sub-format, written as 2 plus 14. In the last case, three samples make
// one stereo frame and a half, so the 3 is dropped.
INSTANTIATE_TEST_SUITE_P(
    AudioClip, AudioClipGoodTest,
    ::testing::Values(
        GoodWav{"mono", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 16)) + Chunk("data", Samples(kMono))), 1, 22050,
                kMono},
        GoodWav{"stereo", Riff(Chunk("fmt ", FmtBody(1, 2, 44100, 16)) + Chunk("data", Samples(kStereo))), 2,
                44100, kStereo},
        // Chunks the loader does not know are skipped, odd sizes with their pad byte.
        GoodWav{"odd_chunk_before_data",
                Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16)) + Chunk("LIST", "abc") + Chunk("data", Samples(kMono))),
                1, 8000, kMono},
        // The extensible header: PCM in the sub-format's first two bytes.
        GoodWav{"extensible",
                Riff(Chunk("fmt ", FmtBody(0xFFFE, 2, 48000, 16) + test::Le16(22) + test::Le16(16) +
                                       test::Le32(3) + test::Le16(1) + std::string(14, '\0')) +
                     Chunk("data", Samples(kStereo))),
                2, 48000, kStereo},
        // A partial frame at the end of a stereo file is dropped, not read past.
        GoodWav{"partial_last_frame",
                Riff(Chunk("fmt ", FmtBody(1, 2, 8000, 16)) + Chunk("data", Samples({1, 2, 3}))), 2, 8000,
                {1, 2}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AudioClip, SavedClipLoadsBackTheSame) {
    test::ScratchFolder folder;
    const AudioClip original("Tone", 2, 16000, {1, -1, 300, -300, 32767, -32768});
    ASSERT_TRUE(original.SaveWav(folder / "Tone.wav").Ok());
    auto loaded = AudioClip::LoadWav(folder / "Tone.wav");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    EXPECT_EQ(loaded->samples(), original.samples());
    EXPECT_EQ(loaded->channels(), 2);
    EXPECT_EQ(loaded->sampleRate(), 16000);
    // Six samples in two channels are three frames, which last 3/16000 of a second.
    EXPECT_FLOAT_EQ(loaded->duration(), 3.0f / 16000);
}

struct BrokenWav {
    const char* label;
    std::string bytes;
    const char* reason;  ///< part of the message that says what is wrong
};
void PrintTo(const BrokenWav& c, std::ostream* os) { *os << c.label; }


class AudioClipBrokenTest : public ::testing::TestWithParam<BrokenWav> {};

TEST_P(AudioClipBrokenTest, ErrorNamesTheFileAndTheFault) {
    const BrokenWav& c = GetParam();
    test::ScratchFolder folder;
    const std::string path = folder / "Broken.wav";
    test::WriteFile(path, c.bytes);

    auto clip = AudioClip::LoadWav(path);
    ASSERT_FALSE(clip.Ok());
    // The whole path must appear, not just the file name.
    EXPECT_NE(clip.ErrorMessage().find(path), std::string::npos) << clip.ErrorMessage();
    EXPECT_NE(clip.ErrorMessage().find(c.reason), std::string::npos) << clip.ErrorMessage();
}

// A valid format chunk, so that a case using it can fail only because of its data.
const std::string kFmt = Chunk("fmt ", FmtBody(1, 1, 8000, 16));

// Each case spoils one thing, so the message can be tied to it. The truncated one writes its data
// header by hand in order to claim 1000 bytes when only 6 follow.
INSTANTIATE_TEST_SUITE_P(
    AudioClip, AudioClipBrokenTest,
    ::testing::Values(
        BrokenWav{"empty", "", "not a WAV file"},
        BrokenWav{"text", "this is not a sound at all", "not a WAV file"},
        BrokenWav{"no_format", Riff(Chunk("data", Samples({1, 2}))), "before its format"},
        BrokenWav{"no_data", Riff(kFmt), "no data chunk"},
        BrokenWav{"truncated_data", Riff(kFmt + "data" + test::Le32(1000) + Samples({1, 2, 3})),
                  "runs past the end"},
        BrokenWav{"short_format", Riff(Chunk("fmt ", "abcd") + Chunk("data", "")), "too short"},
        BrokenWav{"eight_bit", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 8)) + Chunk("data", "ab")), "8-bit"},
        BrokenWav{"float", Riff(Chunk("fmt ", FmtBody(3, 1, 8000, 32)) + Chunk("data", "abcd")),
                  "unsupported WAV encoding 3"},
        BrokenWav{"six_channels", Riff(Chunk("fmt ", FmtBody(1, 6, 8000, 16)) + Chunk("data", "")),
                  "channel count 6"},
        BrokenWav{"zero_rate", Riff(Chunk("fmt ", FmtBody(1, 1, 0, 16)) + Chunk("data", "")), "sample rate 0"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AudioClip, MissingFileIsAnErrorNamingIt) {
    test::ScratchFolder folder;
    auto clip = AudioClip::LoadWav(folder / "Nowhere.wav");
    ASSERT_FALSE(clip.Ok());
    // Compares the entire message, unlike the table above. The slash binds tighter than the plus,
    // so the path is joined before the text is added.
    EXPECT_EQ(clip.ErrorMessage(), folder / "Nowhere.wav" + ": cannot be read");
}

}  // namespace
}  // namespace mn
