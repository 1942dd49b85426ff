/*
 * Searches a sphere around its object for something usable and keeps two records of the outcome.
 * Each fixed step updates the selection, while TryInteract runs a search of its own and records
 * what was used. Both records are component references resolved again on each read, so a destroyed
 * interactable turns into null instead of a dangling pointer.
 */
#include "player/InteractionController.h"

#include "enemies/Enemy.h"
#include "platform/base/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

IInteractable* InteractionController::Resolve(const Ref<Component>& ref) {
    return dynamic_cast<IInteractable*>(ref.Get());
}

// Casts across to Component because a Ref can tell when a component is gone, which a bare
// interface pointer cannot. Null, or an interactable that is not a component, gives an empty
// reference.
Ref<Component> InteractionController::Hold(IInteractable* interaction) {
    return Ref<Component>(dynamic_cast<Component*>(interaction));
}

IInteractable* InteractionController::lastInteraction() const { return Resolve(_lastInteraction); }
void InteractionController::SetLastInteraction(IInteractable* interaction) { _lastInteraction = Hold(interaction); }
IInteractable* InteractionController::selectedInteractable() const { return Resolve(_selectedInteractable); }

void InteractionController::OnCreate() {
    QLBehaviour::OnCreate();
    _interactableCache.fill(nullptr);
    _enemy = gameObject().GetComponent<Enemy>();
}

// Considers at most CACHE_SIZE colliders, and looks for the interactable on the collider's own
// object, not on its parents.
IInteractable* InteractionController::GetClosestInteractable() {
    const int count = Physics::OverlapSphereNonAlloc(transform().position(), interactRange, _interactableCache.data(),
                                                     CACHE_SIZE, interactableLayers);
    IInteractable* found = nullptr;
    // The query's own order decides; the first collider whose object is interactable wins.
    for (int i = 0; i < count && !found; ++i)
        if (Collider* c = _interactableCache[i]) found = c->gameObject().GetComponent<IInteractable>();
    _interactableCache.fill(nullptr);  // never keep collider pointers past the query
    return found;
}

void InteractionController::OnFixedStep() {
    IInteractable* closest = GetClosestInteractable();
    IInteractable* previous = selectedInteractable();
    // An unchanged selection ends here, so the callbacks fire on changes alone. A previous
    // selection that was destroyed reads as null and gets no OnDeselect.
    if (closest == previous) return;
    if (previous) previous->OnDeselect();
    if (closest) closest->OnSelect();
    _selectedInteractable = Hold(closest);
}

// With a Switch object, the first call uses and stores it, and the second uses the stored one
// again and clears the record. A stored Basic object does not stop the next call from using
// whatever the new search finds.
void InteractionController::TryInteract() {
    if (!_enemy) _enemy = gameObject().GetComponent<Enemy>();
    IInteractable* result = GetClosestInteractable();
    IInteractable* held = lastInteraction();
    if (held && held->Type() == InteractableTypes::Switch) {
        // A held switch interaction (a carried object) ends first, whatever else is in reach.
        held->OnInteract(_enemy.Get());
        result = nullptr;
    } else {
        auto* component = dynamic_cast<Component*>(result);
        Log::Info("INTERACT WITH: " + (component ? component->gameObject().name : std::string()));
        if (result) result->OnInteract(_enemy.Get());
    }
    SetLastInteraction(result);
}

MN_REGISTER_TYPE(InteractionController) {
    type.Base<QLBehaviour>()
        .Field("interactableLayers", &InteractionController::interactableLayers)
        .Field("interactRange", &InteractionController::interactRange)
        .Operation("TryInteract", &InteractionController::TryInteract);
}

}  // namespace mn
