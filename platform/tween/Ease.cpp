/*
 * Turns linear progress into eased progress with one closed formula per curve, and converts curves
 * to and from their names. EaseValue settles both ends itself and passes just the open interval to
 * Curve, whose formulas may be slightly off at 0 and 1. Most Out curves are the In curve mirrored
 * as 1 - In(1 - t), and InOut curves join two half-size pieces at t = 0.5. The name table is
 * indexed by enum value, so its order must follow the enum.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cctype>
#include <cmath>

#include "platform/math/Mathf.h"

namespace mn {
namespace {

constexpr float BACK = 1.70158f;           // about 10% overshoot
// The in-out form halves each piece, so it needs a larger factor, about 2.595, to keep the
// overshoot near 10%.
constexpr float BACK_IN_OUT = BACK * 1.525f;
constexpr float ELASTIC_PERIOD = 0.3f;
constexpr float ELASTIC_PERIOD_IN_OUT = 0.45f;

// Adding a curve means adding its name at the same position as in the enum. A missing name still
// compiles and leaves an empty entry at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Ease::Count)> NAMES = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};

float OutBounce(float t) {
    constexpr float N = 7.5625f;
    constexpr float D = 2.75f;
    if (t < 1.0f / D) return N * t * t;
    if (t < 2.0f / D) {
        t -= 1.5f / D;
        return N * t * t + 0.75f;
    }
    if (t < 2.5f / D) {
        t -= 2.25f / D;
        return N * t * t + 0.9375f;
    }
    t -= 2.625f / D;
    return N * t * t + 0.984375f;
}

// A sine whose amplitude grows from about 0.001 at t = 0 to 1 at t = 1. The quarter-period shift
// makes the sine -1 at t = 1, so the negated product ends at 1.
float InElastic(float t, float period) {
    const float s = period / 4.0f;
    const float u = t - 1.0f;
    return -std::pow(2.0f, 10.0f * u) * std::sin((u - s) * 2.0f * Mathf::PI / period);
}

// Curves on the open interval (0,1); EaseValue handles the ends.
float Curve(Ease ease, float t) {
    using std::pow;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * Mathf::PI / 2.0f);
        case Ease::OutSine: return std::sin(t * Mathf::PI / 2.0f);
        case Ease::InOutSine: return -0.5f * (std::cos(Mathf::PI * t) - 1.0f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        // The halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - pow(1.0f - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * pow(1.0f - t, 3.0f);
        case Ease::InQuart: return pow(t, 4.0f);
        case Ease::OutQuart: return 1.0f - pow(1.0f - t, 4.0f);
        case Ease::InOutQuart: return t < 0.5f ? 8.0f * pow(t, 4.0f) : 1.0f - 8.0f * pow(1.0f - t, 4.0f);
        case Ease::InQuint: return pow(t, 5.0f);
        case Ease::OutQuint: return 1.0f - pow(1.0f - t, 5.0f);
        case Ease::InOutQuint: return t < 0.5f ? 16.0f * pow(t, 5.0f) : 1.0f - 16.0f * pow(1.0f - t, 5.0f);
        // Close to t = 0 this is about 0.001, not 0, so it relies on EaseValue for the exact
        // start.
        case Ease::InExpo: return pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo: return 1.0f - pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * pow(2.0f, -20.0f * t + 10.0f);
        // The circle curves need t within [0,1]; outside it the root's argument goes negative and
        // the result is NaN.
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t))
                            : 0.5f * (std::sqrt(1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f)) + 1.0f);
        case Ease::InElastic: return InElastic(t, ELASTIC_PERIOD);
        case Ease::OutElastic: return 1.0f - InElastic(1.0f - t, ELASTIC_PERIOD);
        case Ease::InOutElastic:
            return t < 0.5f ? 0.5f * InElastic(2.0f * t, ELASTIC_PERIOD_IN_OUT)
                            : 1.0f - 0.5f * InElastic(2.0f - 2.0f * t, ELASTIC_PERIOD_IN_OUT);
        // Dips below 0 first: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
        case Ease::InBack: return t * t * ((BACK + 1.0f) * t - BACK);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + u * u * ((BACK + 1.0f) * u + BACK);
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return 0.5f * u * u * ((BACK_IN_OUT + 1.0f) * u - BACK_IN_OUT);
            }
            // Here u runs from -1 to 0. At u = -1 the bracket is -1 + 2, so the result is 0.5 and
            // joins the first half.
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((BACK_IN_OUT + 1.0f) * u + BACK_IN_OUT) + 2.0f);
        }
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
        case Ease::Count: break;
    }
    // Reached for Count or a number outside the enum, which then behave as Linear.
    return t;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: tolower is undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// The negated test also sends a NaN progress to 0, which a plain t <= 0 would let through to the
// curve.
float EaseValue(Ease ease, float t) {
    // The ends are exact for every curve, so a finished tween lands exactly on its end value.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return Curve(ease, t);
}

std::optional<Ease> ParseEase(std::string_view name) {
    for (size_t i = 0; i < NAMES.size(); ++i)
        if (SameName(NAMES[i], name)) return static_cast<Ease>(i);
    return std::nullopt;
}

// Count and numbers beyond it give "Unknown", which ParseEase does not accept back.
std::string_view EaseName(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    return i < NAMES.size() ? NAMES[i] : std::string_view("Unknown");
}

}  // namespace mn
