/*
 * Passes presses of the on-screen gamepad buttons to the Player and plays the matching animation
 * on the current rig. A pointer event from the Button widget reaches the BAction handlers, which
 * check the game state and call the virtual Action or Release. The action buttons make one Player
 * call per press, while the arrows also start a repetition that Release has to end. Player, rig
 * and animator are looked up at each use, so a change of rig needs no new hookup.
 */
#include "player/Buttons.h"

#include "core/Game.h"
#include "platform/animation/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "player/Character.h"
#include "player/Player.h"

namespace mn {

// ---- base --------------------------------------------------------------------------------

void BAction::OnCreate() {
    QLBehaviour::OnCreate();
    Hook();
}

void BAction::OnFirstFrame() { Hook(); }

void BAction::Hook() {
    // Hook runs from both OnCreate and OnFirstFrame; a second pair of listeners would run Action
    // twice for each press.
    if (_hooked) return;
    Button* button = gameObject().GetComponent<Button>();
    if (!button) return;  // the widget may be added after this component: tried again later
    button->OnPointerDown.AddListener(this, &BAction::OnPointerDownHandler);
    button->OnPointerUp.AddListener(this, &BAction::OnPointerUpHandler);
    _hooked = true;
}

bool BAction::Playing() const {
    Game* g = game();
    return g && g->state() == Game::States::Playing;
}

void BAction::OnPointerDownHandler() {
    if (!Playing()) return;
    Action();
    if (Player* p = player()) p->SetUsingButton(true);
}

void BAction::OnPointerUpHandler() {
    // A lift outside play runs neither Release nor the change of the player's flag.
    if (!Playing()) return;
    Release();
    if (Player* p = player()) p->SetUsingButton(false);
}

// Any missing link, be it player, rig or animator, gives null, and RigTrigger and RigBool then do
// nothing.
Animator* BAction::RigAnimator() const {
    Player* p = player();
    Character* rig = p ? p->character() : nullptr;
    return rig ? rig->animator() : nullptr;
}

void BAction::RigTrigger(const std::string& trigger) const {
    if (Animator* a = RigAnimator()) a->SetTrigger(trigger);
}

void BAction::RigBool(const std::string& name, bool value) const {
    if (Animator* a = RigAnimator()) a->SetBool(name, value);
}

// ---- action buttons ----------------------------------------------------------------------

void BAction1::Action() {
    if (Player* p = player()) p->ActionB1(JUMP_FORCE);
    RigTrigger("PressAction1");
}

void BAction2::Action() {
    if (Player* p = player()) p->ActionB2();
    RigTrigger("PressAction2");
}

void BAction3::Action() {
    if (Player* p = player()) p->ActionB3();
    RigTrigger("PressAction3");
}

void BAction4::Action() {
    if (Player* p = player()) p->ActionB4();
    RigTrigger("PressAction4");
}

void BActionExtra::Action() {
    if (Player* p = player()) p->ActionExtra();
    RigTrigger("PressActionExtra");
}

void BPause::Action() {
    if (Player* p = player()) p->ActionPause();
    // This button has the same role as BAction4, Action4, and so shares its press animation.
    RigTrigger("PressAction4");
}

// ---- arrows ------------------------------------------------------------------------------

void ArrowButton::Action() {
    if (Player* p = player()) {
        // One repetition per arrow, even if a second finger presses it again.
        p->CancelInvoke(MoveOperation());
        // The first move is made directly because the repetition waits one interval before its own
        // first call. An arrow held for 0.35 s at a 0.1 s interval moves at about 0, 0.1, 0.2 and
        // 0.3 s.
        Move();
        p->InvokeRepeating(MoveOperation(), Player::ARROW_REPEAT, Player::ARROW_REPEAT);
    }
    RigBool(RigBoolName(), true);
}

void ArrowButton::Release() {
    // The repetition ends before Stop, so no further repeat can set the player moving again after
    // it.
    if (Player* p = player()) p->CancelInvoke(MoveOperation());
    Stop();
    RigBool(RigBoolName(), false);
}

// The Move of each arrow must call the same Player operation that its MoveOperation names, since
// the first move goes through Move and the repeats go by name. Stop is its counterpart on release.
void UpArrow::Move() const {
    if (Player* p = player()) p->UpArrow();
}
void UpArrow::Stop() const {
    if (Player* p = player()) p->StopUpArrow();
}
void DownArrow::Move() const {
    if (Player* p = player()) p->DownArrow();
}
void DownArrow::Stop() const {
    if (Player* p = player()) p->StopDownArrow();
}
void LeftArrow::Move() const {
    if (Player* p = player()) p->LeftArrow();
}
void LeftArrow::Stop() const {
    if (Player* p = player()) p->StopLeftArrow();
}
void RightArrow::Move() const {
    if (Player* p = player()) p->RightArrow();
}
void RightArrow::Stop() const {
    if (Player* p = player()) p->StopRightArrow();
}

MN_REGISTER_TYPE(BAction) {
    // Both pointers are to virtual methods, so a call by name reaches the override of the actual
    // button, and the types below need to register only their base.
    type.Base<QLBehaviour>()
        .Operation("Action", &BAction::Action)
        .Operation("Release", &BAction::Release);
}
MN_REGISTER_TYPE(BAction1) { type.Base<BAction>(); }
MN_REGISTER_TYPE(BAction2) { type.Base<BAction>(); }
MN_REGISTER_TYPE(BAction3) { type.Base<BAction>(); }
MN_REGISTER_TYPE(BAction4) { type.Base<BAction>(); }
MN_REGISTER_TYPE(BActionExtra) { type.Base<BAction>(); }
MN_REGISTER_TYPE(BPause) { type.Base<BAction>(); }
MN_REGISTER_TYPE(ArrowButton) { type.Base<BAction>(); }
MN_REGISTER_TYPE(UpArrow) { type.Base<ArrowButton>(); }
MN_REGISTER_TYPE(DownArrow) { type.Base<ArrowButton>(); }
MN_REGISTER_TYPE(LeftArrow) { type.Base<ArrowButton>(); }
MN_REGISTER_TYPE(RightArrow) { type.Base<ArrowButton>(); }

}  // namespace mn
