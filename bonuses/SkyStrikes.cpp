/*
 * Two bonuses that strike the player's target from above when the extra action is pressed. Both
 * bind a launch method on activation and refuse a press that has no target or comes within _rate
 * seconds of the last launch. Lightning then waits for STRIKE_DELAY before Strike sends
 * DoLightning to the target and to enemies of the current step nearby, whereas Meteor hands the
 * target's position to MeteorBehaviour at once.
 */
#include "bonuses/SkyStrikes.h"

#include "bonuses/ExtraAction.h"
#include "bonuses/MeteorBehaviour.h"
#include "enemies/Enemy.h"
#include "enemies/LevelFx.h"
#include "enemies/Powers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/time/Time.h"
#include "player/Character.h"
#include "player/Player.h"

namespace mn {

// ---- lightning ---------------------------------------------------------------------------------

void Lightning::Activate() { extra_action::Bind(*this, &Lightning::LaunchLightning); }
void Lightning::Deactivate() { extra_action::Unbind(*this, &Lightning::LaunchLightning); }

void Lightning::LaunchLightning() {
    Player* p = player();
    if (!p || !p->Target()) return;
    // With _rate at 2 and a launch at 10.0, a press at 11.5 is refused and one at 12.0 goes
    // through. A press without a target returned earlier, so it does not restart the wait.
    if (Time::time() - _launchTime < _rate) return;
    _launchTime = Time::time();
    InvokeCallback(STRIKE_DELAY, [this] { Strike(); });
}

void Lightning::Strike() {
    Player* p = player();
    // The target is read again after the delay: the bolts hit whoever is controlled now, and if
    // nobody is, the launch is spent without a strike.
    Enemy* first = p ? p->Target() : nullptr;
    if (!first) return;
    const Character* pad = p->character();
    const Vector3 padForward = pad ? pad->transform().forward() : Vector3::Forward();
    const Vector3 padPosition = pad ? pad->transform().position() : first->transform().position();
    const Ref<Enemy> firstRef(first);
    const Vector3 centre = first->transform().position();
    DoLightning(*first, padForward * -1.0f, padPosition);
    const Step* current = powers::CurrentStep(*this);
    for (Collider* c : Physics::OverlapSphere(centre, _detectionRadius)) {
        Enemy* e = c->gameObject().GetComponent<Enemy>();
        // The first enemy passes whatever its step; the others must belong to the current one.
        if (!e || (e != first && e->hisStep() != current)) continue;
        // The first enemy is still in the scene until the frame ends: it is met again here
        // and gets a second bolt, pointing nowhere.
        DoLightning(*e, (centre - e->transform().position()).Normalized(), centre);
    }
}

void Lightning::DoLightning(Enemy& enemy, const Vector3& dir, const Vector3& source) {
    const Vector3 at = enemy.transform().position() + Vector3(0, BOLT_HEIGHT, 0);
    // A zero vector gives no facing, so directions shorter than 0.0001 (squared, 1e-8) leave the
    // bolt unrotated.
    const Quaternion facing = dir.SqrMagnitude() > 1e-8f ? Quaternion::LookRotation(dir) : Quaternion::Identity();
    level_fx::Spawn(_fxLightning, at, facing, level_fx::LevelParent(*this));
    level_fx::PlaySound(*this, "Thunder", 0.5f);
    // A second bolt on an enemy already dying this frame shows, and sounds, but kills no
    // more: its ragdoll is not thrown twice.
    if (enemy.gameObject().IsDestroyRequested()) return;
    enemy.Die(true, STRIKE_FORCE, source);
}

// ---- meteor ------------------------------------------------------------------------------------

void Meteor::Activate() { extra_action::Bind(*this, &Meteor::LaunchMeteor); }
void Meteor::Deactivate() { extra_action::Unbind(*this, &Meteor::LaunchMeteor); }

void Meteor::LaunchMeteor() {
    Player* p = player();
    Enemy* target = p ? p->Target() : nullptr;
    if (!target || Time::time() - _launchTime < _rate) return;
    _launchTime = Time::time();
    // The position is taken at the press, so the volley does not follow a target that walks away.
    MeteorBehaviour::LaunchVolley(_meteorPrefab, target->transform().position(), level_fx::LevelParent(*this));
}

MN_REGISTER_TYPE(Lightning) {
    type.Base<Bonus>()
        .Field("_fxLightning", &Lightning::_fxLightning)
        .Field("_rate", &Lightning::_rate)
        .Field("_detectionRadius", &Lightning::_detectionRadius)
        .Operation("LaunchLightning", &Lightning::LaunchLightning);
}
MN_REGISTER_TYPE(Meteor) {
    type.Base<Bonus>()
        .Field("_meteorPrefab", &Meteor::_meteorPrefab)
        .Field("_rate", &Meteor::_rate)
        .Operation("LaunchMeteor", &Meteor::LaunchMeteor);
}

}  // namespace mn
