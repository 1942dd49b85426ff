#pragma once
#include <string>
#include <vector>

#include "autoplay/BotGamepad.h"
#include "autoplay/BotLevelView.h"
#include "autoplay/BotSenses.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"

namespace mn {

class BotFingers;
class BotGamepad;
class BotMechanisms;
class Enemy;
class GameObject;
class Map;
class Player;

/// The bot's play inside a level. It takes an enemy of the running step over by dragging the
/// laser onto it (the drag ends once it is held, so the view locks on it): the nearest that the
/// laser can reach, preferring one with a weapon, or one near an edge. Then it uses it against
/// the others, walking it with the arrows (in the enemy's own axes):
/// - an armed enemy goes beside the most pressing other one and slashes when the victim's body
///   will meet the weapon's edge on its sweep (foreseen from the slash clip), standing still
///   meanwhile;
/// - an unarmed one near an edge (or a kill zone) walks over it; else it fetches a weapon lying
///   near, or hands control to an armed enemy; when the laser cannot reach that one, it walks
///   onto the armed enemy's edge first, so that once handed over the slash cuts it;
/// - the last enemy of a step walks over the nearest edge (straight, or round the walls,
///   keeping away from the view) or into a kill zone; one falling is as good as gone.
/// - with two or more left and an explosive crate near, it carries the crate into them and
///   sets it down.
/// It jumps when a wall stops the walk, slides along one a jump does not clear, and uses the
/// rig's power buttons when it has some.
/// Everything goes through the on-screen buttons and the drag, one decision per frame, with
/// no randomness.
class BotFighter {
public:
    BotFighter(BotFingers& fingers, BotGamepad& pad) : _fingers(fingers), _pad(pad) {}

    /// One decision during play; `now` is the game time in seconds.
    void Tick(Player& player, Map& map, float now);
    /// Lifts every finger and forgets the plan (the level is over, or play stopped).
    void Stop();

    /// Drags started to take an enemy over, since construction.
    int aims() const { return _aims; }
    /// Log what the bot decides.
    bool verbose = false;
    /// Uses the level's levers, buttons and crates before the fight, when set.
    BotMechanisms* mechanisms = nullptr;

    /// The view's pitch limit, degrees (the drag handler's clamp).
    static constexpr float PITCH_LIMIT = 40;
    /// Frames a drag may take to reach its enemy before the bot gives up on it.
    static constexpr int AIM_FRAMES = 12;
    /// Frames the laser may point at its enemy with another body in the way before the bot
    /// gives up on it.
    static constexpr int BLOCKED_FRAMES = 3;
    /// Seconds after a slash press during which the controlled enemy stands still: the edge
    /// cuts meanwhile, and a move would put the weapon away.
    static constexpr float SLASH_HOLD = 0.5f;
    static constexpr float SLASH_COOLDOWN = 0.75f;

    /// How deep inside `enemy`'s body (metres) the laser goes once the view locks on it: < 0
    /// when it passes beside or the body is past the laser's range. The laser sits off the
    /// view's pivot and tilted, so it passes over a far enemy's head.
    static float LockDepth(const Player& player, const Enemy& enemy);
    /// The lock keeps `enemy`, with a margin.
    static bool LockHolds(const Player& player, const Enemy& enemy);

private:
    friend class BotMechanisms;
    void StartAim(Player& player, Enemy& enemy);
    /// Keeps the drag on `_aimAt`; false once the drag is over.
    bool ContinueAim(Player& player);
    /// Holds `enemy`, too far for the lock, by keeping the dragging finger on it and walks it
    /// towards the view until the lock keeps it (Reel, on each frame of the drag).
    void StartReel(Enemy& enemy, float now);
    void Reel(Player& player, float now);
    Enemy* ChooseTarget(Player& player, const std::vector<Enemy*>& enemies, GameObject* level) const;
    /// The way to the nearest edge for `enemy`: straight when no wall stands in the way, else
    /// round the walls; the point to walk to next and the length of the way.
    static bool DropWay(const Enemy& enemy, const bot_senses::GroundMap& grounds, Vector3& next,
                        float& length);
    /// Where the view is, or far away when there is none.
    static Vector3 RigOf();
    /// The nearest kill zone reached straight from `from`, no wall in the way, nearer than
    /// `distance`: both updated, or false.
    bool OpenKillZone(const bot_senses::GroundMap& grounds, Vector3 from, Vector3& zone, float& distance) const;
    /// Metres from the enemy to the nearest edge it would fall from, or kill zone.
    float DropDistance(const Enemy& enemy, GameObject& level) const;
    /// Takes over the free enemy about to strike the view, when there is one the laser can get
    /// to; true when it started to.
    bool TakeOverStriker(Player& player, const Enemy& self, const std::vector<Enemy*>& others);
    void Fight(Player& player, Map& map, Enemy& self, const std::vector<Enemy*>& others, float now);
    /// With two or more others left: fetches an explosive crate lying near, carries it into
    /// them and sets it down where it takes two, or one about to strike the view at `rig`.
    /// False when there is none to use.
    bool CarryExplosive(Enemy& self, const std::vector<Enemy*>& others, GameObject& level, Vector3 rig);
    /// With the spike ball on: turns the held enemy into a ball (the extra action), then rolls
    /// it into the most pressing of `victims`, whom its spikes kill. False when it cannot.
    bool PlaySpikeBall(Player& player, Enemy& self, const std::vector<Enemy*>& victims, Vector3 rig, float now);
    /// Cuts `victim` down with the controlled enemy's weapon; `rig` is where the view is.
    void Hunt(Enemy& self, Enemy& victim, Vector3 rig, float now);
    /// Slashes when one of `group` (enemies driven along with ours, standing still with it) is
    /// where the edge will sweep; true when pressed.
    bool SlashAmong(Enemy& self, const std::vector<Enemy*>& group, float now);
    /// Whether a victim `offset` from the body's middle as the edge comes out, walking at
    /// `victimVelocity`, meets the edge on its `sweep` (from SweepOf).
    static bool WillCut(Vector3 offset, Vector3 victimVelocity, const std::vector<Vector3>& sweep);
    /// Where the edge of `self`'s weapon passes during a slash, from its middle on the ground.
    static std::vector<Vector3> SweepOf(const Enemy& self);
    /// The arrow other than `first` that goes most nearly along `local`, or None.
    static BotGamepad::Arrow SecondArrow(Vector3 local, BotGamepad::Arrow first);
    void Sacrifice(Enemy& self, Map& map);
    /// `to`, or a point beside `body` when the straight way from `from` runs into it (ground plane).
    static Vector3 AroundBody(Vector3 from, Vector3 to, Vector3 body);
    /// Walks the controlled enemy towards `point`; true when within `arrive` of it.
    bool WalkTo(Enemy& self, Vector3 point, float arrive);
    /// Jumps when the walk has not moved for a moment (a wall in the way); true when it did.
    bool UnstickIfNeeded(Enemy& self, float now);
    Vector2 DragStart(Vector2 delta) const;
    void Note(const std::string& line) const;

    BotFingers& _fingers;
    BotGamepad& _pad;
    Ref<Enemy> _aimAt;
    int _aimFrames = 0;
    int _aims = 0;
    float _nextSlash = 0;
    float _nextPower = 0;
    /// Presses of the rig's power buttons so far.
    int _powerPresses = 0;
    float _nextJump = 0;
    float _risingUntil = 0;
    Vector3 _stuckFrom;
    /// Where the walk last got stuck, and how many times running near there.
    Vector3 _lastStuckAt;
    int _stuckJumps = 0;
    /// The way the last walk wanted to go, in the enemy's own axes.
    Vector3 _wantLocal;
    /// Another arrow held until then to slide along a wall.
    BotGamepad::Arrow _sidestep = BotGamepad::Arrow::None;
    float _sidestepUntil = -1;
    float _stuckSince = -1;
    /// Enemies the laser could not reach, and until when they are left alone.
    struct GivenUp {
        Ref<Enemy> enemy;
        float until = 0;
    };
    std::vector<GivenUp> _givenUp;
    int _blockedFrames = 0;
    /// The level as read so far: its ground, kill zones, weapons and crates.
    bot_senses::LevelView _view;
    /// Game time of the last press of the use button.
    float _interactedAt = -100;
    /// The enemy held now, and since when.
    Ref<Enemy> _holding;
    float _holdStart = 0;
    float _now = 0;
    /// Game time of the slash under way, or < 0.
    float _slashAt = -1;
    Ref<Enemy> _slashed;
    /// Game time of the last press of the extra action to make a spike ball.
    float _mutatedAt = -100;
    /// The enemy walked nearer with the finger kept on it, and since when.
    Ref<Enemy> _reeling;
    float _reelSince = 0;
    /// Game time of the last hand-over to an armed enemy, and the enemy walked onto its edge
    /// before it.
    float _handedAt = -100;
    Ref<Enemy> _delivered;
};

}  // namespace mn
