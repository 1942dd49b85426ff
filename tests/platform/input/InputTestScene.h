#pragma once
// A scene with the input system on a 540 x 1170 screen, and a recorder of the pan gesture.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/InputSystem.h"
#include "tests/platform/ui/UITestScene.h"

namespace mn::test {

/// What the pan gesture reported: "b", "m" and "e" in order, and the moves.
struct PanLog {
    std::string order;
    std::vector<Vector2> moves;

    void Watch(PanGestureRecognizer& pan) {
        pan.OnPanBegin.AddListener([this] { order += "b"; });
        pan.OnPan.AddListener([this](Vector2 d) {
            order += "m";
            moves.push_back(d);
        });
        pan.OnPanEnd.AddListener([this] { order += "e"; });
    }
    Vector2 Sum() const {
        Vector2 s;
        for (Vector2 d : moves) s += d;
        return s;
    }
};

class InputFixture : public ::testing::Test {
protected:
    InputFixture() {
        input.SetScreenSize(540, 1170);
        pan.Watch(input.pan());
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) scene.RunFrame(1.0f / 60);
    }
    void Touch(int id, TouchPhase phase, Vector2 at) { input.QueueTouch({id, phase, at}); }

    Scene scene;
    InputSystem& input = scene.Service<InputSystem>();
    PanLog pan;
};

}  // namespace mn::test
