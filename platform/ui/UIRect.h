#pragma once
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UIFields.h"

namespace mn {

class Canvas;
class GameObject;

/// Where a widget sits inside its parent's rectangle, in reference pixels of its canvas.
/// The anchors are fractions of the parent's rectangle (equal anchors: a fixed-size box at a
/// point; spread anchors: a box that stretches with the parent); the pivot is the fraction
/// of the widget's own box that the anchored position places and that scaling keeps still.
/// Screen coordinates: origin bottom-left, y up, as for gestures.
/// The object's Transform scale (x, y) scales the box about its pivot, and its children with
/// it; the Transform's position and rotation play no part in the layout.
class UIRect : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    /// Pivot offset from the anchor point (or the anchors' box), in reference pixels.
    Vector2 anchoredPosition{0, 0};
    /// Size minus the anchors' box, in reference pixels (the size itself when the anchors meet).
    /// Zero by default, so spread anchors alone fill that part of the parent.
    Vector2 sizeDelta{0, 0};

    /// The widget's rectangle on screen in pixels, from its canvas and its parents.
    Rect ScreenRect() const;
};

/// A rectangle in a layout space and the map from that space to the screen
/// (screen = layout * scale + offset, per axis).
struct UILayout {
    Rect rect;
    Vector2 scale{1, 1};
    Vector2 offset{0, 0};
    /// Screen pixels per reference pixel of the canvas.
    float unit = 1;
    /// The canvas's area on screen (the safe area): a button that would leave it is moved
    /// back in, with what it carries. Empty: no bounds.
    Rect bounds;

    /// The rectangle on screen (normalised, so a mirrored widget still has a positive size).
    Rect ScreenRect() const;
};

/// The layout of a canvas: the whole screen of the given size.
UILayout CanvasLayout(const Canvas& canvas, float screenWidth, float screenHeight);
/// The layout of a canvas on the part `area` of the screen (the safe area): it is scaled to
/// that part and its anchors are that part's edges.
UILayout CanvasLayout(const Canvas& canvas, const Rect& area);
/// The layout of `child` inside `parent`'s: its UIRect's box, or its parent's when it has none.
UILayout ChildLayout(const UILayout& parent, const GameObject& child);
/// The nearest canvas on the object or above it, or null.
Canvas* CanvasOf(const GameObject& object);
/// The object's layout from its canvas down. Without a canvas it is laid out against the whole
/// screen at reference scale 1 (such a widget is neither drawn nor touched).
UILayout LayoutOf(const GameObject& object);
/// Screen rectangle of any object of a screen: its UIRect's, or the nearest laid-out parent's.
Rect ScreenRectOf(const GameObject& object);

}  // namespace mn
