#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector3.h"

namespace mn {

class Carriable;
class Enemy;
class GameObject;
class Map;
class Step;

/// What the bot reads of the level to decide, as a person reads it off the screen: the enemies
/// of the running step, who holds a weapon and where its edge is, the ground's edges, the kill
/// zones and the weapons lying about. Read only: nothing here changes the game, so a recorded
/// play replays the same without the bot.
namespace bot_senses {

/// The running step during play, or null (before play, between the last step and the win).
Step* CurrentStep(const Map& map);
/// Enemies of `step` that are alive and not going away at the end of this frame.
std::vector<Enemy*> LivingEnemies(const Step& step);
/// Every enemy of every step of `map`, alive or not yet gone.
std::vector<Enemy*> AllEnemies(const Map& map);

/// The enemy has been woken by its step (its AI runs, or it is controlled or thrown): its
/// step is being fought, the view has arrived.
bool IsAwake(const Enemy& enemy);
/// The enemy holds a weapon with a cutting part.
bool IsArmed(const Enemy& enemy);
/// World position of the cutting part of the enemy's weapon; false when unarmed.
bool BladeOf(const Enemy& enemy, Vector3& at);
/// Where the middle of the enemy's weapon edge will be `clipTime` seconds into a slash, the
/// enemy standing where it is now: the slash clip's curves on the hand that holds the weapon.
/// False when unarmed or when its animations have no slash.
bool SlashEdgeAt(const Enemy& enemy, float clipTime, Vector3& at);
/// The enemy's slash is playing (or about to): a new one would wait for its end.
bool Swinging(const Enemy& enemy);
/// Where the enemy is heading (its walking velocity on the navigation mesh, or its body's).
Vector3 VelocityOf(const Enemy& enemy);
/// The point the laser should rest on: the enemy's look point, or its middle.
Vector3 AimPointOf(const Enemy& enemy);

/// The first of `enemies` (other than `except`) whose body stands across the line from `from`
/// to `to` (an upright capsule around its middle), or null: the laser would touch it first.
Enemy* Blocker(Vector3 from, Vector3 to, const std::vector<Enemy*>& enemies, const Enemy* except);

/// An axis-aligned box of walkable ground, world units.
struct GroundBox {
    Vector3 min, max;
    bool ContainsXZ(Vector3 p, float margin = 0) const;
};
/// What a body can stand on in the level: its solid boxes that stay put or move with the level
/// (floors, walls, ledges, moving decks), not loose crates, enemies or explosives.
std::vector<GroundBox> Grounds(GameObject& level);
/// True when some ground box lies under `p` (x and z within it).
bool OverGround(const std::vector<GroundBox>& grounds, Vector3 p, float margin = 0);
/// The nearest point from `from` (looked for in 24 directions) that lies `clearance` metres
/// clear of every ground box: a body there falls. False when none lies within 40 m.
bool NearestDrop(const std::vector<GroundBox>& grounds, Vector3 from, float clearance, Vector3& at);

/// A wall (a box standing higher than a step) across the straight walk from `from` to `to`, for
/// a body standing at `from`'s height.
bool WallBetween(const std::vector<GroundBox>& grounds, Vector3 from, Vector3 to);

/// The way on foot from `from` (a body standing at that height) round the walls to the nearest
/// place `clearance` metres clear of the ground, on a half-metre grid within 20 m, keeping
/// `keepAway` metres from `avoid` (the view: a body let go near it strikes): the point to walk
/// to next (as far along the way as a straight walk goes) and the length of the way. False
/// when no such place can be reached.
bool WayToDrop(const std::vector<GroundBox>& grounds, Vector3 from, float clearance, Vector3 avoid, float keepAway,
               Vector3& next, float& length);

/// The enemy has gone over the edge: below the ground's top and clear of every box, it can
/// only fall.
bool IsFalling(const Enemy& enemy, const std::vector<GroundBox>& grounds);

/// Centres of the kill zones that lie in the level for good (lava floors and the like) within
/// reach of a body standing at height `feet`: their killing component is active, not part of
/// an enemy, a weapon or an explosive, and not hanging overhead.
std::vector<Vector3> KillZones(GameObject& level, float feet);
/// Weapons lying in the level, not yet taken.
std::vector<Vector3> Pickups(GameObject& level);
/// Explosive crates in the level that can be carried, lying or carried, not yet gone off.
std::vector<Carriable*> Explosives(GameObject& level);

/// Horizontal part of a vector.
inline Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

}  // namespace bot_senses

}  // namespace mn
