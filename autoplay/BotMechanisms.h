#pragma once
#include <string>
#include <vector>

#include "autoplay/BotSenses.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"

namespace mn {

class Activator;
class ActivatorInteractable;
class BotFighter;
class BotFingers;
class BotGamepad;
class Carriable;
class Enemy;
class Game;
class GameObject;
class Map;
class MovingObject;
class Player;

/// Every mechanism of the game the bot knows how to use, by the name its level lines give:
/// - lever: a one-use lever pulled; switch: a two-way lever pulled;
/// - button: an enemy walked onto a pressure button; crate-button: a crate carried onto a
///   pressure button that crates press, and set down on it;
/// - carry: an object picked up; explosive: an explosive crate set down among enemies;
/// - turret: a held enemy seated in a turret (by the lever or button wired to it);
/// - water, killzone: a held enemy walked into water, or into a deadly surface;
/// - special1 .. special4: a power of that special gamepad used, chosen on the gamepad screen
///   for a level that suggests it;
/// - bonus: a bonus taken on the home screen is active in the level (its extra action pressed
///   when it has one).
inline const std::vector<std::string>& AllMechanisms() {
    static const std::vector<std::string> all = {"lever",   "switch",   "button",   "crate-button", "carry",
                                                 "explosive", "turret", "water",    "killzone",     "special1",
                                                 "special2", "special3", "special4", "bonus"};
    return all;
}

/// The bot's use of the level's mechanisms: before fighting a step, the held enemy goes to the
/// step's levers and buttons (nearest first, when nobody is about to strike and the way there
/// is safe), pulls them with the use button, stands on buttons, carries crates onto the
/// buttons that crates press; a level that suggests a special gamepad gets it on the gamepad
/// screen. It also notes what the play used, for the level's line.
class BotMechanisms {
public:
    BotMechanisms(BotFingers& fingers, BotGamepad& pad) : _fingers(fingers), _pad(pad) {}

    /// A level begins: nothing used yet.
    void BeginLevel();
    /// Forgets the task under way (the level is over, or play stopped).
    void Stop();
    /// Takes this frame's decision for the held enemy `self` when a device of the running step
    /// is worth using; false leaves it to the fight.
    bool Act(BotFighter& fighter, Player& player, Map& map, Enemy& self, const std::vector<Enemy*>& others,
             float now);
    /// Once a frame during play, after the decisions: notes what the held enemy is using.
    void Observe(Player& player, Map& map);
    /// The fighter pressed one of the rig's power buttons.
    void PowerPressed(const Player& player);

    /// On the home screen: the path of the special gamepad's button to press for the level
    /// about to be played, or empty (no suggestion, already chosen, or already held).
    std::string GamepadToChoose(const Game& game) const;
    /// The button of GamepadToChoose was pressed. A press that did not switch (it fell between
    /// two screens, or no advertisement could be watched) is made again, a few times at most.
    void GamepadChosen(const Game& game);
    static constexpr int GAMEPAD_PRESSES = 3;

    /// What the level played used so far, in the order first used.
    const std::vector<std::string>& used() const { return _used; }
    void Use(const std::string& name);

    bool verbose = false;

private:
    enum class Kind { None, Lever, Button, CrateButton };
    enum class Phase { Walk, Fetch, Carry, Leave };
    struct Task {
        Kind kind = Kind::None;
        Phase phase = Phase::Walk;
        Ref<ActivatorInteractable> lever;
        Ref<Activator> button;
        Ref<Carriable> crate;
        Ref<Enemy> by;
        float since = 0;
        bool wasUsed = false;
        Vector3 leaveTo;
        Vector3 lastCrate;
    };
    /// A deadly block set moving for good by a device the bot used, in the way of the step's
    /// enemies: they are let walk into it.
    struct Hazard {
        Ref<MovingObject> mover;
        Ref<GameObject> blade;
        int step = -1;
        float since = 0;
    };
    /// Notes the deadly blocks that `button`'s wiring sets moving.
    void NoteHazards(const Activator& button, int step);
    /// True while the held enemy `self` should stand and let the free enemies walk into a
    /// hazard switched on: each one's walk to the view still has to cross it.
    bool WaitForHazard(Map& map, Enemy& self, const std::vector<Enemy*>& others, Vector3 rig);
    /// Picks the nearest device of the running step that `self` can use within `spare` seconds.
    bool ChooseTask(Map& map, Enemy& self, float spare, const bot_senses::GroundMap& grounds);
    bool Work(BotFighter& fighter, Map& map, Enemy& self);
    void Done(const std::string& mechanism);
    bool Tried(const GameObject& device) const;
    /// Presses the use button after letting go of the arrows.
    bool Interact();
    void Note(const std::string& line) const;

    BotFingers& _fingers;
    BotGamepad& _pad;
    Task _task;
    /// Devices given up on or used, for this level.
    std::vector<Ref<GameObject>> _tried;
    std::vector<std::string> _used;
    std::vector<Hazard> _hazards;
    bool _waiting = false;
    float _now = 0;
    int _step = -1;
    float _settleUntil = -1;
    Ref<Carriable> _carrying;
    bool _carryingExplosive = false;
    Ref<Map> _gamepadChosenFor;
    int _gamepadPresses = 0;
};

}  // namespace mn
