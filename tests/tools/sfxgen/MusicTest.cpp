// The music loops: long enough not to tire, never silent for long, and seamless where they
// loop round.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tools/sfxgen/Music.h"

namespace mn::sfx {
namespace {

TEST(MusicTest, EachLoopIsLongAudibleThroughoutAndJoinsItsStartWithoutAClick) {
    for (const std::string& name : MusicNames()) {
        SCOPED_TRACE(name);
        auto clip = MakeMusic(name);
        ASSERT_TRUE(clip) << clip.ErrorMessage();
        EXPECT_EQ(clip->name(), name);
        EXPECT_GT(clip->duration(), 12.0f);
        EXPECT_LT(clip->duration(), 40.0f);
        const std::vector<int16_t>& s = clip->samples();
        // Loud somewhere in every second: music, not a quiet tail.
        const size_t second = size_t(clip->sampleRate());
        for (size_t start = 0; start + second <= s.size(); start += second) {
            int peak = 0;
            for (size_t i = start; i < start + second; ++i) peak = std::max(peak, std::abs(int(s[i])));
            EXPECT_GT(peak, 3000) << "second " << start / second;
        }
        // Round the loop the wave steps no more than it does inside it.
        int largestStep = 0;
        for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(int(s[i]) - int(s[i - 1])));
        EXPECT_LE(std::abs(int(s.front()) - int(s.back())), largestStep);
    }
    EXPECT_FALSE(MakeMusic("Nope"));
}

TEST(MusicTest, TheSameProgramMakesTheSameSamples) {
    auto a = MakeMusic("PlayLoop"), b = MakeMusic("PlayLoop");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->samples(), b->samples());
}

}  // namespace
}  // namespace mn::sfx
