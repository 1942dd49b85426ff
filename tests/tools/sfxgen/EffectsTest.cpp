/*
 * Checks the generated sound effects from three sides: the names and files produced, the level and
 * format of each clip, and measured traits that should fit the name, such as energy share, pitch
 * movement and the spread between variants. GAME_EFFECTS drives the file tests and the per-clip
 * suite. Most tests take their clips from Generated, which makes each one on first request and
 * keeps it, so no test depends on another having run. The generator is also run as a separate
 * program and judged by its exit status.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include <sys/wait.h>

#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/tools/sfxgen/SignalMeasures.h"
#include "tools/sfxgen/Effects.h"

namespace mn {
namespace {

// Every name the game plays: a missing one is logged as "effect not found" in play.
const std::vector<std::string> GAME_EFFECTS = {
    "ButtonPush", "BigFootstep", "BlackHole", "CrateBreak",
    "DeathMan1", "DeathMan2", "DeathMan3", "DeathMan4", "DeathMan5", "DeathMan6",
    "DeathMan7", "DeathMan8", "DeathMan9", "DeathMan10", "DeathMan11",
    "Explosion", "Footstep_Concrete1", "Footstep_Concrete2", "Footstep_Concrete3", "Footstep_Concrete4",
    "Grow", "Jump", "Lose", "Meteor", "MindControl", "Mutation", "Pickup",
    "Punch1", "Punch2", "Punch3", "Splash", "SwordSwipe1", "SwordSwipe2", "SwordSwipe3", "SwordSwipe4",
    "Thunder", "WallBreak", "Win",
};

// An empty string gives an empty list and a trailing comma adds no item, but two commas in a row
// give an empty name, which would fail the comparison with GAME_EFFECTS.
std::vector<std::string> SplitList(const std::string& joined) {
    std::vector<std::string> out;
    std::stringstream in(joined);
    for (std::string item; std::getline(in, item, ',');) out.push_back(item);
    return out;
}

// Makes the clip on the first request and returns the cached one after that. A failed generation
// is reported once and cached as an empty clip, so later callers get no second report. The
// reference stays valid while other names are added, because std::map does not move its elements;
// the variant test relies on this when it holds two clips at once.
const AudioClip& Generated(const std::string& name) {
    static std::map<std::string, AudioClip> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        auto clip = sfx::MakeEffect(name);
        EXPECT_TRUE(clip.Ok()) << clip.ErrorMessage();
        it = cache.emplace(name, clip.Ok() ? clip.Value() : AudioClip()).first;
    }
    return it->second;
}

// --- The set of files ---------------------------------------------------------------------

TEST(SfxgenNames, CoverEveryEffectTheGamePlaysAndMatchTheBuildOutputs) {
    // Vector equality compares order as well as content, so a new effect has to go in at the same
    // position in the generator's names, the build's list and GAME_EFFECTS.
    EXPECT_EQ(sfx::EffectNames(), GAME_EFFECTS);
    // The build lists the files it expects sfxgen to write; a name missing there is never
    // regenerated, one extra there makes every build rerun the generator.
    EXPECT_EQ(SplitList(MN_SOUND_EFFECT_FILES), GAME_EFFECTS);
}

TEST(SfxgenWrite, WritesEveryEffectAsAWavThatLoadsBackUnchanged) {
    test::ScratchFolder scratch;
    const std::string folder = scratch / "Sounds/Effects";  // created on the way
    auto written = sfx::WriteEffects(folder);
    ASSERT_TRUE(written.Ok()) << written.ErrorMessage();
    ASSERT_EQ(written->size(), GAME_EFFECTS.size());

    // Directory iteration has no set order, so both sides are compared as sets.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.insert(entry.path().filename());
    std::set<std::string> expected;
    for (const std::string& name : GAME_EFFECTS) expected.insert(name + ".wav");
    EXPECT_EQ(files, expected) << "exactly one file per effect, no temporary files left";

    // Holds the clips already checked. Each new clip is compared with all of them, so every pair
    // of effects is compared once and two names cannot share the same samples.
    std::vector<std::pair<std::string, std::vector<int16_t>>> loaded;
    for (const std::string& name : GAME_EFFECTS) {
        SCOPED_TRACE(name);
        auto clip = AudioClip::LoadWav(folder + "/" + name + ".wav");
        ASSERT_TRUE(clip.Ok()) << clip.ErrorMessage();
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->samples(), Generated(name).samples()) << "the file holds what the generator made";
        for (const auto& [other, samples] : loaded) EXPECT_NE(clip->samples(), samples) << "same as " << other;
        loaded.emplace_back(name, clip->samples());
    }
}

TEST(SfxgenWrite, RegeneratingGivesTheSameBytes) {
    // The build regenerates into the source tree; identical output keeps the files stable.
    for (const std::string& name : GAME_EFFECTS) {
        SCOPED_TRACE(name);
        // Calls the generator directly, because Generated would hand back the cached clip and
        // compare it with itself.
        auto again = sfx::MakeEffect(name);
        ASSERT_TRUE(again.Ok());
        EXPECT_EQ(again->ToWavBytes(), Generated(name).ToWavBytes());
    }
}

TEST(SfxgenWrite, ReportsFailuresWithThePath) {
    test::ScratchFolder scratch;
    // A regular file stands where the folder should go, so the folder cannot be created.
    const std::string blocker = scratch / "NotAFolder";
    test::WriteFile(blocker, "x");
    auto written = sfx::WriteEffects(blocker);
    ASSERT_FALSE(written.Ok());
    EXPECT_NE(written.ErrorMessage().find(blocker), std::string::npos) << written.ErrorMessage();

    // The numbered names end at DeathMan11, so this is the first one past the series.
    auto unknown = sfx::MakeEffect("DeathMan12");
    ASSERT_FALSE(unknown.Ok());
    EXPECT_NE(unknown.ErrorMessage().find("DeathMan12"), std::string::npos);
}

TEST(SfxgenProgram, WritesTheFolderAndRejectsAMissingArgument) {
    test::ScratchFolder scratch;
    // The program's exit status tells the outcomes apart: 2 for a missing argument, 0 for success
    // and 1 when writing fails. std::system returns a wait status, which WEXITSTATUS unpacks. The
    // single quotes keep a folder path with spaces as one argument to the shell.
    const std::string program = MN_SFXGEN_PROGRAM;
    const std::string quiet = " >/dev/null 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system((program + quiet).c_str())), 2) << "usage error without a folder";
    ASSERT_EQ(WEXITSTATUS(std::system((program + " '" + scratch.Path() + "/out'" + quiet).c_str())), 0);
    // The first and last names in GAME_EFFECTS stand for the whole set here; the contents of each
    // file are checked in the WriteEffects test.
    for (const std::string& name : {std::string("ButtonPush"), std::string("Win")}) {
        EXPECT_TRUE(AudioClip::LoadWav(scratch / ("out/" + name + ".wav")).Ok()) << name;
    }
    const std::string blocker = scratch / "file";
    test::WriteFile(blocker, "x");
    EXPECT_EQ(WEXITSTATUS(std::system((program + " '" + blocker + "'" + quiet).c_str())), 1);
}

// --- Each effect on its own ---------------------------------------------------------------

class SfxgenEffect : public ::testing::TestWithParam<std::string> {};

TEST_P(SfxgenEffect, IsAShortLoudCleanMonoClip) {
    const AudioClip& clip = Generated(GetParam());
    // Stops here on an empty clip, since front() and back() below are undefined without samples.
    ASSERT_FALSE(clip.samples().empty());
    // What the game reads: the file's bytes parse back to the same clip.
    auto parsed = AudioClip::ParseWav(clip.ToWavBytes(), GetParam() + ".wav");
    ASSERT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
    EXPECT_EQ(parsed->channels(), 1);
    EXPECT_TRUE(parsed->sampleRate() == 44100 || parsed->sampleRate() == 22050);
    EXPECT_GE(clip.duration(), 0.1f);
    EXPECT_LE(clip.duration(), 3.f);

    const auto& s = clip.samples();
    EXPECT_GT(test::Rms(s), 0.02f) << "audible, not near-silent";
    int peak = 0;
    size_t atFullScale = 0;
    for (int16_t v : s) {
        // Widened to int, the lowest sample -32768 has the magnitude 32768, which int16_t cannot
        // hold.
        peak = std::max(peak, std::abs(int(v)));
        atFullScale += std::abs(int(v)) >= 32700;
    }
    // Normalised to about -1 dBFS (29204), with no clipped run at the rails.
    EXPECT_NEAR(peak, 29204, 400);
    // At most one sample in a thousand, rounded down: a clip of 4410 samples may have 4.
    EXPECT_LE(atFullScale, s.size() / 1000);
    // Faded at both ends: no click when it starts or stops.
    EXPECT_LE(std::abs(int(s.front())), 300);
    EXPECT_LE(std::abs(int(s.back())), 300);
}

// The effect name becomes the test name, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(All, SfxgenEffect, ::testing::ValuesIn(GAME_EFFECTS),
                         [](const auto& info) { return info.param; });

// --- Does it sound like its name? -------------------------------------------------------

struct Band {
    const char* name;
    float hz;
    float minBelow, maxBelow;  ///< share of energy below hz
};
// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the bytes of the struct.
void PrintTo(const Band& b, std::ostream* os) { *os << b.name; }

class SfxgenBand : public ::testing::TestWithParam<Band> {};

TEST_P(SfxgenBand, KeepsItsEnergyInTheRightBand) {
    const Band& b = GetParam();
    const AudioClip& clip = Generated(b.name);
    // The share leaves out the constant offset, as EnergyBelow starts at the first bin above zero.
    // Explosion needs at least 0.6 of its energy below 500 Hz, while Pickup may have at most 0.05
    // below 1000 Hz.
    const float below = test::EnergyBelow(clip.samples(), clip.sampleRate(), b.hz);
    EXPECT_GE(below, b.minBelow) << "share below " << b.hz << " Hz";
    EXPECT_LE(below, b.maxBelow) << "share below " << b.hz << " Hz";
}

// Each row sets one real limit and leaves the other at 0 or 1, where it cannot fail.
INSTANTIATE_TEST_SUITE_P(Effects, SfxgenBand, ::testing::Values(
    Band{"BigFootstep", 300.f, 0.8f, 1.f},     // a heavy low thud
    Band{"Explosion", 500.f, 0.6f, 1.f},       // the boom outweighs the crack
    Band{"Thunder", 500.f, 0.5f, 1.f},         // the roll outweighs the crack
    Band{"WallBreak", 1000.f, 0.6f, 1.f},      // stone is dull
    Band{"Pickup", 1000.f, 0.f, 0.05f},        // a bright ding
    Band{"ButtonPush", 200.f, 0.f, 0.1f},      // a click, not a thump
    Band{"SwordSwipe1", 300.f, 0.f, 0.15f},    // air, not rumble
    Band{"SwordSwipe4", 300.f, 0.f, 0.15f},
    Band{"Footstep_Concrete1", 80.f, 0.f, 0.2f},
    Band{"BlackHole", 800.f, 0.5f, 1.f}),      // a low drone
    [](const auto& info) { return std::string(info.param.name); });

// Two stretches of one clip whose pitches are compared. Each stretch must be longer than two
// periods of lowHz, or Pitch returns 0: Jump's early stretch lasts 0.03 s, and two periods at 150
// Hz take about 0.013 s.
struct Contour {
    const char* name;
    float earlyFrom, earlyTo;  ///< seconds
    float lateFrom, lateTo;
    float lowHz, highHz;  ///< pitch search range
    bool rises;
};
void PrintTo(const Contour& c, std::ostream* os) { *os << c.name; }

class SfxgenPitch : public ::testing::TestWithParam<Contour> {};

TEST_P(SfxgenPitch, MovesTheRightWay) {
    const Contour& c = GetParam();
    const AudioClip& clip = Generated(c.name);
    const float early = test::Pitch(clip.samples(), clip.sampleRate(), c.earlyFrom, c.earlyTo, c.lowHz, c.highHz);
    const float late = test::Pitch(clip.samples(), clip.sampleRate(), c.lateFrom, c.lateTo, c.lowHz, c.highHz);
    // Pitch returns 0 when it finds nothing periodic. Without these two checks, an early 0 would
    // pass as a rise and a late 0 as a fall.
    ASSERT_GT(early, 0.f) << "no pitch found early";
    ASSERT_GT(late, 0.f) << "no pitch found late";
    // At least a whole tone of movement, in the named direction.
    if (c.rises)
        EXPECT_GT(late, early * 1.12f) << early << " Hz -> " << late << " Hz";
    else
        EXPECT_LT(late, early / 1.12f) << early << " Hz -> " << late << " Hz";
}

// The search ranges follow the sound: the DeathMan rows look between 60 and 400 Hz, while Meteor
// is searched up to 4000 Hz.
INSTANTIATE_TEST_SUITE_P(Effects, SfxgenPitch, ::testing::Values(
    Contour{"Grow", 0.1f, 0.2f, 0.9f, 1.0f, 100.f, 2000.f, true},
    Contour{"Jump", 0.01f, 0.04f, 0.15f, 0.2f, 150.f, 2000.f, true},
    Contour{"Win", 0.02f, 0.1f, 0.6f, 0.8f, 200.f, 2000.f, true},
    Contour{"Lose", 0.05f, 0.3f, 1.3f, 1.6f, 150.f, 1000.f, false},
    Contour{"Meteor", 0.1f, 0.2f, 0.8f, 0.9f, 200.f, 4000.f, false},
    Contour{"DeathMan1", 0.05f, 0.2f, 0.5f, 0.65f, 60.f, 400.f, false},
    Contour{"DeathMan7", 0.05f, 0.2f, 0.55f, 0.7f, 60.f, 400.f, false},
    Contour{"DeathMan9", 0.05f, 0.25f, 0.7f, 0.85f, 60.f, 400.f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbered variants are picked at random in play: each must be its own sound, not the same
// one with a different noise seed.
TEST(SfxgenVariants, DifferInLengthOrBrightness) {
    const std::pair<std::string, int> families[] = {
        {"DeathMan", 11}, {"Footstep_Concrete", 4}, {"Punch", 3}, {"SwordSwipe", 4}};
    // Compares each pair within a family once, 55 pairs for the eleven DeathMan clips, and never
    // across families.
    for (const auto& [stem, count] : families) {
        for (int a = 1; a <= count; ++a) {
            for (int b = a + 1; b <= count; ++b) {
                SCOPED_TRACE(stem + std::to_string(a) + " vs " + stem + std::to_string(b));
                const AudioClip& x = Generated(stem + std::to_string(a));
                const AudioClip& y = Generated(stem + std::to_string(b));
                // Zero crossings per second serve as the measure of brightness: more
                // high-frequency content makes the wave change sign more often.
                const float zx = test::ZeroCrossingRate(x.samples(), x.sampleRate());
                const float zy = test::ZeroCrossingRate(y.samples(), y.sampleRate());
                const bool sameLength = std::fabs(x.duration() - y.duration()) < 0.02f;
                // The limit is 5% of the higher rate: 2000 and 2080 crossings per second differ by
                // 80, under the limit of 104, so they count as equal. A pair fails only when its
                // lengths are also within 0.02 s.
                const bool sameBrightness = std::fabs(zx - zy) < 0.05f * std::max(zx, zy);
                EXPECT_FALSE(sameLength && sameBrightness) << x.duration() << " s, " << zx << " vs " << zy << "/s";
            }
        }
    }
}

}  // namespace
}  // namespace mn
