#pragma once
#include <cstdint>

#include "player/PlayerActions.h"

namespace mn {

class Enemy;

enum class InteractableTypes : int32_t { Basic = 0, Switch = 1 };

/// Something a controlled enemy can use: a carriable object, a lever. Implemented by components.
class IInteractable {
public:
    virtual ~IInteractable() = default;
    virtual InteractableTypes Type() = 0;
    /// Whether an enemy holding this interaction may perform `action`.
    virtual bool AllowedAction(PlayerActions action) = 0;
    virtual void OnInteract(Enemy* interactor) = 0;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

}  // namespace mn
