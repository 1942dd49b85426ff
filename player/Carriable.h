#pragma once
#include "core/QLBehaviour.h"
#include "player/IInteractable.h"

namespace mn {

class Collider;
class Enemy;
class InteractionUI;
class Rigidbody;

/// An object a controlled enemy can pick up: held at the enemy's carry place until the next
/// interact command drops it. While held, the enemy may move, jump and interact only.
class Carriable : public QLBehaviour, public IInteractable {
public:
    /// The hint over the object.
    Ref<InteractionUI> _interactionUI;

    InteractableTypes Type() override { return InteractableTypes::Switch; }
    bool AllowedAction(PlayerActions action) override;
    void OnInteract(Enemy* interactor) override;
    void OnSelect() override;
    void OnDeselect() override;

    bool carried() const { return _carried; }
    Enemy* carrier() const;

    void OnCreate() override;
    void OnAfterUpdate() override;

private:
    void Carry();
    void Drop();

    Ref<Rigidbody> _rb;
    Ref<Collider> _collider;
    Ref<Enemy> _enemy;
    bool _carried = false;
};

}  // namespace mn
