#pragma once
#include <vector>

#include "core/Game.h"
#include "core/QLBehaviour.h"
#include "platform/math/Gradient.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Event.h"

namespace mn {

class Character;
class Enemy;
class Map;

/// The person holding the phone: owns the gamepad rig, aims, and routes commands.
class Player : public QLBehaviour {
public:
    Gradient laserActif;
    std::vector<Ref<Character>> characters;
    Ref<GameObject> Special1, Special2, Special3, Special4;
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

    /// Releases the target if it is `enemy`.
    void TestLoseTarget(Enemy* enemy);
    void LoseTarget();

    void ChangeCharacterSpecial1() { ChangeCharacterSpecial(1); }
    void ChangeCharacterSpecial2() { ChangeCharacterSpecial(2); }
    void ChangeCharacterSpecial3() { ChangeCharacterSpecial(3); }
    void ChangeCharacterSpecial4() { ChangeCharacterSpecial(4); }

    void OnCreate() override;

protected:
    /// Binds the rig of the stored gamepad level for a newly built level.
    void BindCharacter(Map* map);
    /// Makes `rig` the current rig and announces it.
    void AdoptCharacter(Character* rig);
    void OnGameState(Game::States state);
    /// Swaps the current rig for special gamepad n (1 to 4) at once.
    void ChangeCharacterSpecial(int n);

    Ref<Character> _character;
    Ref<Enemy> _target;
    bool _usingButton = false;
    bool _canMove = false;
    float _range = 35;
};

}  // namespace mn
