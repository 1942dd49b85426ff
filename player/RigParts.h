#pragma once
#include "core/Game.h"
#include "core/QLBehaviour.h"
#include "platform/scene/Event.h"

namespace mn {

class LookAtConstraint;

/// A touch button whose press during play raises OnClick; the power actions listen to it.
class CustomButton : public QLBehaviour {
public:
    Event<> OnClick;

    void OnPointerDownHandler();
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void Hook();
    bool _hooked = false;
};

/// The click of the gamepad model's buttons, called by the rig's clips as a button goes down.
class CharacterSound : public QLBehaviour {
public:
    void SoundPushButton();
};

/// A call-to-action hint of the rig: its first child shows while the view is locked on a
/// controlled enemy. The hint goes away at the first state change away from play.
class CTA : public QLBehaviour {
public:
    /// Moves the hint under the current rig when it is created.
    bool isInCharacter = false;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    void OnGameState(Game::States state);
    LookAtConstraint* RigConstraint() const;

    Ref<LookAtConstraint> _lookAtConstraint;
};

}  // namespace mn
