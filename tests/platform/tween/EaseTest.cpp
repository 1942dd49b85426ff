/*
 * Checks easing curves at their ends, middle and outside the unit range against a table with one
 * row per curve, then checks that curve names and numbers turn back into the right enum value. The
 * same conversion is tested through the JSON field reader, where bad input must fail and leave the
 * target unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/tween/Ease.h"

namespace mn {
namespace {

struct EaseCase {
    Ease ease;
    float half;  // value at t = 0.5
};

// Reference values at the middle of each curve.
const EaseCase CASES[] = {
    {Ease::Linear, 0.5f},
    {Ease::InSine, 0.2928932f},     {Ease::OutSine, 0.7071068f},     {Ease::InOutSine, 0.5f},
    {Ease::InQuad, 0.25f},          {Ease::OutQuad, 0.75f},          {Ease::InOutQuad, 0.5f},
    {Ease::InCubic, 0.125f},        {Ease::OutCubic, 0.875f},        {Ease::InOutCubic, 0.5f},
    {Ease::InQuart, 0.0625f},       {Ease::OutQuart, 0.9375f},       {Ease::InOutQuart, 0.5f},
    {Ease::InQuint, 0.03125f},      {Ease::OutQuint, 0.96875f},      {Ease::InOutQuint, 0.5f},
    {Ease::InExpo, 0.03125f},       {Ease::OutExpo, 0.96875f},       {Ease::InOutExpo, 0.5f},
    {Ease::InCirc, 0.1339746f},     {Ease::OutCirc, 0.8660254f},     {Ease::InOutCirc, 0.5f},
    {Ease::InElastic, -0.015625f},  {Ease::OutElastic, 1.015625f},   {Ease::InOutElastic, 0.5f},
    {Ease::InBack, -0.0876975f},    {Ease::OutBack, 1.0876975f},     {Ease::InOutBack, 0.5f},
    {Ease::InBounce, 0.234375f},    {Ease::OutBounce, 0.765625f},    {Ease::InOutBounce, 0.5f},
};

TEST(TweenEase, EveryCurveStartsAtZeroEndsAtOneAndMatchesItsMiddle) {
    // Stops the test if a curve is added to the enum without a row, since the loop only visits
    // curves in the table.
    ASSERT_EQ(std::size(CASES), static_cast<size_t>(Ease::Count)) << "a curve is missing from the table";
    for (const EaseCase& c : CASES) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        EXPECT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(c.ease, 1.0f), 1.0f);
        // The ends must be exact, but the table is rounded, so the middle gets a tolerance.
        // InQuad, for example, gives 0.5 * 0.5 = 0.25 and OutQuad mirrors it to 0.75.
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.half, 1e-5f);
        // Outside [0,1] the progress is clamped.
        EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(c.ease, 2.0f), 1.0f);
    }
}

TEST(TweenEase, NamesRoundTripAndIgnoreCase) {
    // Relies on the enum values running from 0 to Count - 1 without gaps.
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_EQ(ParseEase(EaseName(e)), e);
    }
    EXPECT_EQ(ParseEase("inoutsine"), Ease::InOutSine);
    EXPECT_EQ(ParseEase("OUTBOUNCE"), Ease::OutBounce);
    // Starts with the valid name "OutQuad", so matching a prefix is not enough.
    EXPECT_FALSE(ParseEase("OutQuadratic").has_value());
    EXPECT_FALSE(ParseEase("").has_value());
}

// Reading an ease needs no scene objects or templates, so this context drops deferred work and
// resolves nothing.
class NoReferences : public FieldContext {
public:
    void Defer(std::function<Result<void>(FieldContext&)>) override {}
    GameObject* ResolveObject(const std::string&) override { return nullptr; }
    Result<GameObject*> LoadTemplate(const std::string&) override { return Error{"none"}; }
};

TEST(TweenEase, TemplateFieldsReadNamesAndNumbers) {
    NoReferences ctx;
    Ease e = Ease::Linear;
    EXPECT_TRUE(FieldTraits<Ease>::Read(nlohmann::json("InOutSine"), e, ctx).Ok());
    EXPECT_EQ(e, Ease::InOutSine);
    EXPECT_TRUE(FieldTraits<Ease>::Read(nlohmann::json(static_cast<int>(Ease::OutBack)), e, ctx).Ok());
    EXPECT_EQ(e, Ease::OutBack);
    // An unknown name, a number past the last curve, a negative number and a fraction.
    for (const nlohmann::json& bad : {nlohmann::json("Wobbly"), nlohmann::json(99), nlohmann::json(-1), nlohmann::json(1.5)}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_FALSE(FieldTraits<Ease>::Read(bad, e, ctx).Ok());
        // Still the value from the last good read: a failed read must not write to its target.
        EXPECT_EQ(e, Ease::OutBack);
    }
}

}  // namespace
}  // namespace mn
