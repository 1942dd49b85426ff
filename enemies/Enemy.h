#pragma once
#include <vector>

#include "core/QLBehaviour.h"
#include "enemies/IDestructible.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Routine.h"
#include "player/PlayerActions.h"

namespace mn {

class Step;
class Animator;
class Rigidbody;
class LookAtConstraint;
class SkinnedMeshRenderer;
class MeshRenderer;
class InteractionController;
class WeaponsHolder;
class AIEnemy;
class AllyIA;
class NavMeshAgent;

/// An enemy character of a level: walks on the navigation mesh while its AI runs (navigation
/// mode), or is moved by velocities and forces (physics mode) while controlled, thrown or falling.
class Enemy : public QLBehaviour, public IDestructible {
public:
    enum class State : int32_t { Normal = 0, Controlled = 1 };

    // Designer fields.
    float range = 3;
    Ref<InteractionController> interactionController;
    Ref<GameObject> Head;
    Ref<GameObject> FxExplodeHead;
    Ref<GameObject> Genkidama;
    Ref<GameObject> Pulse;
    Ref<GameObject> Attract;
    Ref<GameObject> FxPopAlly;
    std::vector<Ref<AllyIA>> allys;
    std::vector<Material> materials;
    /// The body's other parts (head, limbs), which glow with the first of `materials` too while
    /// the enemy is controlled, so the whole body shows it is taken over.
    std::vector<Ref<MeshRenderer>> glowParts;
    Ref<Transform> lookPoint;
    Ref<GameObject> ragdoll;
    uint32_t mask = 0;
    Ref<GameObject> fxBoost;
    Ref<Transform> carryPlace;
    std::vector<Ref<GameObject>> _swords;
    bool isRunner = false;
    bool sitting = false;

    Step* hisStep() const;
    void SetHisStep(Step* step);
    Animator* animator() const;
    Rigidbody* rb() const;
    State _State() const { return _state; }
    State state() const { return _state; }
    bool isGrounded() const { return _isGrounded; }
    bool canMove() const { return _canMove; }
    bool canJump() const { return _canJump; }
    /// The body's materials found on the first frame, shown while not controlled.
    const std::vector<Material>& baseMaterials() const { return _baseMaterials; }
    /// The renderer of the body whose materials are swapped.
    MeshRenderer* bodyRenderer() const;

    /// Switches the AI on: called by the step when the view arrives.
    void Activation();
    /// Points the look-at constraint at the player's current rig.
    void ResetLookAt();
    void StartControlled();
    void EndControlled();
    /// Sets the body's velocity along a direction in the enemy's own axes.
    void Move(Vector3 localMovement);
    void StopMovement();
    void Jump(int forceJump);
    void Slash();
    void GrowUp();
    void Sit();
    void PauseEnemy();
    void Attack();
    bool IsActionAllowed(PlayerActions action) const;
    /// Physics mode (true) or navigation mode (false).
    void EnablePhysics(bool enable);
    void SoundFootstep(bool isBig);
    void Destructible(bool ejection, int force, Vector3 forceSource) override;
    void Die(bool ejection, int force, Vector3 forceSource);

    // Powers, released through the player's commands and the power buttons.
    /// The head swells for 1 s and bursts: the other enemies of the current step near the head
    /// die, and this enemy is destroyed.
    void ExplodeHead();
    /// An energy ball grows above the enemy, pulls the step's enemies for 3 s and bursts; the
    /// enemy shrinks into it and dies after 1 s.
    void GenkidamaPower();
    /// A shock wave kills every enemy of the current step near the enemy, this one included.
    void PulsePower();
    /// An attractor above the enemy pulls the enemies of the current step near it for 3 s.
    void AttractePower();
    /// Spins with blades out for 2 s, then dies.
    void DoSpinner();
    /// Replaced by a copy of one of `allys`, drawn at random, in a puff.
    void Ally();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnAfterUpdate() override;
    void OnDestroyNotQuitting() override;

    /// The attack clip's hit: shake, haptics, a punch, and the level is lost.
    void Damage();
    /// Each footfall of the walking clips: a step sound by size, heavy steps shake the view.
    void FootStep();
    void ResetJump();
    /// Casts 5 units down from half a unit above the feet against `mask`.
    bool GroundCheck();

    /// Growth factor of one GrowUp, and its duration in seconds.
    static constexpr float GROWTH = 1.5f;
    static constexpr float GROWTH_TIME = 1;
    /// Seconds between two jumps.
    static constexpr float JUMP_COOLDOWN = 0.75f;
    /// Below this height the enemy has fallen out of the level.
    static constexpr float FALL_OUT_HEIGHT = -5;

protected:
    Ref<Step> _hisStep;
    Ref<Animator> _animator;
    Ref<Rigidbody> _rb;
    Ref<LookAtConstraint> _lookAtConstraint;
    Ref<MeshRenderer> _skinMeshRenderer;
    Ref<WeaponsHolder> _weaponHolder;
    Ref<AIEnemy> _aiEnemy;
    std::vector<Material> _baseMaterials;
    /// Each glow part's own materials, found on the first frame.
    std::vector<std::vector<Material>> _glowPartMaterials;
    void ShowGlow(bool on);
    float _controlledMoveSpeed = 5;
    bool _isGrounded = false;
    bool _canMove = true;
    bool _canJump = true;
    State _state = State::Normal;
    /// The ground met by the last ground check, tried first by the next.
    RayMemory _ground;

private:
    void FindParts();
    /// The spinner's turning, once per frame, until it ends in death.
    Routine Spin();
    NavMeshAgent* agent() const;
};

}  // namespace mn
