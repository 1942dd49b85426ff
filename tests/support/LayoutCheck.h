#pragma once
// What a finger can reach on the screens shown now, and what is wrong with where it sits:
// buttons that leave the usable area (the screen less its insets) or overlap each other.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UISystem.h"

namespace mn::test {

/// Pixels kept free on each side of the screen: a margin, or a phone's unsafe edges (a notch,
/// rounded corners, the home indicator).
struct Insets {
    float left = 0, right = 0, top = 0, bottom = 0;

    static Insets All(float pixels) { return {pixels, pixels, pixels, pixels}; }
    Insets operator+(const Insets& o) const {
        return {left + o.left, right + o.right, top + o.top, bottom + o.bottom};
    }
};

struct Widget {
    std::string path;
    Rect rect;
};

inline std::string PathOf(const GameObject& o) {
    std::string path = o.name;
    for (const Transform* p = o.transform().parent(); p; p = p->parent()) path = p->gameObject().name + "/" + path;
    return path;
}

/// The buttons a touch can reach: every active, interactable button with a graphic of its own,
/// drawn above the topmost graphic that takes touches over the whole screen (a shade under a
/// pause screen, an advertisement or a panel swallows the touches of what lies below it).
inline std::vector<Widget> ReachableButtons(const UISystem& ui) {
    struct Drawn {
        Graphic* graphic;
        Rect rect;
    };
    std::vector<Drawn> drawn;
    ui.ForEachWidget([&](Graphic& g, const Rect& r) { drawn.push_back({&g, r}); });
    const Rect screen{0, 0, ui.screenWidth(), ui.screenHeight()};
    size_t first = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const Rect& r = drawn[i].rect;
        if (drawn[i].graphic->raycastTarget && r.x <= screen.x + 0.5f && r.y <= screen.y + 0.5f &&
            r.x + r.width >= screen.width - 0.5f && r.y + r.height >= screen.height - 0.5f)
            first = i + 1;
    }
    std::vector<Widget> out;
    for (size_t i = first; i < drawn.size(); ++i) {
        Graphic& g = *drawn[i].graphic;
        const Button* b = g.gameObject().GetComponent<Button>();
        if (!b || !b->IsEnabled() || !b->interactable || !g.raycastTarget) continue;
        out.push_back({PathOf(g.gameObject()), drawn[i].rect});
    }
    return out;
}

/// One line per widget that leaves the screen less `insets`, and per pair that overlaps
/// (touching edges is fine).
inline std::vector<std::string> LayoutProblems(const std::vector<Widget>& widgets, float screenWidth,
                                               float screenHeight, Insets insets = {}) {
    std::vector<std::string> problems;
    const float left = insets.left, bottom = insets.bottom;
    const float right = screenWidth - insets.right, top = screenHeight - insets.top;
    const auto describe = [](const Rect& r) {
        return "[" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + " .. " +
               std::to_string(int(r.x + r.width)) + ", " + std::to_string(int(r.y + r.height)) + "]";
    };
    constexpr float SLACK = 0.5f;  // rounding of the layout
    for (const Widget& w : widgets) {
        const Rect& r = w.rect;
        if (r.x < left - SLACK || r.y < bottom - SLACK || r.x + r.width > right + SLACK ||
            r.y + r.height > top + SLACK)
            problems.push_back(w.path + " " + describe(r) + " leaves the usable area " +
                               describe({left, bottom, right - left, top - bottom}));
    }
    for (size_t i = 0; i < widgets.size(); ++i)
        for (size_t j = i + 1; j < widgets.size(); ++j) {
            const Rect &a = widgets[i].rect, &b = widgets[j].rect;
            const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
            const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
            if (w > SLACK && h > SLACK)
                problems.push_back(widgets[i].path + " " + describe(a) + " overlaps " + widgets[j].path + " " +
                                   describe(b));
        }
    return problems;
}

}  // namespace mn::test
