#pragma once
#include "platform/scene/Component.h"
#include "platform/ui/UIFields.h"

namespace mn {

/// How a canvas turns reference pixels into screen pixels.
enum class CanvasScaleMode {
    /// Reference width maps onto the screen width.
    MatchWidth,
    /// The smaller of the width and height ratios: the whole reference screen fits.
    Fit,
};

template <>
struct FieldTraits<CanvasScaleMode> : FieldTraitsBase<CanvasScaleMode> {
    static Result<void> Read(const nlohmann::json& j, CanvasScaleMode& out, FieldContext& ctx) {
        return ReadNamedEnum(j, out, ctx, std::array<const char*, 2>{"MatchWidth", "Fit"});
    }
};

/// The root of a screen: its widgets are laid out in reference pixels (a portrait phone of
/// 1242 x 2688) and scaled onto the real screen by one factor. A canvas always covers the
/// whole screen, less the system's margins (UISystem::SetSafeArea); a canvas placed under
/// another one is a screen of its own.
class Canvas : public Component {
public:
    static constexpr float REFERENCE_WIDTH = 1242;
    static constexpr float REFERENCE_HEIGHT = 2688;

    float referenceWidth = REFERENCE_WIDTH;
    float referenceHeight = REFERENCE_HEIGHT;
    CanvasScaleMode scaleMode = CanvasScaleMode::Fit;
    /// Canvases with a higher order are drawn over, and take touches before, lower ones.
    int sortOrder = 0;

    /// Screen pixels per reference pixel for the scene's current screen size.
    float ScaleFactor() const;
    /// Screen pixels per reference pixel; 1 when a size is not positive.
    static float ScaleFactorFor(float screenWidth, float screenHeight, float referenceWidth,
                                float referenceHeight, CanvasScaleMode mode);

    void OnCreate() override;
};

}  // namespace mn
