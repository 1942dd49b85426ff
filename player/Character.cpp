/*
 * Gives other code one place to reach the gamepad rig's animator and to show, hide or reposition
 * its parts. The parts are references filled in from outside, and an empty one is skipped, so a
 * rig need not have every part.
 */
#include "player/Character.h"

#include "core/Map.h"
#include "platform/animation/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

static void SetActive(const Ref<GameObject>& o, bool active) {
    if (GameObject* g = o.Get()) g->SetActive(active);
}

// Keeps the component it finds and searches again only when that reference is no longer alive, so
// a replaced animator is picked up at the next call. The cache is mutable because this lookup is
// const.
Animator* Character::animator() const {
    // A button may be pressed before the rig's first frame: look it up then.
    if (!_animator.Alive()) _animator = gameObject().GetComponent<Animator>();
    return _animator.Get();
}

void Character::SetAnimator(Animator* a) { _animator = a; }

void Character::OnFirstFrame() { _animator = gameObject().GetComponent<Animator>(); }

void Character::UseExtra(bool use) {
    SetActive(ActionExtra, use);
    SetActive(ButtonActionExtra, use);
}

void Character::HideElements(Map* map) {
    // Without a map the parts keep their present state.
    if (!map) return;
    // Each part is set either way, not just hidden, so a part hidden by one map comes back with
    // the next map that allows it.
    SetActive(Action1, !map->hideAction1);
    SetActive(Action2, !map->hideAction2);
    SetActive(Action3, !map->hideAction3);
    SetActive(Action4, !map->hideAction4);
    SetActive(Arrows, !map->hideArrows);
}

void Character::HideElementsOfCurrentMap() {
    if (Game* g = game()) HideElements(g->map());
}

void Character::ResetPosition() {
    // Relative to the parent: 1.5 units up with no rotation. The scale is left alone.
    transform().SetLocalPosition({0, 1.5f, 0});
    transform().SetLocalRotation(Quaternion::Identity());
}

MN_REGISTER_TYPE(Character) {
    type.Base<QLBehaviour>()
        .Field("Action1", &Character::Action1)
        .Field("Action2", &Character::Action2)
        .Field("Action3", &Character::Action3)
        .Field("Action4", &Character::Action4)
        .Field("Arrows", &Character::Arrows)
        .Field("CTAs", &Character::CTAs)
        .Field("ActionExtra", &Character::ActionExtra)
        .Field("ButtonActionExtra", &Character::ButtonActionExtra)
        .Field("ActionExtraSprite", &Character::ActionExtraSprite)
        .Field("level", &Character::level)
        .Field("unlockable", &Character::unlockable)
        .Operation("UseExtra", &Character::UseExtra)
        .Operation("ResetPosition", &Character::ResetPosition)
        .Operation("HideElements", &Character::HideElementsOfCurrentMap);
}

}  // namespace mn
