/*
 * Turns drags, a forward ray and button commands into control of one enemy at a time. A map load
 * or a special switch installs a gamepad rig through AdoptCharacter, which caches the aim line and
 * look-at constraint that the aiming and view code depend on. While the game is playing, each
 * update casts a ray along the aim line and takes or releases the target, and the action and arrow
 * commands act on that target. Drags turn the rig; the lock on a target is dropped when a drag
 * starts and set when it ends.
 */
#include "player/Player.h"

#include "platform/tween/Tween.h"

#include <algorithm>

#include "core/DataManager.h"
#include "core/Map.h"
#include "enemies/Enemy.h"
#include "platform/animation/LookAtConstraint.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "player/Character.h"
#include "player/InteractionController.h"
#include "services/QLManager.h"

namespace mn {

Character* Player::character() const { return _character.Get(); }
Enemy* Player::Target() const { return _target.Get(); }
LineRenderer* Player::aimLine() const { return _aimLine.Get(); }
LookAtConstraint* Player::lookAtConstraint() const { return _lookAtConstraint.Get(); }

// Angles above 180 count as the negative side, and each side is checked against one bound only, so
// `from` should be negative and `to` positive. With limits -40 and 40, an angle of -50 becomes 310
// and is raised to 320, 350 stays as it is, and 60 is cut to 40.
float Player::ClampAngle(float angle, float from, float to) {
    if (angle < 0) angle += 360;
    if (angle > 180) return std::max(angle, from + 360);
    return std::min(angle, to);
}

// The rate is inverse to the height, so a drag across the same share of any screen turns the view
// equally: 2688 pixels give 0.1 degrees per pixel, 1344 pixels give 0.2.
float Player::DegreesPerPixel(float screenHeight) {
    if (!(screenHeight > 0)) return 0;  // no screen yet: a drag turns nothing
    return REFERENCE_SCREEN_HEIGHT / screenHeight * TURN_RATE;
}

// ---- set-up ------------------------------------------------------------------------------

void Player::OnCreate() {
    QLBehaviour::OnCreate();
    // No rig is bound at creation. Until one is adopted _aimLine is empty, and both Aim and
    // OnAfterUpdate return early.
    if (Game* g = game()) {
        g->onStateChange.AddListener(this, &Player::OnGameState);
        g->OnMapLoaded.AddListener(this, &Player::BindCharacter);
        g->onStateChange.AddListener(this, &Player::CancelArrows);
    }
}

void Player::OnFirstFrame() {
    // The flag keeps the pan listeners from being added twice, which would apply each drag twice.
    // When there is no scene it stays false, so a later call can still hook them.
    if (_panHooked) return;
    Scene* scene = gameObject().scene();
    if (!scene) return;
    PanGestureRecognizer& pan = scene->Service<InputSystem>().pan();
    pan.movementThreshold = 0;
    pan.OnPanBegin.AddListener(this, &Player::OnPanBegin);
    pan.OnPan.AddListener(this, &Player::OnPan);
    pan.OnPanEnd.AddListener(this, &Player::OnPanEnd);
    _panHooked = true;
}

// Within this class _canMove gates the start and the movement of a drag; the arrow and action
// commands do not test it.
void Player::OnGameState(Game::States state) { _canMove = state == Game::States::Playing; }

void Player::CancelArrows(Game::States) {
    // These strings are the names the arrow operations are registered under below; keep the two in
    // step.
    CancelInvoke("UpArrow");
    CancelInvoke("DownArrow");
    CancelInvoke("LeftArrow");
    CancelInvoke("RightArrow");
}

// ---- rigs --------------------------------------------------------------------------------

void Player::BindCharacter(Map*) {
    Scene* scene = gameObject().scene();
    for (const auto& child : gameObject().children()) {
        if (Character* old = child->GetComponent<Character>()) {
            _character = old;
            scene->Destroy(&old->gameObject());
            break;
        }
    }
    if (characters.empty()) return;
    // Without a data manager the default level is used, so a rig can still be chosen.
    const int level = dataManager() ? dataManager()->GetGamepadLevel() : DataManager::DEFAULT_GAMEPAD_LEVEL;
    Character* chosen = nullptr;
    for (const auto& c : characters)
        if (c.Alive() && c->level == level) {
            chosen = c.Get();
            break;
        }
    // When no live rig has the stored level, the first entry stands in: with levels 1, 2 and 3
    // listed and level 5 stored, the level 1 rig is copied.
    if (!chosen) chosen = characters.front().Get();
    if (!chosen) return;
    // The listed rig is only a template. Its copy becomes a child of the player, which is where
    // the next BindCharacter call looks for the rig to remove.
    GameObject* copy = scene->Instantiate(chosen->gameObject(), &gameObject());
    AdoptCharacter(copy->GetComponent<Character>());
}

// Both cached references are cleared first, so a rig lacking an aim line or constraint does not
// leave the previous rig's in use. The event comes last, when listeners can read the finished
// state.
void Player::AdoptCharacter(Character* rig) {
    _character = rig;
    _aimLine.Reset();
    _lookAtConstraint.Reset();
    if (rig) {
        if (LineRenderer* line = rig->gameObject().GetComponentInChildren<LineRenderer>()) {
            _aimLine = line;
            // Must be read before SetLaserGradient touches this line, because that overwrites
            // colorGradient and LoseTarget needs the idle colours to restore them.
            laserNull = line->colorGradient;
        }
        _lookAtConstraint = rig->gameObject().GetComponent<LookAtConstraint>();
    }
    OnChangeCharacter.Invoke(rig);
}

void Player::ChangeCharacterSpecial(int n) {
    const Ref<GameObject>* templates[] = {&Special1, &Special2, &Special3, &Special4};
    // Numbers 1 to 4 map to indices 0 to 3. A number outside that range, or an empty slot below,
    // returns before the current rig is touched.
    if (n < 1 || n > 4) return;
    GameObject* chosen = templates[n - 1]->Get();
    if (!chosen) return;
    Scene* scene = gameObject().scene();
    // The new rig takes the old one's place, so the view does not jump on a switch.
    bool placed = false;
    Vector3 position;
    Quaternion rotation;
    if (Character* old = _character.Get()) {
        // A jump to a step still under way finishes now: its end wakes the step's enemies,
        // and it would never end once the rig it moves is gone.
        Tween::KillTarget(old->transform(), true);
        // Read after the tween has been completed, so the new rig starts from the end of the jump,
        // and before DestroyImmediate takes the old transform away.
        position = old->transform().localPosition();
        rotation = old->transform().localRotation();
        placed = true;
        scene->DestroyImmediate(&old->gameObject());
    }
    GameObject* copy = scene->Instantiate(*chosen, &gameObject());
    if (placed) {
        copy->transform().SetLocalPosition(position);
        copy->transform().SetLocalRotation(rotation);
    }
    // Set ahead of AdoptCharacter so that character() already answers with the new rig while the
    // map resets its look-at.
    _character = copy->GetComponent<Character>();
    if (Game* g = game(); g && g->map()) g->map()->ResetLookAt();
    AdoptCharacter(_character.Get());
}

// ---- view --------------------------------------------------------------------------------

void Player::OnPanBegin() {
    // A drag that starts while a button is held keeps the lock on the enemy.
    if (_canMove && _target.Alive() && !_usingButton) EndLookAtTarget();
}

void Player::OnPan(Vector2 delta) {
    if (!_canMove) return;
    Character* rig = _character.Get();
    Scene* scene = gameObject().scene();
    if (!rig || !scene) return;
    const float rate = DegreesPerPixel(scene->Service<InputSystem>().screenHeight());
    // Horizontal travel turns the yaw, vertical travel the pitch with its sign reversed. At 0.2
    // degrees per pixel a delta of (50, 20) adds 10 degrees of yaw and takes 4 from the pitch.
    // Only the pitch is clamped; yaw may go all the way round.
    Vector3 euler = rig->transform().localEulerAngles() + Vector3(-delta.y, delta.x, 0) * rate;
    euler.x = ClampAngle(euler.x, -PITCH_LIMIT, PITCH_LIMIT);
    rig->transform().SetLocalEulerAngles(euler);
}

void Player::OnPanEnd() {
    // Looks at the target held now, not the one held when the drag began, so an enemy caught
    // during the drag is locked on its release.
    if (_target.Alive()) SetLookAtTarget();
}

void Player::SetLookAtTarget() {
    LookAtConstraint* constraint = _lookAtConstraint.Get();
    Enemy* target = _target.Get();
    if (!constraint || !target) return;
    constraint->SetEnabled(true);
    ConstraintSource source = constraint->GetSource(0);
    Transform* look = target->lookPoint.Get();
    // An enemy without a live look point is looked at by its own transform.
    source.transform = look ? look : &target->transform();
    if (constraint->sourceCount() == 0) constraint->AddSource(source);
    else constraint->SetSource(0, source);
}

void Player::EndLookAtTarget() {
    LookAtConstraint* constraint = _lookAtConstraint.Get();
    if (!constraint) return;
    if (constraint->sourceCount() > 0) {
        ConstraintSource source = constraint->GetSource(0);
        // The source is emptied but its slot is kept, so the next lock fills slot 0 again instead
        // of adding a source.
        source.transform.Reset();
        constraint->SetSource(0, source);
    }
    constraint->SetEnabled(false);
}

// ---- targeting ---------------------------------------------------------------------------

void Player::HandleDevKeys() {
    Scene* scene = gameObject().scene();
    if (!scene) return;
    InputSystem& input = scene->Service<InputSystem>();
    if (input.DevKeyDown('V')) ChangeCharacterSpecial1();
    if (input.DevKeyDown('B')) ChangeCharacterSpecial2();
    if (input.DevKeyDown('N')) ChangeCharacterSpecial3();
}

void Player::OnUpdate() {
    // Runs ahead of the state test, so OnUpdate does not tie these rig switches to the Playing
    // state.
    HandleDevKeys();
    Game* g = game();
    // Outside play no ray is cast, so aiming neither releases nor replaces a held target.
    if (!g || g->state() != Game::States::Playing) return;
    Aim();
}

uint32_t Player::AimMask() {
    // Scenery on "Default" stops the laser; enemies stand on "Default" or on their own layer.
    return Layers::MaskOf(0) | Layers::Mask({"Enemy"});
}

// The nearest thing on the ray decides. A miss, or a hit on something not tagged "Enemy" such as
// scenery in front of the target, releases the target at once.
void Player::Aim() {
    LineRenderer* line = _aimLine.Get();
    if (!line) return;
    const Transform& t = line->transform();
    RaycastHit hit;
    const bool touched = Physics::Raycast(t.position(), t.forward(), _range, hit, AimMask());
    if (touched && hit.collider && hit.collider->gameObject().CompareTag("Enemy")) {
        // The enemy may sit above the collider hit; the same look-up decides "same target"
        // and "new target", so a child collider never makes the target flicker.
        Enemy* found = hit.collider->gameObject().GetComponentInParent<Enemy>();
        // Staying on the same enemy ends here, so the vibration, the sound and the target events
        // come with a change and not on every update.
        if (found == _target.Get()) return;
        if (QLManager* ql = qlManager()) {
            ql->vibrationManager.LightImpact(0.03f);
            ql->soundManager.PlayEffect("MindControl", 0.1f, Random::Cosmetic().Range(0.8f, 1.2f), "", 0.03f);
        }
        // The old enemy has to go first, because SetTarget ignores a new one while a live target
        // is held.
        if (_target.Alive()) LoseTarget();
        SetTarget(found);
        return;
    }
    if (_target.Alive()) LoseTarget();
}

// Drawn from the line's current pose in any game state. The laser keeps its full length of _range,
// 35 units by default, even where the ray in Aim met something nearer.
void Player::OnAfterUpdate() {
    LineRenderer* line = _aimLine.Get();
    if (!line) return;
    const Transform& t = line->transform();
    const Vector3 origin = t.position();
    if (line->positionCount() < 2) line->SetPositionCount(2);
    line->SetPosition(0, origin);
    line->SetPosition(1, origin + t.forward() * _range);
}

void Player::SetLaserGradient(const Gradient& gradient) {
    if (LineRenderer* line = _aimLine.Get()) line->colorGradient = gradient;
}

void Player::SetTarget(Enemy* enemy) {
    if (_target.Alive() || !enemy) return;
    // Stored before StartControlled and the event, so code they reach can already read the new
    // Target().
    _target = enemy;
    SetLaserGradient(laserActif);
    enemy->StartControlled();
    OnSetTarget.Invoke(enemy);
}

void Player::TestLoseTarget(Enemy* enemy) {
    if (enemy && _target.Get() == enemy) LoseTarget();
}

void Player::LoseTarget() {
    // The enemy is still the target while EndControlled runs and no longer is when OnLoseTarget
    // fires. With no live target this block is skipped, yet the idle colours are set and the event
    // is raised all the same, so listeners must accept a loss with nothing held.
    if (Enemy* t = _target.Get()) {
        EndLookAtTarget();
        t->EndControlled();
        _target.Reset();
    }
    SetLaserGradient(laserNull);
    OnLoseTarget.Invoke();
}

// ---- commands ----------------------------------------------------------------------------

namespace {
/// The target when it allows `action`, else null.
Enemy* Allowed(const Ref<Enemy>& target, PlayerActions action) {
    // The gate of the action commands: on null they return before both the enemy call and the
    // event, so listeners do not hear of refused actions.
    Enemy* t = target.Get();
    return t && t->IsActionAllowed(action) ? t : nullptr;
}
}  // namespace

void Player::ActionB1(int forceJump) {
    Enemy* t = Allowed(_target, PlayerActions::Jump);
    if (!t) return;
    t->Jump(forceJump);
    OnJump.Invoke(static_cast<float>(forceJump));
}

void Player::ActionB2() {
    Enemy* t = Allowed(_target, PlayerActions::Attack);
    if (!t) return;
    t->Slash();
    OnSlash.Invoke();
}

void Player::ActionB3() {
    Enemy* t = Allowed(_target, PlayerActions::Scale);
    if (!t) return;
    t->GrowUp();
    OnGrowUp.Invoke();
}

void Player::ActionB4() {
    Enemy* t = Allowed(_target, PlayerActions::Interact);
    if (!t) return;
    if (InteractionController* ic = t->interactionController.Get()) ic->TryInteract();
    // Reports the attempt, not a success: it is raised even if the enemy has no interaction
    // controller or nothing was in reach.
    OnTryInteract.Invoke();
}

void Player::ActionGiantButton() { ActionB4(); }

void Player::ActionPause() {
    // Pausing shares the Interact permission, so an enemy that may not interact is not paused from
    // here. No event is raised.
    if (Enemy* t = Allowed(_target, PlayerActions::Interact)) t->PauseEnemy();
}

void Player::ActionExtra() { OnClickExtra.Invoke(); }

void Player::Move(const Vector3& direction) {
    // A live target is enough: unlike the actions, movement is not checked against IsActionAllowed
    // here. Without a target neither the call nor the event happens.
    Enemy* t = _target.Get();
    if (!t) return;
    t->Move(direction);
    OnMove.Invoke(direction);
}

void Player::StopMove() {
    Enemy* t = _target.Get();
    if (!t) return;
    t->StopMovement();
    OnStopMove.Invoke();
}

// A controlled enemy faces the player, so the player's right is the enemy's left.
void Player::RightArrow() { Move({-1, 0, 0}); }
void Player::LeftArrow() { Move({1, 0, 0}); }
// Depth is mirrored for the same reason: up means away from the player, which is backward for an
// enemy facing the player, so z is -1.
void Player::UpArrow() { Move({0, 0, -1}); }
void Player::DownArrow() { Move({0, 0, 1}); }
// The four stops share one call that carries no direction, so releasing any arrow stops the
// enemy's movement as a whole.
void Player::StopRightArrow() { StopMove(); }
void Player::StopLeftArrow() { StopMove(); }
void Player::StopUpArrow() { StopMove(); }
void Player::StopDownArrow() { StopMove(); }

// laserNull is not among the fields because AdoptCharacter fills it from each rig's aim line.
MN_REGISTER_TYPE(Player) {
    type.Base<QLBehaviour>()
        .Field("laserActif", &Player::laserActif)
        .Field("characters", &Player::characters)
        .Field("Special1", &Player::Special1)
        .Field("Special2", &Player::Special2)
        .Field("Special3", &Player::Special3)
        .Field("Special4", &Player::Special4)
        .Operation("LoseTarget", &Player::LoseTarget)
        .Operation("SetLookAtTarget", &Player::SetLookAtTarget)
        .Operation("EndLookAtTarget", &Player::EndLookAtTarget)
        .Operation("ActionB1", &Player::ActionB1)
        .Operation("ActionB2", &Player::ActionB2)
        .Operation("ActionB3", &Player::ActionB3)
        .Operation("ActionB4", &Player::ActionB4)
        .Operation("ActionGiantButton", &Player::ActionGiantButton)
        .Operation("ActionPause", &Player::ActionPause)
        .Operation("ActionExplodeHeadButton", &Player::ActionExplodeHeadButton)
        .Operation("ActionGenkidama", &Player::ActionGenkidama)
        .Operation("ActionPulse", &Player::ActionPulse)
        .Operation("ActionAttraction", &Player::ActionAttraction)
        .Operation("ActionAlly", &Player::ActionAlly)
        .Operation("ActionExtra", &Player::ActionExtra)
        .Operation("RightArrow", &Player::RightArrow)
        .Operation("LeftArrow", &Player::LeftArrow)
        .Operation("UpArrow", &Player::UpArrow)
        .Operation("DownArrow", &Player::DownArrow)
        .Operation("StopRightArrow", &Player::StopRightArrow)
        .Operation("StopLeftArrow", &Player::StopLeftArrow)
        .Operation("StopUpArrow", &Player::StopUpArrow)
        .Operation("StopDownArrow", &Player::StopDownArrow)
        .Operation("ChangeCharacterSpecial1", &Player::ChangeCharacterSpecial1)
        .Operation("ChangeCharacterSpecial2", &Player::ChangeCharacterSpecial2)
        .Operation("ChangeCharacterSpecial3", &Player::ChangeCharacterSpecial3)
        .Operation("ChangeCharacterSpecial4", &Player::ChangeCharacterSpecial4);
}

}  // namespace mn
