#include "platform/ui/UIRect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

namespace mn {

Rect UILayout::ScreenRect() const {
    const float x0 = rect.x * scale.x + offset.x;
    const float x1 = rect.xMax() * scale.x + offset.x;
    const float y0 = rect.y * scale.y + offset.y;
    const float y1 = rect.yMax() * scale.y + offset.y;
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

UILayout CanvasLayout(const Canvas& canvas, float screenWidth, float screenHeight) {
    return CanvasLayout(canvas, Rect{0, 0, screenWidth, screenHeight});
}

UILayout CanvasLayout(const Canvas& canvas, const Rect& area) {
    UILayout l;
    l.rect = area;
    l.bounds = area;
    l.unit = Canvas::ScaleFactorFor(area.width, area.height, canvas.referenceWidth, canvas.referenceHeight,
                                    canvas.scaleMode);
    return l;
}

namespace {
/// Moves a button's layout so that its screen rectangle lies inside the bounds (along an axis
/// where it is larger than them, its low edge meets theirs): a screen narrower than the one a
/// layout was made for, or a notch, never puts a button where no finger can press it.
void KeepInside(UILayout& l) {
    const Rect& b = l.bounds;
    if (!(b.width > 0) || !(b.height > 0)) return;
    const Rect r = l.ScreenRect();
    const auto shift = [](float lo, float hi, float bLo, float bHi) {
        if (lo < bLo || hi - lo > bHi - bLo) return bLo - lo;
        if (hi > bHi) return bHi - hi;
        return 0.0f;
    };
    const float dx = shift(r.xMin(), r.xMax(), b.xMin(), b.xMax());
    const float dy = shift(r.yMin(), r.yMax(), b.yMin(), b.yMax());
    l.offset.x += dx;
    l.offset.y += dy;
}
}  // namespace

UILayout ChildLayout(const UILayout& parent, const GameObject& child) {
    const UIRect* r = child.GetComponent<UIRect>();
    if (!r) return parent;
    const Rect& p = parent.rect;
    const float k = parent.unit;
    const Vector2 aMin{p.x + r->anchorMin.x * p.width, p.y + r->anchorMin.y * p.height};
    const Vector2 aMax{p.x + r->anchorMax.x * p.width, p.y + r->anchorMax.y * p.height};
    const Vector2 size{aMax.x - aMin.x + r->sizeDelta.x * k, aMax.y - aMin.y + r->sizeDelta.y * k};
    const Vector2 pivotPoint{aMin.x + (aMax.x - aMin.x) * r->pivot.x + r->anchoredPosition.x * k,
                             aMin.y + (aMax.y - aMin.y) * r->pivot.y + r->anchoredPosition.y * k};

    UILayout l;
    l.unit = k;
    l.rect = {pivotPoint.x - size.x * r->pivot.x, pivotPoint.y - size.y * r->pivot.y, size.x, size.y};
    // Own scale about the pivot, then the parent's map: p -> (c + (p - c) * s) * S + O.
    const Vector3 s = child.transform().localScale();
    l.scale = {s.x * parent.scale.x, s.y * parent.scale.y};
    l.offset = {pivotPoint.x * (1 - s.x) * parent.scale.x + parent.offset.x,
                pivotPoint.y * (1 - s.y) * parent.scale.y + parent.offset.y};
    l.bounds = parent.bounds;
    if (child.GetComponent<Button>()) KeepInside(l);
    return l;
}

Canvas* CanvasOf(const GameObject& object) { return object.GetComponentInParent<Canvas>(); }

UILayout LayoutOf(const GameObject& object) {
    // The chain from the object up to (not including) its canvas, laid out top-down.
    std::vector<const GameObject*> chain;
    const Canvas* canvas = nullptr;
    for (const GameObject* o = &object; o; o = o->parent()) {
        if ((canvas = o->GetComponent<Canvas>())) break;
        chain.push_back(o);
    }
    float w = Canvas::REFERENCE_WIDTH, h = Canvas::REFERENCE_HEIGHT;
    Rect safe{0, 0, w, h};
    if (Scene* scene = object.scene()) {
        const UISystem& ui = scene->Service<UISystem>();
        w = ui.screenWidth();
        h = ui.screenHeight();
        safe = ui.SafeRect();
    }
    UILayout l;
    if (canvas) {
        l = CanvasLayout(*canvas, safe);
    } else {
        l.rect = {0, 0, w, h};
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) l = ChildLayout(l, **it);
    return l;
}

Rect ScreenRectOf(const GameObject& object) { return LayoutOf(object).ScreenRect(); }

Rect UIRect::ScreenRect() const { return ScreenRectOf(gameObject()); }

MN_REGISTER_TYPE(UIRect) {
    type.Field("anchorMin", &UIRect::anchorMin)
        .Field("anchorMax", &UIRect::anchorMax)
        .Field("pivot", &UIRect::pivot)
        .Field("anchoredPosition", &UIRect::anchoredPosition)
        .Field("sizeDelta", &UIRect::sizeDelta);
}

}  // namespace mn
