#pragma once
// How the bot plays: the distances, times and margins its decisions are made by, shared by the
// parts of BotFighter.
#include <algorithm>

#include "autoplay/BotSenses.h"
#include "enemies/Enemy.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Transform.h"

namespace mn::bot_tuning {

using bot_senses::Flat;

/// Radius of an enemy's body: the blade must come this close to a victim's middle.
constexpr float BODY_RADIUS = 0.4f;
/// How far inside a victim's body the blade should reach before the slash.
constexpr float BLADE_BITE = 0.1f;
/// Two bodies cannot come closer than this, middle to middle.
constexpr float BODY_CLEARANCE = 0.9f;
/// A weapon lying this near (metres) is worth fetching.
constexpr float PICKUP_REACH = 6;
/// Seconds between two presses of the rig's power buttons.
constexpr float POWER_COOLDOWN = 1.5f;
/// A walking enemy that moved less than this in STUCK_TIME seconds is stuck: it jumps.
constexpr float STUCK_DISTANCE = 0.2f;
constexpr float STUCK_TIME = 0.25f;
/// Seconds the other arrow is held to slide along a wall a jump did not clear.
constexpr float SIDESTEP_TIME = 0.6f;
/// Seconds a jump rises before the arrows are pressed again (about two metres up).
constexpr float JUMP_RISE = 0.3f;
/// Speed of a controlled enemy walked by an arrow (m/s), and how much longer than straight
/// its way is, walked along one axis at a time.
constexpr float CONTROLLED_SPEED = 5;
constexpr float WALK_DETOUR = 1.3f;
/// Seconds from the slash press to the edge cutting (the clip's key frame, 0.2 s, and its
/// blend): the arrow is let go just before, and the edge must be in the victim by then.
constexpr float SLASH_LEAD = 0.2f;
/// Seconds from the slash press to the edge going dead again (the clip's other key frame).
constexpr float SLASH_END = 0.45f;
/// An unarmed enemy this near an edge (metres) goes over it rather than wait for a weapon.
constexpr float DROP_NEAR = 6;
/// Seconds after a hand-over during which a lost one is not tried again at once.
constexpr float HAND_OVER_RETRY = 1.5f;
/// How far beside an armed enemy's edge a held enemy's middle is walked, to be cut once
/// handed over: the edge is then inside its body, the two bodies clear of each other.
constexpr float DELIVER_BITE = 0.25f;
/// A held enemy walked to its end keeps this far from the view (metres): let go near it, it
/// would strike, and the view cannot look down steeply enough to follow it there.
constexpr float KEEP_AWAY = 4;
/// An explosive crate this near (metres) is fetched when two or more enemies are left.
constexpr float EXPLOSIVE_REACH = 12;
/// Near enough to pick a crate up: within the hands' reach, the crate's middle from ours.
constexpr float PICK_UP_REACH = 1.0f;
/// Seconds after a press of the use button before the bot looks at what it did.
constexpr float INTERACT_SETTLE = 0.3f;
/// An enemy that strikes within this many seconds is stopped at any cost.
constexpr float STRIKE_SOON = 1.5f;
/// An enemy walking on its own that strikes within this many seconds is taken over at once:
/// its blow lands half a second into the swing, however it is held by then.
constexpr float STRIKE_NOW = 0.4f;
/// Enemies this near a crate set down (metres) are in its blast.
constexpr float BLAST_REACH = 1.8f;
/// A hold lost sooner than this (seconds) is lost at once.
constexpr float QUICK_LOSS = 0.5f;
/// A locked laser must pass this deep inside an enemy's body (metres) for the bot to count on
/// the lock keeping it.
constexpr float LOCK_MARGIN = 0.05f;
/// Seconds an enemy too far for the lock is walked nearer, at most.
constexpr float REEL_TIME = 8.0f;
/// Seconds an enemy the laser could not reach is left alone.
constexpr float GIVE_UP_TIME = 1.0f;
/// Seconds an enemy lost at once is left to walk into the open.
constexpr float LET_COME_TIME = 3.0f;
/// How far clear of the ground a sacrificed enemy is walked, metres: well past the point
/// where its body no longer rests on the edge.
constexpr float DROP_CLEARANCE = 0.8f;

inline float Distance2D(Vector3 a, Vector3 b) { return Vector3::Distance(Flat(a), Flat(b)); }

/// Seconds until `enemy` can strike the rig at `rig`, roughly: the walk left to reach range.
inline float TimeToStrike(const Enemy& enemy, Vector3 rig) {
    const float gap = Vector3::Distance(enemy.transform().position(), rig) - enemy.range;
    const float speed = std::max(1.0f, Flat(bot_senses::VelocityOf(enemy)).Magnitude());
    return std::max(0.0f, gap) / speed;
}

}  // namespace mn::bot_tuning
