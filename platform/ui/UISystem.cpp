#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"

namespace mn {

namespace {

/// Sibling indices from the scene root down: comparing two of these compares scene order.
std::vector<size_t> HierarchyKey(const GameObject& object) {
    std::vector<size_t> key;
    for (const GameObject* o = &object; o; o = o->parent()) key.push_back(o->transform().GetSiblingIndex());
    std::reverse(key.begin(), key.end());
    return key;
}

/// True when `r` covers all of `area` (to half a pixel).
bool Covers(const Rect& r, const Rect& area) {
    return r.xMin() <= area.xMin() + 0.5f && r.yMin() <= area.yMin() + 0.5f && r.xMax() >= area.xMax() - 0.5f &&
           r.yMax() >= area.yMax() - 0.5f;
}

/// `whole` is the whole screen: an image that covers all of the safe area (a backdrop, the
/// shade under a panel) covers the whole screen instead, so it hides, and takes the touches of,
/// what lies below it under the notch too.
void VisitTree(const GameObject& object, const UILayout& layout, const Rect& whole,
               const std::function<void(Graphic&, const Rect&)>& visit) {
    if (!object.IsDestroyRequested()) {
        bool any = false;
        Rect screen;
        for (Graphic* g : object.GetComponents<Graphic>()) {
            if (!g->IsEnabled()) continue;
            if (!any) screen = layout.ScreenRect();
            any = true;
            const bool backdrop = g == object.GetComponent<Image>() && Covers(screen, layout.bounds) &&
                                  !Covers(screen, whole);
            visit(*g, backdrop ? whole : screen);
        }
    }
    for (const auto& child : object.children()) {
        // A canvas below a canvas is a screen of its own, visited in its own turn.
        if (!child->activeSelf() || child->GetComponent<Canvas>()) continue;
        VisitTree(*child, ChildLayout(layout, *child), whole, visit);
    }
}

}  // namespace

UISystem::UISystem(Scene& scene) : _scene(scene) {}

void UISystem::SetScreenSize(float width, float height) {
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        Log::Warning("UISystem: screen size " + std::to_string(width) + " x " + std::to_string(height) +
                     " refused; keeping " + std::to_string(_width) + " x " + std::to_string(_height));
        return;
    }
    _width = width;
    _height = height;
}

Rect UISystem::SafeRect() const {
    const auto margin = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
    float left = margin(_insets.left), right = margin(_insets.right);
    float top = margin(_insets.top), bottom = margin(_insets.bottom);
    // Margins that leave too little of the screen shrink together, keeping their proportions.
    const float maxShare = 0.9f;
    if (left + right > _width * maxShare) {
        const float k = _width * maxShare / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > _height * maxShare) {
        const float k = _height * maxShare / (top + bottom);
        top *= k;
        bottom *= k;
    }
    return {left, bottom, _width - left - right, _height - top - bottom};
}

void UISystem::AddCanvas(const Canvas& canvas) {
    const ObjectId id = canvas.Id();
    if (std::find(_canvases.begin(), _canvases.end(), id) == _canvases.end()) _canvases.push_back(id);
}

std::vector<Canvas*> UISystem::Canvases() const {
    struct Entry {
        Canvas* canvas;
        std::vector<size_t> key;
    };
    std::vector<Entry> live;
    for (ObjectId id : _canvases) {
        auto* c = static_cast<Canvas*>(Object::Find(id));
        if (!c || !c->IsActiveAndEnabled() || c->IsDestroyRequested()) continue;
        live.push_back({c, HierarchyKey(c->gameObject())});
    }
    std::stable_sort(live.begin(), live.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
        return a.key < b.key;
    });
    std::vector<Canvas*> out;
    out.reserve(live.size());
    for (auto& e : live) out.push_back(e.canvas);
    return out;
}

void UISystem::ForEachWidget(const std::function<void(Graphic&, const Rect&)>& visit) const {
    // Canvases register when created; forget the ones that are gone.
    std::erase_if(_canvases, [](ObjectId id) { return Object::Find(id) == nullptr; });
    for (Canvas* canvas : Canvases())
        VisitTree(canvas->gameObject(), CanvasLayout(*canvas, SafeRect()), Rect{0, 0, _width, _height}, visit);
}

Graphic* UISystem::WidgetAt(Vector2 pos) const {
    Graphic* top = nullptr;
    ForEachWidget([&](Graphic& g, const Rect& r) {
        if (g.raycastTarget && r.Contains(pos)) top = &g;
    });
    return top;
}

Button* UISystem::ButtonAt(Vector2 pos) const {
    Graphic* g = WidgetAt(pos);
    return g ? g->gameObject().GetComponentInParent<Button>() : nullptr;
}

GameObject* UISystem::FindObject(const std::string& objectPath) const {
    if (GameObject* o = _scene.Find(objectPath)) return o;
    // Screens usually sit under the scene's root object, which input files need not name.
    for (const auto& root : _scene.roots())
        if (GameObject* o = root->FindChild(objectPath)) return o;
    return nullptr;
}

Button* UISystem::FindButton(const std::string& objectPath) const {
    GameObject* o = FindObject(objectPath);
    return o ? o->GetComponent<Button>() : nullptr;
}

bool UISystem::Owns(int pointerId) const {
    return std::any_of(_presses.begin(), _presses.end(), [&](const Press& p) { return p.pointerId == pointerId; });
}

bool UISystem::PointerDown(int pointerId, Vector2 pos) {
    // A second "down" for a pointer we hold means its lift was lost: end the old press first.
    if (Owns(pointerId)) PointerCancel(pointerId);
    Graphic* widget = WidgetAt(pos);
    if (!widget) return false;

    Press press;
    press.pointerId = pointerId;
    Button* button = widget->gameObject().GetComponentInParent<Button>();
    if (button && button->interactable && button->IsActiveAndEnabled()) {
        press.button = button;
        press.raised = true;
        ++button->_pressCount;
    }
    _presses.push_back(press);
    if (press.raised) button->OnPointerDown.Invoke();
    return true;
}

bool UISystem::PointerMove(int pointerId, Vector2 /*pos*/) { return Owns(pointerId); }

bool UISystem::PointerUp(int pointerId, Vector2 pos) { return Release(pointerId, &pos); }

bool UISystem::PointerCancel(int pointerId) { return Release(pointerId, nullptr); }

void UISystem::CancelAllPointers() {
    // A button's listener may press again; what was down when this began is what lifts.
    std::vector<int> ids;
    for (const Press& p : _presses) ids.push_back(p.pointerId);
    for (int id : ids) Release(id, nullptr);
}

bool UISystem::Release(int pointerId, const Vector2* liftedAt) {
    auto it = std::find_if(_presses.begin(), _presses.end(), [&](const Press& p) { return p.pointerId == pointerId; });
    if (it == _presses.end()) return false;
    const Press press = *it;
    _presses.erase(it);
    if (!press.raised) return true;

    Button* button = press.button.Get();
    if (!button) return true;  // destroyed while held
    if (button->_pressCount > 0) --button->_pressCount;
    button->OnPointerUp.Invoke();

    // The pointer-up listeners may have switched or destroyed the button: look again.
    button = press.button.Get();
    if (!liftedAt || !button || !button->interactable || !button->IsActiveAndEnabled() ||
        button->IsDestroyRequested())
        return true;
    if (ButtonAt(*liftedAt) == button) button->onClick.Invoke();
    return true;
}

}  // namespace mn
