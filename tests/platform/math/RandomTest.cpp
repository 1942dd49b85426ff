/*
 * Checks the shared random source for repeatability, range limits and even spread. The generator
 * is static state, so the fixture seeds it before each test and restores it afterwards. Sequence
 * tests compare lists drawn after seeding or after restoring a state. Statistical tests draw
 * thousands of values from the fixed seed, so their averages are the same on every run and the
 * tolerances can't fail at random.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "platform/math/Random.h"

namespace mn {
namespace {

/// Each test starts from a known seed and leaves the shared source as it found it.
class MathRandom : public ::testing::Test {
protected:
    void SetUp() override {
        // The state has to be saved before seeding, which overwrites it.
        _saved = Random::GetState();
        Random::Seed(12345);
    }
    void TearDown() override { Random::SetState(_saved); }

private:
    Random::State _saved;
};

// Advances the shared game stream by n, so the position it leaves behind matters to the next draw.
std::vector<uint32_t> Draw(int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::NextUInt());
    return out;
}

TEST_F(MathRandom, SameSeedSameSequenceAndStateRestores) {
    Random::Seed(7);
    std::vector<uint32_t> first = Draw(20);
    Random::Seed(7);
    EXPECT_EQ(Draw(20), first);
    Random::Seed(8);
    EXPECT_NE(Draw(20), first);

    Random::Seed(7);
    Draw(5);
    // The state is taken after 5 of the 20 numbers, so the 15 that follow must equal the tail of
    // the first list from index 5.
    Random::State mid = Random::GetState();
    std::vector<uint32_t> rest = Draw(15);
    Random::SetState(mid);
    EXPECT_EQ(Draw(15), rest);
    EXPECT_EQ(std::vector<uint32_t>(first.begin() + 5, first.end()), rest);
}

TEST_F(MathRandom, CosmeticDrawsLeaveTheGameSequenceAloneAndRestartWithTheSeed) {
    Random::Seed(7);
    const std::vector<uint32_t> game = Draw(10);
    std::vector<uint32_t> cosmetic;
    for (int i = 0; i < 10; ++i) cosmetic.push_back(Random::Cosmetic().NextUInt());
    EXPECT_NE(cosmetic, game) << "the two streams do not run in step";

    // However many numbers an effect draws between them, the game's draws stay the same.
    Random::Seed(7);
    std::vector<uint32_t> mixed, cosmeticAgain;
    for (int i = 0; i < 10; ++i) {
        mixed.push_back(Random::NextUInt());
        // Draws 0 + 1 + ... + 9 = 45 cosmetic numbers between the game's ten, in uneven groups.
        for (int k = 0; k < i; ++k) Random::Cosmetic().Range(0.0f, 1.0f);
    }
    EXPECT_EQ(mixed, game);
    // A seed restarts the cosmetic stream too: a seeded run shakes the same way every time.
    Random::Seed(7);
    // No game numbers are drawn this time, while ten came before the first cosmetic list. Equal
    // lists therefore also show that game draws do not move the cosmetic stream.
    for (int i = 0; i < 10; ++i) cosmeticAgain.push_back(Random::Cosmetic().NextUInt());
    EXPECT_EQ(cosmeticAgain, cosmetic);
}

TEST_F(MathRandom, FloatRangeStaysWithinAndIncludesBothBounds) {
    EXPECT_EQ(Random::Range(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(Random::Range(5.0f, 5.0f), 5.0f);
    struct Case {
        float a, b;
    };
    // The bounds may come in either order. In the last row the width, 6e38, is more than a float
    // can hold, so a width computed in float would become infinite.
    const Case cases[] = {{0.1f, 0.3f}, {-2.0f, 3.0f}, {10.0f, -10.0f}, {-3.0e38f, 3.0e38f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << ".." << c.b);
        float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        double sum = 0;
        for (int i = 0; i < 20000; ++i) {
            float v = Random::Range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            sum += v;
        }
        // The average has to lie within 1% of the width from the middle, about five standard
        // errors for 20000 even draws.
        EXPECT_NEAR(sum / 20000, (double(lo) + hi) / 2, (double(hi) - lo) * 0.01);
    }
    // Walk the sequence to the draws that land exactly on 0 and on 1, then replay them through
    // Range: they must give exactly the bounds. Seed 270 reaches both within about a million draws.
    Random::Seed(270);
    std::optional<Random::State> atZero, atOne;
    for (int i = 0; i < 2'000'000 && !(atZero && atOne); ++i) {
        // Taken before the draw, so that restoring it produces the same value again.
        Random::State s = Random::GetState();
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        if (v == 0.0f && !atZero) atZero = s;
        if (v == 1.0f && !atOne) atOne = s;
    }
    // Fatal, because the states are dereferenced below and the loop can end without finding them.
    ASSERT_TRUE(atZero && atOne);
    Random::SetState(*atZero);
    EXPECT_EQ(Random::Range(0.1f, 0.3f), 0.1f);
    Random::SetState(*atOne);
    // Computing a + (b - a) * t in float can miss b by a rounding step even at t = 1, hence the
    // exact comparison.
    EXPECT_EQ(Random::Range(0.1f, 0.3f), 0.3f);
}

TEST_F(MathRandom, IntRangeExcludesMaxAndCoversTheRest) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{0, 1}, {0, 6}, {-3, 4}, {100, 107}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max);
        std::vector<int> counts(c.max - c.min, 0);
        const int draws = 20000;
        for (int i = 0; i < draws; ++i) {
            int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            ++counts[v - c.min];
        }
        // Each value may differ from its fair share by 400 draws: for 0 to 6 that is about 3333 ±
        // 400. With a single possible value all 20000 land in one slot.
        for (int n : counts) EXPECT_NEAR(n, draws / double(counts.size()), draws * 0.02);
    }
    // An empty or reversed range gives the minimum, although the maximum is otherwise excluded.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 1000; ++i) {
        // The width of this range, 2^32 - 1, does not fit in an int.
        int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST_F(MathRandom, ShapesStayInsideTheirBounds) {
    Vector3 sphereSum, onSum;
    for (int i = 0; i < 20000; ++i) {
        Vector3 in = Random::InsideUnitSphere();
        ASSERT_LE(in.SqrMagnitude(), 1.0f);
        sphereSum += in;
        Vector3 on = Random::OnUnitSphere();
        ASSERT_NEAR(on.Magnitude(), 1.0f, 1e-5f);
        onSum += on;
        ASSERT_LE(Random::InsideUnitCircle().SqrMagnitude(), 1.0f);
        Quaternion q = Random::Rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // No direction is preferred.
    EXPECT_LT((sphereSum / 20000).Magnitude(), 0.02f);
    EXPECT_LT((onSum / 20000).Magnitude(), 0.03f);
}

} // namespace
} // namespace mn
