#pragma once
#include <array>
#include <bitset>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/Vector2.h"

namespace mn {

/// Buttons of a game controller, named by where they sit (the bottom face button is A).
enum class ControllerButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

/// Axes: sticks from -1 to 1 with y up (pushed forward is positive), triggers from 0 to 1.
enum class ControllerAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

/// The game controller of the frame (the first one connected, or all of them as one). Like the
/// keyboard, changes are queued and take effect together at the start of the next input moment.
class Controller {
public:
    void QueueButton(ControllerButton button, bool down) { _buttons.emplace_back(button, down); }
    void QueueAxis(ControllerAxis axis, float value) { _axes.emplace_back(axis, value); }
    /// A controller was plugged in (true) or the last one taken away (false: every button
    /// lifts and the sticks centre).
    void QueueConnected(bool connected) { _connection.push_back(connected); }
    /// Applies the queued changes; `ButtonDown`/`ButtonUp` then tell what changed in this frame.
    void BeginFrame();

    bool connected() const { return _connected; }
    bool ButtonDown(ControllerButton b) const { return _down[Index(b)]; }
    bool ButtonUp(ControllerButton b) const { return _up[Index(b)]; }
    bool ButtonHeld(ControllerButton b) const { return _held[Index(b)]; }
    float Axis(ControllerAxis a) const { return _axis[size_t(a)]; }
    Vector2 LeftStick() const { return {Axis(ControllerAxis::LeftX), Axis(ControllerAxis::LeftY)}; }
    Vector2 RightStick() const { return {Axis(ControllerAxis::RightX), Axis(ControllerAxis::RightY)}; }
    /// Something changed in this frame (a button, an axis or the connection).
    bool changed() const { return _changed; }

    /// Short name for on-screen hints: "A", "LB", "RT", "START".
    static const char* ButtonName(ControllerButton b);

private:
    static size_t Index(ControllerButton b) { return size_t(b); }
    void Apply(ControllerButton b, bool down);

    static constexpr size_t BUTTONS = size_t(ControllerButton::Count);
    std::bitset<BUTTONS> _held, _down, _up;
    std::array<float, size_t(ControllerAxis::Count)> _axis{};
    bool _connected = false, _changed = false;
    std::vector<std::pair<ControllerButton, bool>> _buttons;
    std::vector<std::pair<ControllerAxis, float>> _axes;
    std::vector<bool> _connection;
};

}  // namespace mn
