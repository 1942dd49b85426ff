#pragma once
#include <vector>

#include "core/Game.h"
#include "core/QLBehaviour.h"
#include "platform/math/Gradient.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Event.h"

namespace mn {

class Character;
class Enemy;
class Map;
class LineRenderer;
class LookAtConstraint;
class PanGestureRecognizer;

/// The person holding the phone: owns the gamepad rig, aims, and routes commands.
class Player : public QLBehaviour {
public:
    /// Pitch limits of the view, degrees either side of level.
    static constexpr float PITCH_LIMIT = 40;
    /// Screen height at which one pixel of drag turns the view by TURN_RATE degrees.
    static constexpr float REFERENCE_SCREEN_HEIGHT = 2688;
    static constexpr float TURN_RATE = 0.1f;
    /// Seconds between the repeated moves of a held arrow.
    static constexpr float ARROW_REPEAT = 0.1f;

    Gradient laserActif;
    std::vector<Ref<Character>> characters;
    Ref<GameObject> Special1, Special2, Special3, Special4;
    /// Laser colours while no target is held: taken from the rig's aim line when it is bound.
    Gradient laserNull;

    Event<Enemy*> OnSetTarget;
    Event<> OnLoseTarget;
    Event<float> OnJump;
    Event<> OnGrowUp;
    Event<> OnTryInteract;
    Event<> OnSlash;
    Event<Vector3> OnMove;
    Event<> OnStopMove;
    Event<Character*> OnChangeCharacter;
    Event<> OnClickExtra;

    Character* character() const;
    Enemy* Target() const;
    bool UsingButton() const { return _usingButton; }
    void SetUsingButton(bool v) { _usingButton = v; }
    bool canMove() const { return _canMove; }
    /// Length of the aiming ray and of the drawn laser, world units.
    float range() const { return _range; }
    LineRenderer* aimLine() const;
    LookAtConstraint* lookAtConstraint() const;

    /// Releases the target if it is `enemy`.
    void TestLoseTarget(Enemy* enemy);
    void LoseTarget();
    /// Takes `enemy` over unless a target is already held.
    void SetTarget(Enemy* enemy);
    /// Locks the view on the target's look point.
    void SetLookAtTarget();
    void EndLookAtTarget();

    // Commands of the gamepad; each needs a target that allows it (ActionExtra needs none).
    void ActionB1(int forceJump);
    void ActionB2();
    void ActionB3();
    void ActionB4();
    void ActionGiantButton();
    void ActionPause();
    // Power commands (Interact gate; no event).
    void ActionExplodeHeadButton();
    void ActionGenkidama();
    void ActionPulse();
    void ActionAttraction();
    /// Turns the controlled enemy into an ally.
    void ActionAlly();
    void ActionExtra();
    void RightArrow();
    void LeftArrow();
    void UpArrow();
    void DownArrow();
    void StopRightArrow();
    void StopLeftArrow();
    void StopUpArrow();
    void StopDownArrow();

    void ChangeCharacterSpecial1() { ChangeCharacterSpecial(1); }
    void ChangeCharacterSpecial2() { ChangeCharacterSpecial(2); }
    void ChangeCharacterSpecial3() { ChangeCharacterSpecial(3); }
    void ChangeCharacterSpecial4() { ChangeCharacterSpecial(4); }

    /// The pitch clamp of the view: `angle` in degrees (0..360 or slightly outside) kept within
    /// [from, to] around 0, answered in 0..360 form for the upper side (from + 360).
    static float ClampAngle(float angle, float from, float to);
    /// Layers the aiming ray meets: "Default" and, where the game names one, "Enemy".
    static uint32_t AimMask();
    /// Degrees of turn per pixel of drag on a screen `screenHeight` pixels tall.
    static float DegreesPerPixel(float screenHeight);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnAfterUpdate() override;

protected:
    /// Binds the rig of the stored gamepad level for a newly built level.
    void BindCharacter(Map* map);
    /// Makes `rig` the current rig: reads its aim line, idle gradient and look-at constraint,
    /// then announces it.
    void AdoptCharacter(Character* rig);
    void OnGameState(Game::States state);
    /// Cancels the repeated arrow moves, so that no arrow keeps moving into the next state.
    void CancelArrows(Game::States state);
    /// Swaps the current rig for special gamepad n (1 to 4) at once.
    void ChangeCharacterSpecial(int n);

    void OnPanBegin();
    void OnPan(Vector2 delta);
    void OnPanEnd();
    void HandleDevKeys();
    void Aim();
    void Move(const Vector3& direction);
    void StopMove();
    void SetLaserGradient(const Gradient& gradient);

    Ref<Character> _character;
    Ref<Enemy> _target;
    Ref<LineRenderer> _aimLine;
    Ref<LookAtConstraint> _lookAtConstraint;
    bool _usingButton = false;
    bool _canMove = false;
    bool _panHooked = false;
    float _range = 35;
};

}  // namespace mn
