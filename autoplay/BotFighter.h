#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"

namespace mn {

class BotFingers;
class BotGamepad;
class Enemy;
class GameObject;
class Map;
class Player;

/// The bot's play inside a level. It takes an enemy of the running step over by dragging the
/// laser onto it (the drag ends once it is held, so the view locks on it), then uses it against
/// the others: an armed enemy walks up to the most pressing one with the arrows and slashes it;
/// an unarmed one fetches a weapon lying near, or hands control to an armed enemy; the last
/// enemy of a step walks off the ground or into a kill zone. It jumps when stuck and uses the
/// rig's power buttons when it has some. Everything goes through the on-screen buttons and the
/// drag, one decision per frame, with no randomness.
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

    /// Yaw and pitch limit of the view's pitch, degrees (the drag handler's clamp).
    static constexpr float PITCH_LIMIT = 40;
    /// Frames a drag may take to reach its enemy before the bot gives up on it.
    static constexpr int AIM_FRAMES = 12;
    /// Seconds after a slash press during which the controlled enemy stands still: the edge
    /// cuts meanwhile, and a move would put the weapon away.
    static constexpr float SLASH_HOLD = 0.5f;
    static constexpr float SLASH_COOLDOWN = 0.75f;

private:
    void StartAim(Player& player, Enemy& enemy);
    /// Keeps the drag on `_aimAt`; false once the drag is over.
    bool ContinueAim(Player& player);
    Enemy* ChooseTarget(Player& player, const std::vector<Enemy*>& enemies) const;
    void Fight(Player& player, Map& map, Enemy& self, const std::vector<Enemy*>& others, float now);
    /// Cuts `victim` down with the controlled enemy's weapon; `rig` is where the view is.
    void Hunt(Enemy& self, Enemy& victim, Vector3 rig, float now);
    /// Whether a slash pressed now cuts a victim whose middle will be `gap` from the edge when
    /// the edge comes out, walking on at `victimVelocity`; `reach` is the edge from our middle.
    static bool WillCut(Vector3 gap, Vector3 victimVelocity, Vector3 reach);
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
    float _nextJump = 0;
    float _risingUntil = 0;
    Vector3 _stuckFrom;
    float _stuckSince = -1;
    std::vector<Ref<Enemy>> _givenUp;
    /// Game time of the slash under way, or < 0.
    float _slashAt = -1;
    Ref<Enemy> _slashed;
    /// Game time of the last hand-over to an armed enemy.
    float _handedAt = -100;  // enemies the laser could not reach
};

}  // namespace mn
