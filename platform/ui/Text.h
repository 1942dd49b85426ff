#pragma once
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/UIFields.h"

namespace mn {

/// Where text sits in its rectangle.
enum class TextAlignment {
    TopLeft, Top, TopRight,
    Left, Center, Right,
    BottomLeft, Bottom, BottomRight,
};

template <>
struct FieldTraits<TextAlignment> : FieldTraitsBase<TextAlignment> {
    static Result<void> Read(const nlohmann::json& j, TextAlignment& out, FieldContext& ctx) {
        return ReadNamedEnum(j, out, ctx,
                             std::array<const char*, 9>{"TopLeft", "Top", "TopRight", "Left", "Center",
                                                        "Right", "BottomLeft", "Bottom", "BottomRight"});
    }
};

/// A label. Texts let touches through unless `raycastTarget` is set.
class Text : public Graphic {
public:
    Text() {
        color = Color::Black();
        raycastTarget = false;
    }

    std::string text;
    /// Glyph height in reference pixels.
    int fontSize = 40;
    TextAlignment alignment = TextAlignment::Center;

    void SetText(const std::string& t) { text = t; }
};

}  // namespace mn
