/*
 * Turns the changes queued since the last frame into held buttons, one-frame edges and axis
 * values. BeginFrame applies connections first, then buttons, then axes, whatever order they were
 * queued in across the three queues. A press queued before a disconnect in the same frame
 * therefore still ends up held.
 */
#include "platform/input/Controller.h"

#include <algorithm>
#include <cmath>

namespace mn {

void Controller::BeginFrame() {
    _down.reset();
    _up.reset();
    // Must be read before the queues are emptied below. A queued value equal to the current one
    // still counts.
    _changed = !_buttons.empty() || !_axes.empty() || !_connection.empty();
    for (bool c : _connection) {
        _connected = c;
        if (c) continue;
        // Taken away: what it held lifts, so nothing stays pressed.
        for (size_t i = 0; i < BUTTONS; ++i)
            if (_held[i]) Apply(ControllerButton(i), false);
        _axis.fill(0);
    }
    _connection.clear();
    for (auto [b, down] : _buttons)
        if (b < ControllerButton::Count) Apply(b, down);
    _buttons.clear();
    for (auto [a, v] : _axes) {
        if (a >= ControllerAxis::Count) continue;
        const bool trigger = a == ControllerAxis::LeftTrigger || a == ControllerAxis::RightTrigger;
        // NaN and infinity become 0. A trigger at -0.2 becomes 0, a stick at -1.5 becomes -1.
        _axis[size_t(a)] = std::isfinite(v) ? std::clamp(v, trigger ? 0.0f : -1.0f, 1.0f) : 0.0f;
    }
    _axes.clear();
}

// Edges are set only when the held state flips, so a repeated press adds none. Press and lift
// within one frame leave both edges set and the button not held.
void Controller::Apply(ControllerButton b, bool down) {
    const size_t i = Index(b);
    if (down) {
        if (!_held[i]) _down[i] = true;
        _held[i] = true;
    } else {
        if (_held[i]) _up[i] = true;
        _held[i] = false;
    }
}

const char* Controller::ButtonName(ControllerButton b) {
    switch (b) {
        case ControllerButton::A: return "A";
        case ControllerButton::B: return "B";
        case ControllerButton::X: return "X";
        case ControllerButton::Y: return "Y";
        case ControllerButton::Back: return "BACK";
        case ControllerButton::Guide: return "GUIDE";
        case ControllerButton::Start: return "START";
        case ControllerButton::LeftStick: return "LS";
        case ControllerButton::RightStick: return "RS";
        case ControllerButton::LeftShoulder: return "LB";
        case ControllerButton::RightShoulder: return "RB";
        case ControllerButton::DpadUp: return "UP";
        case ControllerButton::DpadDown: return "DOWN";
        case ControllerButton::DpadLeft: return "LEFT";
        case ControllerButton::DpadRight: return "RIGHT";
        case ControllerButton::Count: break;
    }
    return "?";
}

}  // namespace mn
