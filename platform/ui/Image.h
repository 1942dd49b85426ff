#pragma once
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/UIFields.h"

namespace mn {

template <class T>
class TypeBuilder;

/// How much of an image shows: all of it, or a part growing with the fill amount.
enum class FillMethod { None, Horizontal, Vertical, Radial };

template <>
struct FieldTraits<FillMethod> : FieldTraitsBase<FillMethod> {
    static Result<void> Read(const nlohmann::json& j, FillMethod& out, FieldContext& ctx) {
        return ReadNamedEnum(j, out, ctx,
                             std::array<const char*, 4>{"None", "Horizontal", "Vertical", "Radial"});
    }
};

/// A picture: a sprite by resource name, tinted by the colour, optionally partly filled
/// (progress bars and radial timers).
class Image : public Graphic {
public:
    /// Sprite resource path; empty draws a plain rectangle of the colour.
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;

    /// Shown fraction, always within 0..1 (a template value out of range reads clamped).
    float fillAmount() const;
    /// Clamps to 0..1; not-a-number gives 0.
    void SetFillAmount(float amount);
    void SetSprite(const std::string& name) { sprite = name; }

    /// Registration of the designer fields (the fill amount is private, behind its setter).
    static void Describe(TypeBuilder<Image>& type);

private:
    float _fillAmount = 1;
};

}  // namespace mn
