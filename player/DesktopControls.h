#pragma once
#include <array>
#include <map>

#include "core/QLBehaviour.h"
#include "platform/input/Controller.h"
#include "platform/math/Vector2.h"
#include "player/ButtonRole.h"

namespace mn {

class Button;
class InputSystem;

/// Keyboard and game-controller play. A bound key or controller button presses the current
/// gamepad's on-screen button of its place exactly as a finger would, at the button's centre
/// and in the same input moment, so the play gate, the Player's command and its event, the
/// arrows' repetition and the model's animation are the touch ones; its release lifts the
/// finger. The left stick and the D-pad walk, the right stick aims the laser as a drag does.
/// Once a key or the controller is in use, each on-screen button shows what presses it.
///
/// Keys: W A S D or the arrow keys walk; Space jump (first action), Q E R F G the second to
/// sixth action, digits 1 to 6 the same; C the extra action. V, B, N, K and X stay the
/// development keys'. Controller: A B X Y the first four actions, LB and RB the fifth and
/// sixth, the right trigger the extra action, Start pauses and resumes.
class DesktopControls : public QLBehaviour {
public:
    /// Which input the on-screen hints describe: none (touch play), keys or the controller.
    enum class Device { None, Keyboard, Controller };

    /// The right stick at full tilt moves the aim by this many screen heights a second.
    static constexpr float AIM_SPEED = 0.35f;
    /// Stick travel (0..1) below which a stick counts as centred.
    static constexpr float STICK_DEAD = 0.25f;
    /// Stick travel (and trigger pull) that presses an arrow (the extra action), and the
    /// travel below which it lifts again.
    static constexpr float STICK_PRESS = 0.5f, STICK_LIFT = 0.35f;
    /// Pointer numbers of the pretend fingers: far above real fingers and scripted presses.
    static constexpr int KEY_POINTER = 900000, PAD_POINTER = 910000, AIM_POINTER = 920000;

    void OnCreate() override;
    void OnUpdate() override;

    /// What the hints show now.
    Device device() const { return _device; }
    /// The hint of `role` for `device` ("SPACE", "A", "LS"); empty when nothing presses it.
    static const char* HintText(ButtonRole role, Device device);
    /// The active on-screen button at `role`, or null (the current rig's first).
    Button* FindButton(ButtonRole role) const;

private:
    void Handle(InputSystem& input, float dt);
    void Press(InputSystem& input, int pointer, ButtonRole role);
    void Lift(InputSystem& input, int pointer);
    void Aim(InputSystem& input, const Controller& pad, float dt);
    void ShowHints();

    Device _device = Device::None;
    Device _hintsShown = Device::None;
    int _hintRefresh = 0;
    /// Pretend fingers down, with where they went down.
    std::map<int, Vector2> _down;
    /// Stick directions and the trigger held as buttons (hysteresis).
    std::array<bool, 8> _analogHeld{};
    bool _aiming = false;
    Vector2 _aimAt;
};

}  // namespace mn
