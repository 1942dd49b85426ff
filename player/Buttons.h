#pragma once
#include <string>

#include "core/QLBehaviour.h"
#include "player/ButtonRole.h"

namespace mn {

class Animator;
class Button;

/// Base of the gamepad's touch buttons: a press during play runs Action() and marks the
/// player as holding a button; the lift runs Release(). Outside play a button does nothing.
/// It listens to the Button on its own object.
class BAction : public QLBehaviour {
public:
    virtual void OnPointerDownHandler();
    virtual void OnPointerUpHandler();
    virtual void Action() {}
    virtual void Release() {}
    /// The place of this button on the gamepad, which keys and controller buttons press.
    virtual ButtonRole Role() const { return ButtonRole::None; }

    void OnCreate() override;
    void OnFirstFrame() override;

protected:
    /// The current rig's animation controller, or null.
    Animator* RigAnimator() const;
    void RigTrigger(const std::string& trigger) const;
    void RigBool(const std::string& name, bool value) const;
    bool Playing() const;

private:
    void Hook();
    bool _hooked = false;
};

/// Jump.
class BAction1 : public BAction {
public:
    ButtonRole Role() const override { return ButtonRole::Action1; }
    static constexpr int JUMP_FORCE = 8;
    void Action() override;
};

/// Slash.
class BAction2 : public BAction {
public:
    ButtonRole Role() const override { return ButtonRole::Action2; }
    void Action() override;
};

/// Grow.
class BAction3 : public BAction {
public:
    ButtonRole Role() const override { return ButtonRole::Action3; }
    void Action() override;
};

/// Interact: carry, drop, pull a lever.
class BAction4 : public BAction {
public:
    ButtonRole Role() const override { return ButtonRole::Action4; }
    void Action() override;
};

/// The extra action of the active bonus; needs no controlled enemy.
class BActionExtra : public BAction {
public:
    ButtonRole Role() const override { return ButtonRole::Extra; }
    void Action() override;
};

/// Freezes or unfreezes the controlled enemy.
class BPause : public BAction {
public:
    ButtonRole Role() const override { return ButtonRole::Action4; }
    void Action() override;
};

/// A held arrow: the player's move of the same name at once and then every 0.1 s (the
/// repetition runs on the Player, so a state change cancels it), its stop once on release.
class ArrowButton : public BAction {
public:
    void Action() override;
    void Release() override;

protected:
    /// Player operation repeated while held ("UpArrow"), its call, its stop, and the rig's boolean.
    virtual const char* MoveOperation() const = 0;
    virtual void Move() const = 0;
    virtual void Stop() const = 0;
    virtual const char* RigBoolName() const = 0;
};

class UpArrow : public ArrowButton {
public:
    ButtonRole Role() const override { return ButtonRole::Up; }

protected:
    const char* MoveOperation() const override { return "UpArrow"; }
    void Move() const override;
    void Stop() const override;
    const char* RigBoolName() const override { return "PressUpArrow"; }
};

class DownArrow : public ArrowButton {
public:
    ButtonRole Role() const override { return ButtonRole::Down; }

protected:
    const char* MoveOperation() const override { return "DownArrow"; }
    void Move() const override;
    void Stop() const override;
    const char* RigBoolName() const override { return "PressDownArrow"; }
};

class LeftArrow : public ArrowButton {
public:
    ButtonRole Role() const override { return ButtonRole::Left; }

protected:
    const char* MoveOperation() const override { return "LeftArrow"; }
    void Move() const override;
    void Stop() const override;
    const char* RigBoolName() const override { return "PressLeftArrow"; }
};

class RightArrow : public ArrowButton {
public:
    ButtonRole Role() const override { return ButtonRole::Right; }

protected:
    const char* MoveOperation() const override { return "RightArrow"; }
    void Move() const override;
    void Stop() const override;
    const char* RigBoolName() const override { return "PressRightArrow"; }
};

}  // namespace mn
