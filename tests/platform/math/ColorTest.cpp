/*
 * Checks colour parsing, colour blending and gradient evaluation against values worked out by
 * hand. The tables run each row under a trace, so a failure names its input. Blended results go
 * through one tolerant comparison, while exact equality is kept for results that should be an
 * endpoint or a default. The gradient tests build their own objects and share no state.
 */
#include <gtest/gtest.h>

#include "platform/math/Color.h"
#include "platform/math/Gradient.h"

namespace mn {
namespace {

// Uses non-fatal checks, so one failure reports every channel that is off, alpha included.
void ExpectColorNear(Color actual, Color expected, float eps = 1e-5f) {
    EXPECT_NEAR(actual.r, expected.r, eps);
    EXPECT_NEAR(actual.g, expected.g, eps);
    EXPECT_NEAR(actual.b, expected.b, eps);
    EXPECT_NEAR(actual.a, expected.a, eps);
}

// Six digits or eight are accepted, in either case and with or without one leading '#'. Other
// lengths and characters give no value: "#FFF" is not expanded to six digits.
TEST(MathColor, FromHexParsesOnlyWellFormedText) {
    struct Case {
        const char* text;
        std::optional<Color> expected;
    };
    const Case cases[] = {
        {"#FF0000", Color::Red()},
        {"#00ff0080", Color(0, 1, 0, 128.0f / 255.0f)},
        {"336699", Color(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f)},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#FFF", std::nullopt},
        {"#FF00000", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#FF 000", std::nullopt},
        {"##FF0000", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<Color> got = Color::FromHex(c.text);
        // Must be fatal: the next line dereferences both optionals, and a mismatch would read an
        // empty one.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) ExpectColorNear(*got, *c.expected);
    }
}

TEST(MathColor, LerpClampsAndBlendsAlpha) {
    ExpectColorNear(Color::Lerp(Color::Black(), Color::Clear(), 0.5f), Color(0, 0, 0, 0.5f));
    EXPECT_EQ(Color::Lerp(Color::Red(), Color::Blue(), 2.0f), Color::Blue());
    EXPECT_EQ(Color::Lerp(Color::Red(), Color::Blue(), -1.0f), Color::Red());
}

// Colour and alpha keys are blended on separate time lines. At t = 0.4 red (0.2) and green (0.6)
// are half mixed, while alpha has gone 0.4 / 0.5 of the way from 1 to 0, which leaves 0.2.
TEST(MathGradient, EvaluateBlendsBetweenKeysAndHoldsOutside) {
    Gradient g;
    // Given out of order on purpose: the gradient sorts its keys.
    g.SetKeys({{Color::Blue(), 1.0f}, {Color::Red(), 0.2f}, {Color::Green(), 0.6f}},
              {{0.0f, 0.5f}, {1.0f, 0.0f}});
    ASSERT_EQ(g.colorKeys().front().time, 0.2f);
    struct Case {
        float t;
        Color expected;
    };
    const Case cases[] = {
        {-1.0f, Color(1, 0, 0, 1)},        // before every key: first colour, first alpha
        {0.2f, Color(1, 0, 0, 0.6f)},
        {0.4f, Color(0.5f, 0.5f, 0, 0.2f)},
        {0.5f, Color(0.25f, 0.75f, 0, 0)},
        {0.8f, Color(0, 0.5f, 0.5f, 0)},
        {1.0f, Color(0, 0, 1, 0)},
        {7.0f, Color(0, 0, 1, 0)},         // after every key: last colour, last alpha
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectColorNear(g.Evaluate(c.t), c.expected);
    }
}

// A missing colour list stands for white and a missing alpha list for 1, each on its own.
TEST(MathGradient, MissingKeysAndTwoColor) {
    Gradient empty;
    EXPECT_EQ(empty.Evaluate(0.3f), Color::White());
    Gradient onlyAlpha;
    onlyAlpha.SetKeys({}, {{0.25f, 0.0f}});
    EXPECT_EQ(onlyAlpha.Evaluate(0.9f), Color(1, 1, 1, 0.25f));
    // Colour keys give RGB only; their alpha does not leak in.
    Gradient onlyColor;
    onlyColor.SetKeys({{Color::Clear(), 0.0f}}, {});
    EXPECT_EQ(onlyColor.Evaluate(0.5f), Color::Black());

    Gradient fade = Gradient::TwoColor(Color::Yellow(), Color(1, 0, 0, 0));
    ExpectColorNear(fade.Evaluate(0.5f), Color(1, 0.5f, 0, 0.5f));
    // Two keys at the same time make a hard step, not a division by zero.
    Gradient step;
    step.SetKeys({{Color::Red(), 0.5f}, {Color::Blue(), 0.5f}}, {});
    // At the shared time the key given last wins, so sorting has to keep the given order of equal
    // times.
    EXPECT_EQ(step.Evaluate(0.5f), Color::Blue());
    EXPECT_EQ(step.Evaluate(0.49f), Color::Red());
}

} // namespace
} // namespace mn
