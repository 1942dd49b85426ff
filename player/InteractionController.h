#pragma once
#include <array>
#include <cstdint>

#include "core/QLBehaviour.h"
#include "platform/scene/Ref.h"
#include "player/IInteractable.h"

namespace mn {

class Collider;
class Enemy;

/// Sits on an enemy: keeps the interactable nearest to hand selected and performs the
/// interaction when the interact command arrives.
class InteractionController : public QLBehaviour {
public:
    static constexpr int CACHE_SIZE = 10;

    /// Layers searched for interactables.
    uint32_t interactableLayers = 0;
    /// Search radius around the enemy, world units.
    float interactRange = 1.5f;

    /// The interaction the enemy holds, or null. Valid for the current frame only: an
    /// interactable whose object is gone reads as null.
    IInteractable* lastInteraction() const;
    void SetLastInteraction(IInteractable* interaction);
    /// The nearest interactable found by the last search, or null.
    IInteractable* selectedInteractable() const;

    /// Performs an interaction, or ends a held switch interaction (drops a carried object).
    void TryInteract();
    /// The first interactable among the colliders around the enemy, in query order; null if none.
    IInteractable* GetClosestInteractable();

    void OnCreate() override;
    void OnFixedStep() override;

protected:
    static IInteractable* Resolve(const Ref<Component>& ref);
    static Ref<Component> Hold(IInteractable* interaction);

    std::array<Collider*, CACHE_SIZE> _interactableCache{};
    Ref<Component> _lastInteraction;
    Ref<Component> _selectedInteractable;
    Ref<Enemy> _enemy;
};

}  // namespace mn
