/*
 * Runs an enemy's life from waiting, through walking under its AI or being controlled by the
 * player, to its death. Two modes exclude each other: in navigation mode the AI is on and the body
 * kinematic, in physics mode the reverse, and EnablePhysics switches between them. The enemy waits
 * until Activation, the ground check forces physics mode once it is in the air, and
 * StartControlled and EndControlled frame the player's control. Die leaves a ragdoll behind and
 * requests destruction; the destroy callback then tells the player and the step.
 */
#include "enemies/Enemy.h"

#include <algorithm>

#include "core/Cam.h"
#include "core/Game.h"
#include "core/Step.h"
#include "enemies/AIEnemy.h"
#include "enemies/AllyIA.h"
#include "enemies/LevelFx.h"
#include "enemies/WeaponsHolder.h"
#include "platform/animation/Animator.h"
#include "platform/animation/LookAtConstraint.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "player/Character.h"
#include "player/InteractionController.h"
#include "player/Player.h"
#include "services/QLManager.h"

namespace mn {

namespace {
// The ray starts this far above the enemy's position, so a start point slightly inside the floor
// does not miss it. With a length of 5, an upright enemy counts as grounded up to 4.5 above the
// floor.
constexpr float GROUND_RAY_LIFT = 0.5f;
constexpr float GROUND_RAY_LENGTH = 5;
constexpr float ANIMATION_DAMPING = 0.1f;
constexpr float RAGDOLL_RADIUS = 15;
constexpr float RAGDOLL_UPWARDS = 1.1f;
// Footsteps: scales (local x) up to which steps are normal, then normal with a small shake.
constexpr float NORMAL_STEP_SCALE = 1.9f;
constexpr float HEAVY_STEP_SCALE = 3.9f;
constexpr float FOOTSTEP_RANGE = 100;
constexpr float FOOTSTEP_VOLUME = 0.1f;
}  // namespace

Step* Enemy::hisStep() const { return _hisStep.Get(); }
void Enemy::SetHisStep(Step* step) { _hisStep = step; }
Animator* Enemy::animator() const { return _animator.Get(); }
Rigidbody* Enemy::rb() const { return _rb.Get(); }
MeshRenderer* Enemy::bodyRenderer() const { return _skinMeshRenderer.Get(); }

// The agent is reached through the AI, so this is null when either of them is absent.
NavMeshAgent* Enemy::agent() const {
    AIEnemy* ai = _aiEnemy.Get();
    return ai ? ai->navMeshAgent.Get() : nullptr;
}

void Enemy::FindParts() {
    _weaponHolder = GetComponent<WeaponsHolder>();
    _aiEnemy = GetComponent<AIEnemy>();
    _animator = GetComponent<Animator>();
    _rb = GetComponent<Rigidbody>();
    _lookAtConstraint = GetComponent<LookAtConstraint>();
    _skinMeshRenderer = gameObject().GetComponentInChildren<SkinnedMeshRenderer>(true);
}

// ---- set-up and per-frame work ---------------------------------------------------------------

void Enemy::OnCreate() {
    QLBehaviour::OnCreate();
    // The parts are on the object from the start; commands may come before the first frame.
    FindParts();
}

void Enemy::OnFirstFrame() {
    // Looked up again, so that parts added or replaced since OnCreate are picked up before they
    // are used below.
    FindParts();
    // Stands still until its step wakes it.
    if (AIEnemy* ai = _aiEnemy.Get()) ai->SetEnabled(false);
    // The look to return to: EndControlled puts these materials back after StartControlled has
    // swapped them.
    if (MeshRenderer* body = _skinMeshRenderer.Get()) _baseMaterials = body->materials;
    _glowPartMaterials.clear();
    // A part that is gone still gets an empty entry, because ShowGlow pairs the two lists by
    // index.
    for (const auto& part : glowParts)
        _glowPartMaterials.push_back(part.Alive() ? part->materials : std::vector<Material>{});
    ResetLookAt();
    // The constraint works only under control: StartControlled switches it on and EndControlled
    // off.
    if (LookAtConstraint* look = _lookAtConstraint.Get()) look->SetEnabled(false);
    if (isRunner)
        if (Animator* a = _animator.Get()) a->SetBool("Run", true);
}

// Undoes the switch-off made on the first frame. Enabling the AI also enables its agent.
void Enemy::Activation() {
    if (!_aiEnemy.Alive()) _aiEnemy = GetComponent<AIEnemy>();
    if (AIEnemy* ai = _aiEnemy.Get()) ai->SetEnabled(true);
}

void Enemy::ResetLookAt() {
    if (!_lookAtConstraint.Alive()) _lookAtConstraint = GetComponent<LookAtConstraint>();
    LookAtConstraint* look = _lookAtConstraint.Get();
    if (!look) return;
    Player* p = player();
    Character* rig = p ? p->character() : nullptr;
    ConstraintSource source = look->GetSource(0);
    // With no rig the source is left without a target. The call has to be repeated when the
    // player's rig is replaced, since the constraint keeps the transform it was given.
    source.transform = rig ? &rig->transform() : nullptr;
    // Source 0 is overwritten when it exists, so repeated calls do not pile up sources.
    if (look->sourceCount() == 0)
        look->AddSource(source);
    else
        look->SetSource(0, source);
}

bool Enemy::GroundCheck() {
    const Vector3 origin = transform().position() + Vector3::Up() * GROUND_RAY_LIFT;
    // The ray follows the enemy's own down direction, so a tilted enemy tests below its feet and
    // not straight down. The result is kept for EndControlled.
    _isGrounded = Physics::Raycast(origin, -transform().up(), GROUND_RAY_LENGTH, mask, _ground);
    return _isGrounded;
}

void Enemy::OnUpdate() {
    // Once off the ground the enemy stays in physics mode until a release on the ground.
    if (!GroundCheck()) EnablePhysics(true);
    // Development shortcut: every enemy of the scene bursts its head.
    if (Scene* s = gameObject().scene(); s && s->Service<InputSystem>().DevKeyDown('K')) ExplodeHead();
}

void Enemy::OnAfterUpdate() {
    // An enemy that falls out of the level is destroyed without Die, so with no ragdoll or sound;
    // OnDestroyNotQuitting still takes it off its step.
    if (transform().position().y < FALL_OUT_HEIGHT)
        if (Scene* s = gameObject().scene()) s->Destroy(&gameObject());

    Vector3 velocity;
    // The body moves a controlled enemy and the agent a walking one, so the speed is read from
    // whichever is in charge.
    if (_state == State::Controlled) {
        if (Rigidbody* body = _rb.Get()) velocity = body->velocity();
    } else if (NavMeshAgent* a = agent()) {
        velocity = a->velocity();
    }
    // Height is removed before the clamp so that falling does not use up the limit. A velocity of
    // (3, 2, 4) becomes (3, 0, 4) and then (0.6, 0, 0.8); with right along x and forward along z,
    // Direction heads for 0.6 and Speed for 0.8.
    velocity.y = 0;
    velocity = Vector3::ClampMagnitude(velocity, 1);
    if (Animator* a = _animator.Get()) {
        const float dt = Time::deltaTime();
        a->SetFloat("Direction", Vector3::Dot(velocity, transform().right()), ANIMATION_DAMPING, dt);
        a->SetFloat("Speed", Vector3::Dot(velocity, transform().forward()), ANIMATION_DAMPING, dt);
    }
}

// ---- modes and control ---------------------------------------------------------------------

void Enemy::EnablePhysics(bool enable) {
    // A seated enemy keeps the mode it had when it sat down; neither the ground check nor the
    // start of control changes it.
    if (sitting) return;
    if (Rigidbody* body = _rb.Get()) body->SetKinematic(!enable);
    // The AI takes its agent with it, so the agent and the physics body do not both move the
    // enemy.
    if (AIEnemy* ai = _aiEnemy.Get()) ai->SetEnabled(!enable);
}

void Enemy::StartControlled() {
    EnablePhysics(true);
    if (LookAtConstraint* look = _lookAtConstraint.Get()) look->SetEnabled(true);
    if (Animator* a = _animator.Get()) a->SetBool("Controlled", true);
    if (MeshRenderer* body = _skinMeshRenderer.Get()) body->materials = materials;
    ShowGlow(true);
    // From here OnAfterUpdate reads the body's velocity for the animation in place of the agent's.
    _state = State::Controlled;
}

void Enemy::EndControlled() {
    if (LookAtConstraint* look = _lookAtConstraint.Get()) look->SetEnabled(false);
    // Released in the air, the enemy stays in physics mode and goes on falling; on the ground it
    // returns to its AI. The flag comes from the latest GroundCheck.
    if (_isGrounded) EnablePhysics(false);
    _state = State::Normal;
    if (Animator* a = _animator.Get()) a->SetBool("Controlled", false);
    if (MeshRenderer* body = _skinMeshRenderer.Get()) body->materials = _baseMaterials;
    ShowGlow(false);
}

void Enemy::ShowGlow(bool on) {
    // With no control materials there is nothing to show, and materials.front() below needs at
    // least one.
    if (materials.empty()) return;
    // The second bound matters before the first frame, when no materials have been saved yet.
    for (size_t i = 0; i < glowParts.size() && i < _glowPartMaterials.size(); ++i) {
        MeshRenderer* part = glowParts[i].Get();
        if (!part) continue;
        // Each material slot of the part gets the same glow: a part with 3 saved materials gets 3
        // copies, and one with none still gets 1.
        if (on) part->materials.assign(std::max<size_t>(1, _glowPartMaterials[i].size()), materials.front());
        else part->materials = _glowPartMaterials[i];
    }
}

void Enemy::Move(Vector3 localMovement) {
    // Blocked while the enemy grows and while it is paused.
    if (!_canMove) return;
    if (WeaponsHolder* w = _weaponHolder.Get()) w->DeactivateWeaponColliders();
    // Movement is given in the enemy's own axes and turned to world axes here. It replaces the
    // whole velocity, the vertical part included.
    if (Rigidbody* body = _rb.Get()) body->SetVelocity(transform().TransformDirection(localMovement * _controlledMoveSpeed));
}

void Enemy::StopMovement() {
    Rigidbody* body = _rb.Get();
    if (!body) return;
    body->SetVelocity(Vector3::Zero());
    body->SetAngularVelocity(Vector3::Zero());
}

void Enemy::Jump(int forceJump) {
    if (!_canJump) return;
    // Closed until ResetJump runs after JUMP_COOLDOWN. The cooldown is timed and does not wait for
    // a landing.
    _canJump = false;
    if (WeaponsHolder* w = _weaponHolder.Get()) w->DeactivateWeaponColliders();
    level_fx::PlaySound(*this, "Jump");
    if (Animator* a = _animator.Get()) a->SetTrigger("Jump");
    // Sets the velocity and adds nothing to it: a force of 8 gives (0, 8, 0), so any sideways
    // speed is lost at take-off.
    if (Rigidbody* body = _rb.Get()) body->SetVelocity(Vector3(0, static_cast<float>(forceJump), 0));
    Invoke("ResetJump", JUMP_COOLDOWN);
}

void Enemy::ResetJump() { _canJump = true; }

void Enemy::Slash() {
    // Ends whatever swing was still live, so the new one does not start with the weapon's
    // colliders on.
    if (WeaponsHolder* w = _weaponHolder.Get()) w->DeactivateWeaponColliders();
    if (Animator* a = _animator.Get()) a->SetTrigger("Slash");
}

void Enemy::GrowUp() {
    if (!_canMove) return;
    // Doubles as the lock for growing: a second call is ignored until the tween completes, and
    // Move is blocked for that time.
    _canMove = false;
    if (WeaponsHolder* w = _weaponHolder.Get()) w->DeactivateWeaponColliders();
    level_fx::PlaySound(*this, "Grow");
    if (GameObject* boost = fxBoost.Get()) boost->SetActive(true);
    if (Animator* a = _animator.Get()) a->SetTrigger("GrowUp");
    // The enemy may die before the tween ends. The callback holds a Ref and not `this`, so it can
    // find out and do nothing.
    Ref<Enemy> self(this);
    // The target is taken from the present scale, so growth adds up: each completed call
    // multiplies the size by GROWTH again.
    Tween::Scale(transform(), transform().localScale() * GROWTH, GROWTH_TIME).OnComplete([self] {
        Enemy* e = self.Get();
        if (!e) return;
        if (GameObject* boost = e->fxBoost.Get()) boost->SetActive(false);
        e->_canMove = true;
    });
}

void Enemy::Sit() {
    if (Animator* a = _animator.Get()) a->SetTrigger("Sit");
    // From now on EnablePhysics does nothing for this enemy.
    sitting = true;
}

// A toggle and not a one-way pause: the second call resumes, so calls have to come in pairs.
void Enemy::PauseEnemy() {
    _canMove = !_canMove;
    _canJump = !_canJump;
    // Read every flag before writing any: switching the AI also switches its agent, and the
    // agent must end up paused with it, not switched back on.
    AIEnemy* ai = _aiEnemy.Get();
    NavMeshAgent* a = agent();
    Animator* anim = _animator.Get();
    const bool aiOn = ai && ai->IsEnabled();
    const bool agentOn = a && a->IsEnabled();
    const bool animOn = anim && anim->IsEnabled();
    if (ai) ai->SetEnabled(!aiOn);
    // Follows the AI switch on purpose. If both were on, the AI has already turned the agent off
    // and this sets it off again; had agentOn been read only now, the agent would be switched back
    // on.
    if (a) a->SetEnabled(!agentOn);
    if (anim) anim->SetEnabled(!animOn);
}

// Starts the animation only. The hit itself, with the lost game, is in Damage.
void Enemy::Attack() {
    if (Animator* a = _animator.Get()) a->SetTrigger("Attack");
}

bool Enemy::IsActionAllowed(PlayerActions action) const {
    InteractionController* ic = interactionController.Get();
    IInteractable* held = ic ? ic->lastInteraction() : nullptr;
    // Holding nothing allows every action; otherwise the held object decides.
    return held ? held->AllowedAction(action) : true;
}

// ---- key frames and sounds -------------------------------------------------------------------

void Enemy::Damage() {
    if (Cam* c = cam()) c->CamShake(0.5f, 0.5f);
    if (QLManager* ql = qlManager()) ql->vibrationManager.HeavyImpact();
    level_fx::PlaySound(*this, level_fx::Numbered("Punch", 3));
    if (Game* g = game()) g->Lose();
}

void Enemy::FootStep() {
    AIEnemy* ai = _aiEnemy.Get();
    // Steps count only when the enemy walks by itself, so it is silent while physics mode keeps
    // its AI off.
    if (!ai || !ai->IsEnabled()) return;
    const float s = transform().localScale().x;
    // Both limits belong to the lighter side: a scale of 1.9 gives a plain step, 3 adds a small
    // shake, and 4 gives the big sound with a stronger shake.
    if (s <= NORMAL_STEP_SCALE) {
        SoundFootstep(false);
    } else if (s <= HEAVY_STEP_SCALE) {
        SoundFootstep(false);
        if (Cam* c = cam()) c->CamShake(0.1f, 0.05f);
    } else {
        SoundFootstep(true);
        if (Cam* c = cam()) c->CamShake(0.2f, 0.2f);
    }
}

void Enemy::SoundFootstep(bool isBig) {
    if (isBig) {
        // A big step has a fixed volume, whatever the distance to the player.
        level_fx::PlaySound(*this, "BigFootstep", 0.5f);
        return;
    }
    Player* p = player();
    if (!p) return;
    const float d = Vector3::Distance(transform().position(), p->transform().position());
    // Beyond this range the formula below would give a negative volume.
    if (d >= FOOTSTEP_RANGE) return;
    const std::string name = level_fx::Numbered("Footstep_Concrete", 4);
    // The volume falls evenly with distance: at 25 it is 75 / 100 * 0.1 = 0.075, and right beside
    // the player 0.1.
    level_fx::PlaySound(*this, name, (FOOTSTEP_RANGE - d) / FOOTSTEP_RANGE * FOOTSTEP_VOLUME);
}

// ---- death ---------------------------------------------------------------------------------

void Enemy::Destructible(bool ejection, int force, Vector3 forceSource) { Die(ejection, force, forceSource); }

// Can run more than once in a frame, because the enemy is only marked for destruction at the end;
// the shake and the punch sound then repeat. Without a ragdoll the enemy simply disappears.
void Enemy::Die(bool ejection, int force, Vector3 forceSource) {
    if (Cam* c = cam()) c->CamShake(0.2f, 0.2f);
    if (QLManager* ql = qlManager()) ql->vibrationManager.LightImpact();
    level_fx::PlaySound(*this, level_fx::Numbered("Punch", 3));
    GameObject* body = ragdoll.Get();
    if (body) {
        // The ragdoll outlives the enemy: it lies in the level until the level goes.
        GameObject* level = level_fx::LevelParent(*this);
        body->transform().SetParent(level ? &level->transform() : nullptr, true);
        // A second death in the same frame finds the ragdoll already shown: one cry only.
        if (!body->activeSelf()) level_fx::PlayDeathCry(*this);
        body->SetActive(true);
        // Without ejection the ragdoll drops where it stands; with it, each part is pushed away
        // from forceSource.
        if (ejection)
            for (Rigidbody* part : body->GetComponentsInChildren<Rigidbody>(true))
                part->AddExplosionForce(static_cast<float>(force), forceSource, RAGDOLL_RADIUS, RAGDOLL_UPWARDS);
    }
    if (Scene* s = gameObject().scene()) s->Destroy(&gameObject());
}

void Enemy::OnDestroyNotQuitting() {
    // Done in any game state, so the player can let go of an enemy that is going away.
    if (Player* p = player()) p->TestLoseTarget(this);
    Game* g = game();
    // Outside play the step is left alone, so enemies destroyed then do not end it.
    if (g && g->state() == Game::States::Playing) {
        if (Step* s = _hisStep.Get()) {
            // Has to come before CheckEndStep, which ends only an empty step; otherwise the last
            // enemy would still be counted.
            s->RemoveEnemy(this);
            s->CheckEndStep();
        }
    }
}

// The strings are the names used from outside the code. Jump passes "ResetJump" to Invoke as text,
// so a rename has to change both places.
MN_REGISTER_TYPE(Enemy) {
    type.Base<QLBehaviour>()
        .Field("range", &Enemy::range)
        .Field("interactionController", &Enemy::interactionController)
        .Field("Head", &Enemy::Head)
        .Field("FxExplodeHead", &Enemy::FxExplodeHead)
        .Field("Genkidama", &Enemy::Genkidama)
        .Field("Pulse", &Enemy::Pulse)
        .Field("Attract", &Enemy::Attract)
        .Field("FxPopAlly", &Enemy::FxPopAlly)
        .Field("allys", &Enemy::allys)
        .Field("materials", &Enemy::materials)
        .Field("glowParts", &Enemy::glowParts)
        .Field("lookPoint", &Enemy::lookPoint)
        .Field("ragdoll", &Enemy::ragdoll)
        .Field("mask", &Enemy::mask)
        .Field("fxBoost", &Enemy::fxBoost)
        .Field("carryPlace", &Enemy::carryPlace)
        .Field("_swords", &Enemy::_swords)
        .Field("isRunner", &Enemy::isRunner)
        .Field("sitting", &Enemy::sitting)
        .Operation("Activation", &Enemy::Activation)
        .Operation("ResetLookAt", &Enemy::ResetLookAt)
        .Operation("StartControlled", &Enemy::StartControlled)
        .Operation("EndControlled", &Enemy::EndControlled)
        .Operation("StopMovement", &Enemy::StopMovement)
        .Operation("Jump", &Enemy::Jump)
        .Operation("Slash", &Enemy::Slash)
        .Operation("GrowUp", &Enemy::GrowUp)
        .Operation("Sit", &Enemy::Sit)
        .Operation("PauseEnemy", &Enemy::PauseEnemy)
        .Operation("Attack", &Enemy::Attack)
        .Operation("EnablePhysics", &Enemy::EnablePhysics)
        .Operation("SoundFootstep", &Enemy::SoundFootstep)
        .Operation("Damage", &Enemy::Damage)
        .Operation("FootStep", &Enemy::FootStep)
        .Operation("ResetJump", &Enemy::ResetJump)
        .Operation("ExplodeHead", &Enemy::ExplodeHead)
        .Operation("GenkidamaPower", &Enemy::GenkidamaPower)
        .Operation("PulsePower", &Enemy::PulsePower)
        .Operation("AttractePower", &Enemy::AttractePower)
        .Operation("DoSpinner", &Enemy::DoSpinner)
        .Operation("Ally", &Enemy::Ally);
}

}  // namespace mn
