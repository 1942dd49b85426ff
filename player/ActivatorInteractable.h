#pragma once
#include "core/QLBehaviour.h"
#include "platform/scene/Event.h"
#include "player/IInteractable.h"

namespace mn {

class Animator;
class Enemy;
class InteractionUI;

/// A lever or similar device. A one-use device works once and then leaves the interactable
/// layer; a two-way device (with onSwitch wired) alternates between onUse and onSwitch,
/// starting with onUse. The events are raised by OnUse, at the key frame of the device's own
/// "Use" animation.
class ActivatorInteractable : public QLBehaviour, public IInteractable {
public:
    /// The hint over the device.
    Ref<InteractionUI> _ui;
    bool isOneUse = false;
    SceneEvent<> onUse;
    SceneEvent<> onSwitch;

    InteractableTypes Type() override { return InteractableTypes::Basic; }
    bool AllowedAction(PlayerActions action) override;
    void OnInteract(Enemy* interactor) override;
    void OnSelect() override;
    void OnDeselect() override;

    /// Raises onUse when the device is in its used position, otherwise onSwitch.
    void OnUse();
    bool used() const { return _used; }

    void OnCreate() override;

private:
    Ref<Animator> _animator;
    bool _used = false;
};

}  // namespace mn
