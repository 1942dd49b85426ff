#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Rect.h"

namespace mn {

class Button;
class Canvas;
class Graphic;

/// The screens of a scene: the screen size, hit tests and the routing of pointers to buttons.
/// `scene.Service<UISystem>()`. Pointers are fed by the input system in the input moment of
/// the frame; positions are screen pixels, origin bottom-left, y up.
class UISystem : public SceneService {
public:
    explicit UISystem(Scene& scene);

    /// Screen size in pixels; sizes that are not positive are refused (logged, size kept).
    void SetScreenSize(float width, float height);
    float screenWidth() const { return _width; }
    float screenHeight() const { return _height; }
    /// The screen's margins that the system covers. Every canvas is laid out in what is left,
    /// so no widget lies under a notch or a rounded corner; an image that covers all of that
    /// (a backdrop, a shade) still covers, and takes the touches of, the whole screen. Margins that are negative or not
    /// numbers count as 0; together they never take more than 90% of the screen's width or
    /// height (a margin larger than the screen is a mistake, not a screen).
    void SetSafeArea(const ScreenInsets& insets) { _insets = insets; }
    const ScreenInsets& safeArea() const { return _insets; }
    /// The part of the screen the canvases are laid out in.
    Rect SafeRect() const;

    /// Visits every active, enabled graphic of every active canvas with its screen rectangle,
    /// back to front (the drawing order): canvases by sort order then scene order, and inside
    /// a canvas in hierarchy order, children over parents, later siblings over earlier ones.
    void ForEachWidget(const std::function<void(Graphic&, const Rect&)>& visit) const;
    /// The topmost graphic that takes touches at `pos`, or null.
    Graphic* WidgetAt(Vector2 pos) const;
    /// The button a touch at `pos` would press (the topmost graphic's button), or null.
    Button* ButtonAt(Vector2 pos) const;
    /// The object at `objectPath`: a path from a root object ("Main/Canvas/MenuHome/Play"), or
    /// else from the first root object that has it below ("Canvas/MenuHome/Play"). Null if none.
    GameObject* FindObject(const std::string& objectPath) const;
    /// The button on the object at `objectPath` (as FindObject), or null.
    Button* FindButton(const std::string& objectPath) const;
    /// Active canvases, back to front.
    std::vector<Canvas*> Canvases() const;

    /// A finger or the mouse went down. True when a widget took it: the pointer then belongs
    /// to that widget until it lifts, and its button (if interactable) gets pointer-down.
    bool PointerDown(int pointerId, Vector2 pos);
    /// A pointer that a widget owns moved; false when no widget owns it.
    bool PointerMove(int pointerId, Vector2 pos);
    /// A pointer lifted: pointer-up, then click when over the same button. False when no
    /// widget owned it.
    bool PointerUp(int pointerId, Vector2 pos);
    /// A pointer was taken away (the window lost it): pointer-up, never a click.
    bool PointerCancel(int pointerId);
    /// Every pointer is taken away (the game lost the focus), as PointerCancel of each.
    void CancelAllPointers();
    bool Owns(int pointerId) const;
    size_t pointerCount() const { return _presses.size(); }

    /// Called by canvases when they are created.
    void AddCanvas(const Canvas& canvas);
    Scene& scene() const { return _scene; }

private:
    struct Press {
        int pointerId = 0;
        Ref<Button> button;
        bool raised = false;  // the button got pointer-down, so it gets pointer-up
    };
    bool Release(int pointerId, const Vector2* liftedAt);

    Scene& _scene;
    float _width = 1242;
    float _height = 2688;
    ScreenInsets _insets;
    mutable std::vector<ObjectId> _canvases;  // pruned of dead canvases while visiting
    std::vector<Press> _presses;
};

}  // namespace mn
