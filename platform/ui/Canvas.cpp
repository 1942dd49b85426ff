/*
 * Derives a canvas's scale from the UI system's safe rectangle, and adds the canvas to that system
 * on creation if it belongs to a scene.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/UISystem.h"

namespace mn {

float Canvas::ScaleFactorFor(float screenWidth, float screenHeight, float refWidth, float refHeight,
                             CanvasScaleMode mode) {
    // The negated comparisons also catch not-a-number sizes, which a plain `<= 0` would let
    // through.
    if (!(screenWidth > 0) || !(screenHeight > 0) || !(refWidth > 0) || !(refHeight > 0)) return 1;
    const float byWidth = screenWidth / refWidth;
    if (mode == CanvasScaleMode::MatchWidth) return byWidth;
    // A 1242 x 1344 area for a 1242 x 2688 reference gives min(1, 0.5) = 0.5.
    return std::min(byWidth, screenHeight / refHeight);
}

float Canvas::ScaleFactor() const {
    Scene* scene = gameObject().scene();
    if (!scene) return 1;  // a template: laid out at reference size
    const UISystem& ui = scene->Service<UISystem>();
    const Rect safe = ui.SafeRect();
    return ScaleFactorFor(safe.width, safe.height, referenceWidth, referenceHeight, scaleMode);
}

void Canvas::OnCreate() {
    if (Scene* scene = gameObject().scene()) scene->Service<UISystem>().AddCanvas(*this);
}

MN_REGISTER_TYPE(Canvas) {
    type.Field("referenceWidth", &Canvas::referenceWidth)
        .Field("referenceHeight", &Canvas::referenceHeight)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("sortOrder", &Canvas::sortOrder);
}

}  // namespace mn
