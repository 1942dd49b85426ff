/*
 * Drives a device that an enemy operates: OnInteract moves it to its next position and OnUse
 * raises the event for that position. The two are separate steps, joined by _used, because an
 * animation may run between them. The hint is shown and hidden by selection.
 */
#include "player/ActivatorInteractable.h"

#include "enemies/Enemy.h"
#include "platform/animation/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/TypeRegistry.h"
#include "player/InteractionUI.h"

namespace mn {

void ActivatorInteractable::OnCreate() {
    QLBehaviour::OnCreate();
    const int layer = Layers::FromName("Interactable");
    // A negative index means there is no such layer; the object then keeps its own.
    if (layer >= 0) gameObject().layer = layer;
    _animator = gameObject().GetComponent<Animator>();
}

bool ActivatorInteractable::AllowedAction(PlayerActions action) {
    return HasAny(action, PlayerActions::Move | PlayerActions::Jump | PlayerActions::Scale | PlayerActions::Attack |
                              PlayerActions::Interact);
}

void ActivatorInteractable::OnSelect() {
    if (isOneUse && _used) return;
    if (InteractionUI* ui = _ui.Get()) ui->Activate();
}

void ActivatorInteractable::OnDeselect() {
    // Not tied to _used, so a hint still showing is hidden even on a spent device.
    if (InteractionUI* ui = _ui.Get()) ui->Deactivate();
}

void ActivatorInteractable::OnInteract(Enemy* interactor) {
    if (isOneUse && _used) return;
    if (interactor)
        if (Animator* a = interactor->animator()) a->SetTrigger("Interact");
    if (isOneUse) {
        if (InteractionUI* ui = _ui.Get()) ui->Deactivate();
        gameObject().layer = 0;  // "Default": later searches no longer find it
    }
    const bool twoWay = !onSwitch.persistentCalls.empty() || onSwitch.ListenerCount() > 0;
    // Changed before OnUse, which reads the new position. With onSwitch wired, _used goes true,
    // false, true and the events run onUse, onSwitch, onUse; without it _used stays true and every
    // interaction raises onUse.
    _used = twoWay ? !_used : true;
    Animator* own = _animator.Get();
    if (own && own->HasParameter("Use")) own->SetTrigger("Use");
    else OnUse();  // no animation to carry the key frame: the device acts at once
}

void ActivatorInteractable::OnUse() {
    if (_used) onUse.Invoke();
    else onSwitch.Invoke();
}

MN_REGISTER_TYPE(ActivatorInteractable) {
    type.Base<QLBehaviour>()
        .Field("_ui", &ActivatorInteractable::_ui)
        .Field("isOneUse", &ActivatorInteractable::isOneUse)
        .Field("onUse", &ActivatorInteractable::onUse)
        .Field("onSwitch", &ActivatorInteractable::onSwitch)
        .Operation("OnUse", &ActivatorInteractable::OnUse);
}

}  // namespace mn
