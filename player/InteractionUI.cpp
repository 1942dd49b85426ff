/*
 * Plays a hint's start and stop animations through triggers and keeps its look-at constraint aimed
 * at the player's current rig. FaceRig sets the source on the first frame, and OnUpdate calls it
 * again once that source has died.
 */
#include "player/InteractionUI.h"

#include "platform/animation/Animator.h"
#include "platform/animation/LookAtConstraint.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "player/Character.h"
#include "player/Player.h"

namespace mn {

void InteractionUI::OnCreate() {
    QLBehaviour::OnCreate();
    _animator = gameObject().GetComponent<Animator>();
}

void InteractionUI::OnFirstFrame() { FaceRig(); }

void InteractionUI::OnUpdate() {
    // A gamepad switch replaces the rig the hint was facing.
    LookAtConstraint* look = gameObject().GetComponent<LookAtConstraint>();
    if (look && look->sourceCount() > 0 && !look->GetSource(0).transform.Alive()) FaceRig();
}

void InteractionUI::FaceRig() {
    LookAtConstraint* look = gameObject().GetComponent<LookAtConstraint>();
    Player* p = player();
    Character* rig = p ? p->character() : nullptr;
    // Without a constraint, a player or a rig, the present source stays as it is.
    if (!look || !rig) return;
    ConstraintSource source;
    source.transform = &rig->transform();
    source.weight = 1;
    // Slot 0 is reused once it exists, so a change of rig replaces the dead source instead of
    // adding another beside it.
    if (look->sourceCount() == 0) look->AddSource(source);
    else look->SetSource(0, source);
}

void InteractionUI::Activate() {
    if (Animator* a = _animator.Get()) a->SetTrigger("Start");
}

void InteractionUI::Deactivate() {
    if (Animator* a = _animator.Get()) a->SetTrigger("Stop");
}

MN_REGISTER_TYPE(InteractionUI) {
    type.Base<QLBehaviour>()
        .Operation("Activate", &InteractionUI::Activate)
        .Operation("Deactivate", &InteractionUI::Deactivate);
}

}  // namespace mn
