#pragma once
// Builds screens in code for the interface and input tests.
#include <string>

#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace mn::test {

/// Counts what a button raised, and in which order.
struct ButtonLog {
    int down = 0, up = 0, click = 0;
    std::string order;

    void Watch(Button& b) {
        b.OnPointerDown.AddListener([this] { ++down; order += "d"; });
        b.OnPointerUp.AddListener([this] { ++up; order += "u"; });
        b.onClick.AddListener([this] { ++click; order += "c"; });
    }
};

inline GameObject* MakeCanvas(Scene& scene, const std::string& name, int sortOrder = 0,
                              GameObject* parent = nullptr) {
    GameObject* o = scene.CreateObject(name, parent);
    o->AddComponent<Canvas>()->sortOrder = sortOrder;
    return o;
}

/// A box of `size` reference pixels centred at `center` (reference pixels from the parent's
/// bottom-left corner), with an image.
inline GameObject* MakeBox(Scene& scene, GameObject* parent, const std::string& name, Vector2 center,
                           Vector2 size) {
    GameObject* o = scene.CreateObject(name, parent);
    auto* r = o->AddComponent<UIRect>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->anchoredPosition = center;
    r->sizeDelta = size;
    o->AddComponent<Image>();
    return o;
}

inline Button* MakeButton(Scene& scene, GameObject* parent, const std::string& name, Vector2 center,
                          Vector2 size = {200, 200}) {
    return MakeBox(scene, parent, name, center, size)->AddComponent<Button>();
}

}  // namespace mn::test
