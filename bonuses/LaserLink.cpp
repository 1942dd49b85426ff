/*
 * Makes a group of enemies around the player's target copy the target's commands. Activate
 * subscribes to the player's events; a new target runs AddLinks, which takes over nearby enemies
 * of the current step and spawns a line for each, and losing the target runs RemoveLinks. In
 * between, the command handlers go through ForEachTarget to the enemies in _targets, while
 * OnUpdate drops vanished enemies and moves the lines. _targets and _links are filled and cleared
 * together, but _landing outlives them, holding enemies released in mid-air.
 */
#include "bonuses/LaserLink.h"

#include <algorithm>

#include "enemies/Enemy.h"
#include "enemies/LevelFx.h"
#include "enemies/Powers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "player/InteractionController.h"
#include "player/Player.h"

namespace mn {

// Runs once when the link is made, then on each update while the group is on. A lost end hides the
// line rather than removing it, because RemoveLinks destroys the line objects.
void LaserLink::Link::UpdateLine() const {
    LineRenderer* l = line.Get();
    const Transform* a = start.Get();
    const Transform* b = end.Get();
    if (!a || !b) {
        if (l) l->SetEnabled(false);
        return;
    }
    if (!l) return;
    const Vector3 lift(0, LINE_HEIGHT, 0);
    l->SetPosition(0, a->position() + lift);
    l->SetPosition(1, b->position() + lift);
}

void LaserLink::Activate() {
    Player* p = player();
    if (!p) return;
    p->OnSetTarget.AddListener(this, &LaserLink::AddLinks);
    p->OnLoseTarget.AddListener(this, &LaserLink::RemoveLinks);
    p->OnGrowUp.AddListener(this, &LaserLink::GrowUp);
    p->OnTryInteract.AddListener(this, &LaserLink::TryInteract);
    p->OnJump.AddListener(this, &LaserLink::Jump);
    p->OnSlash.AddListener(this, &LaserLink::Slash);
    p->OnMove.AddListener(this, &LaserLink::Move);
    p->OnStopMove.AddListener(this, &LaserLink::StopMove);
}

void LaserLink::Deactivate() {
    _isActive = false;
    Player* p = player();
    if (!p) return;
    p->OnSetTarget.RemoveListener(this, &LaserLink::AddLinks);
    p->OnLoseTarget.RemoveListener(this, &LaserLink::RemoveLinks);
    p->OnGrowUp.RemoveListener(this, &LaserLink::GrowUp);
    p->OnTryInteract.RemoveListener(this, &LaserLink::TryInteract);
    p->OnJump.RemoveListener(this, &LaserLink::Jump);
    p->OnSlash.RemoveListener(this, &LaserLink::Slash);
    p->OnMove.RemoveListener(this, &LaserLink::Move);
    p->OnStopMove.RemoveListener(this, &LaserLink::StopMove);
}

void LaserLink::OnUpdate() {
    // Released in the air, an enemy stays in physics mode: once it lands, it is let go again
    // on the ground, so that it walks (and fights) again.
    if (!_landing.empty())
        std::erase_if(_landing, [](const Ref<Enemy>& e) {
            Enemy* enemy = e.Get();
            // An enemy taken over again is dropped without EndControlled, which would otherwise
            // end the new control as soon as it touched the ground.
            if (!enemy || enemy->state() == Enemy::State::Controlled) return true;
            if (!enemy->isGrounded()) return false;
            enemy->EndControlled();
            return true;
        });
    // The waiting list above is served before this test because RemoveLinks, which fills it, also
    // clears _isActive.
    if (!_isActive) return;
    UpdateTargets();
    UpdateLinks();
}

void LaserLink::AddLinks(Enemy* target) {
    // Clearing first keeps a change of target from leaving the old group controlled; a null target
    // therefore only releases.
    RemoveLinks();
    if (!target) return;
    const Step* current = powers::CurrentStep(*this);
    GameObject* level = level_fx::LevelParent(*this);
    for (Collider* c : Physics::OverlapSphere(target->transform().position(), _detectionRadius)) {
        Enemy* e = c->gameObject().GetComponent<Enemy>();
        // The player already drives the target, and an enemy with several colliders is still
        // one enemy: each is linked once, so every command reaches it once.
        if (!e || e == target || e->hisStep() != current || e->gameObject().IsDestroyRequested()) continue;
        if (std::find(_targets.begin(), _targets.end(), Ref<Enemy>(e)) != _targets.end()) continue;
        e->StartControlled();
        _targets.emplace_back(e);
        Link link;
        link.start = &target->transform();
        link.end = &e->transform();
        // Without a template, or a LineRenderer on the copy, the enemy is still linked and obeys;
        // its link just has no line to draw.
        if (GameObject* copy = level_fx::Spawn(_linePrefab, e->transform().position(), Quaternion::Identity(), level))
            if (LineRenderer* l = copy->GetComponent<LineRenderer>()) {
                l->colorGradient = _lineColor;
                link.line = l;
            }
        link.UpdateLine();
        _links.push_back(link);
    }
    _isActive = true;
}

void LaserLink::RemoveLinks() {
    for (const Ref<Enemy>& e : _targets)
        if (Enemy* enemy = e.Get()) {
            enemy->EndControlled();
            // Asked after the release: an enemy still off the ground is queued for OnUpdate, which
            // calls EndControlled a second time on landing.
            if (!enemy->isGrounded()) _landing.push_back(e);
        }
    for (const Link& link : _links)
        if (LineRenderer* l = link.line.Get())
            if (Scene* s = l->gameObject().scene()) s->Destroy(&l->gameObject());
    _links.clear();
    _targets.clear();
    _isActive = false;
}

template <class F>
void LaserLink::ForEachTarget(F&& call) {
    // A command may kill a linked enemy (a slash): work on a copy of the list.
    const std::vector<Ref<Enemy>> group = _targets;
    for (const Ref<Enemy>& e : group)
        if (Enemy* enemy = e.Get()) call(*enemy);
}

void LaserLink::Move(Vector3 dir) {
    ForEachTarget([&](Enemy& e) { e.Move(dir); });
}
void LaserLink::StopMove() {
    ForEachTarget([](Enemy& e) { e.StopMovement(); });
}
void LaserLink::Jump(float force) {
    // The cast drops the fraction, so a force of 7.9 reaches the linked enemies as 7.
    ForEachTarget([&](Enemy& e) { e.Jump(static_cast<int>(force)); });
}
void LaserLink::Slash() {
    ForEachTarget([](Enemy& e) { e.Slash(); });
}
void LaserLink::GrowUp() {
    ForEachTarget([](Enemy& e) { e.GrowUp(); });
}
void LaserLink::TryInteract() {
    ForEachTarget([](Enemy& e) {
        if (InteractionController* ic = e.interactionController.Get()) ic->TryInteract();
    });
}

void LaserLink::UpdateTargets() {
    // Only the enemy's entry goes; its link stays in _links until RemoveLinks runs, so the two
    // lists can differ in length and must not be matched by index.
    std::erase_if(_targets, [](const Ref<Enemy>& e) { return !e.Alive(); });
}

void LaserLink::UpdateLinks() {
    for (const Link& link : _links) link.UpdateLine();
}

MN_REGISTER_TYPE(LaserLink) {
    type.Base<Bonus>()
        .Field("_linePrefab", &LaserLink::_linePrefab)
        .Field("_lineColor", &LaserLink::_lineColor)
        .Field("_detectionRadius", &LaserLink::_detectionRadius);
}

}  // namespace mn
