/*
 * Lets an enemy pick an object up and put it down again, with _carried as the state and _enemy as
 * the carrier. OnInteract flips the state and runs Carry or Drop, which switch physics, hint and
 * the carrier's animation together. While the object is held, OnAfterUpdate moves it along with
 * the carrier, or drops it if the carrier is gone.
 */
#include "player/Carriable.h"

#include "enemies/Enemy.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "player/InteractionUI.h"

namespace mn {

Enemy* Carriable::carrier() const { return _enemy.Get(); }

void Carriable::OnCreate() {
    QLBehaviour::OnCreate();
    _rb = gameObject().GetComponent<Rigidbody>();
    _collider = gameObject().GetComponent<Collider>();
}

bool Carriable::AllowedAction(PlayerActions action) {
    return HasAny(action, PlayerActions::Move | PlayerActions::Jump | PlayerActions::Interact);
}

void Carriable::OnSelect() {
    if (InteractionUI* ui = _interactionUI.Get()) ui->Activate();
}

void Carriable::OnDeselect() {
    if (InteractionUI* ui = _interactionUI.Get()) ui->Deactivate();
}

void Carriable::OnInteract(Enemy* interactor) {
    const bool wasCarried = _carried;
    _carried = !_carried;
    if (wasCarried) {
        Drop();
    } else {
        // Stored before Carry, which sets the animation flag through it. With a null interactor
        // the object counts as carried only until the next OnAfterUpdate, which drops it.
        _enemy = interactor;
        Carry();
    }
}

static void SetCarryBool(Enemy* enemy, bool value) {
    if (!enemy) return;
    if (Animator* a = enemy->animator()) a->SetBool("Carry", value);
}

void Carriable::Carry() {
    // Kinematic, so that physics does not pull the object away from the pose set in OnAfterUpdate.
    if (Rigidbody* rb = _rb.Get()) rb->SetKinematic(true);
    if (Collider* c = _collider.Get()) c->SetEnabled(false);
    if (InteractionUI* ui = _interactionUI.Get()) ui->Deactivate();
    SetCarryBool(_enemy.Get(), true);
}

void Carriable::Drop() {
    if (Rigidbody* rb = _rb.Get()) rb->SetKinematic(false);
    if (Collider* c = _collider.Get()) c->SetEnabled(true);
    if (InteractionUI* ui = _interactionUI.Get()) ui->Activate();
    SetCarryBool(_enemy.Get(), false);
    // Forgotten last, because the line above still needs the carrier to end its carry animation.
    _enemy.Reset();
}

void Carriable::OnAfterUpdate() {
    if (!_carried) return;
    Enemy* enemy = _enemy.Get();
    if (!enemy || enemy->IsDestroyRequested()) {
        // The carrier is gone: let the object fall instead of hanging in the air, out of
        // every search (its collider is off while carried).
        _carried = false;
        Drop();
        return;
    }
    // Without a carry place the object stays where it is but still counts as carried.
    if (Transform* place = enemy->carryPlace.Get())
        transform().SetPositionAndRotation(place->position(), place->rotation());
}

MN_REGISTER_TYPE(Carriable) { type.Base<QLBehaviour>().Field("_interactionUI", &Carriable::_interactionUI); }

}  // namespace mn
