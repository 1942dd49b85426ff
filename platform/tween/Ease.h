#pragma once
#include <optional>
#include <string_view>

#include "platform/scene/FieldTraits.h"

namespace mn {

/// The standard easing curves. Tweens that name none use OutQuad.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Count
};

/// The ease of a tween that does not name one.
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;

/// Eased progress for linear progress t. t is clamped to [0,1]; every curve gives exactly 0 at 0
/// and exactly 1 at 1. Elastic and back curves leave [0,1] in between.
float EaseValue(Ease ease, float t);

/// The curve named `name` ("OutQuad", case ignored), or nothing for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);
/// The name of a curve, as ParseEase reads it ("OutQuad").
std::string_view EaseName(Ease ease);

/// Template fields of type Ease are written by name ("InOutSine") or by number.
template <>
struct FieldTraits<Ease> : FieldTraitsBase<Ease> {
    static Result<void> Read(const nlohmann::json& j, Ease& out, FieldContext& ctx) {
        if (j.is_string()) {
            auto e = ParseEase(j.get<std::string>());
            if (!e) return ctx.Fail("unknown ease '" + j.get<std::string>() + "'");
            out = *e;
            return {};
        }
        if (j.is_number_integer()) {
            int v = j.get<int>();
            if (v < 0 || v >= static_cast<int>(Ease::Count)) return ctx.Fail("ease number out of range");
            out = static_cast<Ease>(v);
            return {};
        }
        return ctx.Fail("expected an ease name");
    }
};

}  // namespace mn
