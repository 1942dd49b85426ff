/*
 * Connects rig buttons to powers. The base class subscribes once to the button its subclass
 * supplies, and each click then reaches that subclass's Clicked. Repulsion and attraction go
 * through the player's commands, while the spinner keeps its own rate limit and calls the
 * controlled enemy directly.
 */
#include "enemies/PowerActions.h"

#include "enemies/Enemy.h"
#include "platform/animation/Animator.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/time/Time.h"
#include "player/Character.h"
#include "player/Player.h"
#include "player/RigParts.h"

namespace mn {

void PowerAction::OnFirstFrame() {
    if (_subscribed) return;
    CustomButton* b = ListenedButton();
    // _subscribed stays false here, so a later call can still subscribe.
    if (!b) return;
    b->OnClick.AddListener(this, &PowerAction::Clicked);
    _subscribed = true;
}

void PowerAction::RigTrigger(const char* trigger) const {
    Player* p = player();
    // The rig is looked up at each press because it can change; without one the press is not
    // shown, but the caller still goes on to the power.
    Character* rig = p ? p->character() : nullptr;
    if (Animator* a = rig ? rig->animator() : nullptr) a->SetTrigger(trigger);
}

CustomButton* RepulseAction::ListenedButton() const { return button.Get(); }

void RepulseAction::Clicked() {
    RigTrigger("PressAction5");
    if (Player* p = player()) p->ActionPulse();
}

CustomButton* AttractAction::ListenedButton() const { return button.Get(); }

void AttractAction::Clicked() {
    RigTrigger("PressAction6");
    if (Player* p = player()) p->ActionAttraction();
}

CustomButton* SpinnerAction::ListenedButton() const { return _button.Get(); }

void SpinnerAction::Clicked() {
    Player* p = player();
    Enemy* target = p ? p->Target() : nullptr;
    // A press without a controlled enemy leaves the rate timer as it was.
    if (!(Time::time() - _time > _rate) || !target) return;
    // The limit is strict: with _rate 1 and a spin at 10 s, a press at 11 s is refused, while one
    // at 11.5 s passes and becomes the new reference.
    _time = Time::time();
    RigTrigger("PressAction4");
    target->DoSpinner();
}

MN_REGISTER_TYPE(PowerAction) { type.Base<QLBehaviour>(); }
MN_REGISTER_TYPE(RepulseAction) { type.Base<PowerAction>().Field("button", &RepulseAction::button); }
MN_REGISTER_TYPE(AttractAction) { type.Base<PowerAction>().Field("button", &AttractAction::button); }
MN_REGISTER_TYPE(SpinnerAction) {
    type.Base<PowerAction>().Field("_button", &SpinnerAction::_button).Field("_rate", &SpinnerAction::_rate);
}

}  // namespace mn
