/*
 * Exercises the shared effect cache with real WAV files in a scratch resource root. A lookup by
 * effect name loads the file and keeps the clip, so the tests compare pointers and count log lines
 * to tell a remembered answer from a second load. The cache outlives a single test, so the fixture
 * empties it and swaps the resource root before and after.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/EffectClips.h"
#include "platform/audio/NullAudio.h"
#include "platform/base/Log.h"
#include "platform/scene/Scene.h"
#include "tests/platform/audio/AudioTestSupport.h"

namespace mn {
namespace {

class AudioEffectClipsTest : public ::testing::Test {
protected:
    test::EffectsRoot root;
    EffectClips& clips = EffectClips::Shared();
};

TEST_F(AudioEffectClipsTest, LoadsAnEffectOnceAndNamesItAfterTheEffect) {
    root.AddEffect("Jump", 0.25f);
    const AudioClip* first = clips.Find("Jump");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "Jump");
    EXPECT_NEAR(first->duration(), 0.25f, 1e-3f);
    // Cached: the same clip even after the file is gone.
    std::filesystem::remove(root.EffectPath("Jump"));
    EXPECT_EQ(clips.Find("Jump"), first);
}

TEST_F(AudioEffectClipsTest, MissingEffectIsNullAndQuiet) {
    LogCapture log;
    EXPECT_EQ(clips.Find("Nope"), nullptr);
    EXPECT_EQ(clips.Find("../Nope"), nullptr);  // never looked for outside the root
    EXPECT_EQ(log.Text(), "");
}

TEST_F(AudioEffectClipsTest, BrokenFileIsNullAndLoggedOnceWithItsPath) {
    const std::string path = root.AddFile("Crackle", "RIFF....WAVEnot really");
    LogCapture log;
    EXPECT_EQ(clips.Find("Crackle"), nullptr);
    // The failed load is remembered too: two lookups leave the path in the log once.
    EXPECT_EQ(clips.Find("Crackle"), nullptr);
    EXPECT_EQ(log.Count(path), 1) << log.Text();
}

TEST_F(AudioEffectClipsTest, NewResourceRootIsSeenAndTheOldClipsVoicesStop) {
    root.AddEffect("Jump", 0.1f);
    ASSERT_NE(clips.Find("Jump"), nullptr);

    Scene scene;
    auto recorder = std::make_unique<NullAudio>();
    NullAudio& audio = *recorder;
    auto previous = Audio::SetDevice(std::move(recorder));
    audio.Play(*clips.Find("Jump"), 1, 1);
    ASSERT_EQ(audio.VoiceCount(), 1);

    test::ScratchFolder other;  // a root without "Jump"; the cache is left as it was
    Resources::SetRoot(other.Path());
    EXPECT_EQ(audio.VoiceCount(), 1);
    // The lookup notices the new root, not SetRoot: the voice count is still 1 above, and Find
    // drops the old clips and stops their voices.
    EXPECT_EQ(clips.Find("Jump"), nullptr);
    EXPECT_EQ(audio.VoiceCount(), 0);
    Resources::SetRoot(root.Path());
    EXPECT_NE(clips.Find("Jump"), nullptr);
    Audio::SetDevice(std::move(previous));
}

TEST_F(AudioEffectClipsTest, InsertedClipPlaysWithoutAFile) {
    // The clip takes the key as its name. No file stands behind it, so after Clear the lookup
    // finds nothing to load.
    clips.Insert("Silence", AudioClip("whatever", 1, 8000, std::vector<int16_t>(80)));
    const AudioClip* clip = clips.Find("Silence");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Silence");
    clips.Clear();
    EXPECT_EQ(clips.Find("Silence"), nullptr);
}

}  // namespace
}  // namespace mn
