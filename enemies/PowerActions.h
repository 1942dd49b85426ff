#pragma once
// Gamepad buttons wired straight to powers: each listens to a CustomButton of the rig.
#include "core/QLBehaviour.h"
#include "platform/scene/Ref.h"

namespace mn {

class CustomButton;

/// Base of the power buttons: subscribes Clicked() to the button's OnClick on the first frame.
class PowerAction : public QLBehaviour {
public:
    void OnFirstFrame() override;

protected:
    virtual CustomButton* ListenedButton() const = 0;
    virtual void Clicked() = 0;
    /// Sets a trigger on the current rig's animation controller (the model's button goes down).
    void RigTrigger(const char* trigger) const;

private:
    bool _subscribed = false;
};

/// The pulse button: the rig shows "PressAction5", then the player's pulse command.
class RepulseAction : public PowerAction {
public:
    Ref<CustomButton> button;

protected:
    CustomButton* ListenedButton() const override;
    void Clicked() override;
};

/// The attraction button: the rig shows "PressAction6", then the player's attraction command.
class AttractAction : public PowerAction {
public:
    Ref<CustomButton> button;

protected:
    CustomButton* ListenedButton() const override;
    void Clicked() override;
};

/// The spinner button: spins the controlled enemy at most once per `_rate` seconds of game
/// time. It does not ask the enemy whether the action is allowed.
class SpinnerAction : public PowerAction {
public:
    Ref<CustomButton> _button;
    /// Least seconds between two spins.
    float _rate = 1;

    /// Game time of the last spin (0 before any, so the first press needs more than `_rate`
    /// seconds of play).
    float lastSpinTime() const { return _time; }

protected:
    CustomButton* ListenedButton() const override;
    void Clicked() override;

private:
    float _time = 0;
};

}  // namespace mn
