#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/Vector3.h"

namespace mn {

class BoxCollider;
class Carriable;
class Collider;
class Enemy;
class Kill;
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

/// How deep inside the enemy's body (its capsule, metres) the ray from `start` along the unit
/// `direction` passes at its nearest, negative when it passes beside; `along` is how far
/// along the ray that nearest point is. An enemy without a capsule: a standing body.
float RayDepthInBody(const Enemy& enemy, Vector3 start, Vector3 direction, float& along);

/// The first of `enemies` (other than `except`) whose body stands across the line from `from`
/// to `to` (an upright capsule around its middle), or null: the laser would touch it first.
Enemy* Blocker(Vector3 from, Vector3 to, const std::vector<Enemy*>& enemies, const Enemy* except);

/// An axis-aligned box of walkable ground, world units.
struct GroundBox {
    Vector3 min, max;
    bool ContainsXZ(Vector3 p, float margin = 0) const;
    bool operator==(const GroundBox&) const = default;
};

/// The ground boxes of a level, in the order the level holds them, with a map of which boxes
/// lie over each patch of the ground plane: "is there ground under p" looks at the few boxes
/// near p, not at all of them.
class GroundMap {
public:
    GroundMap() = default;
    // Made from a plain list of boxes too (tests, one-off questions).
    GroundMap(std::vector<GroundBox> boxes) { Assign(std::move(boxes)); }  // NOLINT: implicit on purpose
    /// Replaces the boxes and redraws the map.
    void Assign(std::vector<GroundBox> boxes);

    const std::vector<GroundBox>& boxes() const { return _boxes; }
    bool empty() const { return _boxes.empty(); }
    size_t size() const { return _boxes.size(); }
    std::vector<GroundBox>::const_iterator begin() const { return _boxes.begin(); }
    std::vector<GroundBox>::const_iterator end() const { return _boxes.end(); }

    /// True when some box lies under `p` (x and z within it, widened by `margin`).
    bool Over(Vector3 p, float margin = 0) const { return Under(p, margin) != nullptr; }
    /// A box that lies under `p` so, or null.
    const GroundBox* Under(Vector3 p, float margin = 0) const;
    /// The lowest top of all boxes (+infinity when there are none).
    float lowestTop() const { return _lowestTop; }

private:
    /// The widest margin the map answers for; wider ones look at every box.
    static constexpr float MAP_MARGIN = 1.0f;
    static constexpr float CELL = 2.0f;
    int CellX(float x) const;
    int CellZ(float z) const;
    std::vector<GroundBox> _boxes;
    float _lowestTop = 1e30f;
    float _x0 = 0, _z0 = 0, _cell = CELL;
    int _columns = 0, _rows = 0;
    /// Per cell, the boxes whose footprint widened by MAP_MARGIN meets it (start, count in _lists).
    std::vector<std::pair<uint32_t, uint32_t>> _cells;
    std::vector<uint32_t> _lists;
};

/// What a body can stand on in the level: its solid boxes that stay put or move with the level
/// (floors, walls, ledges, moving decks), not loose crates, enemies or explosives.
std::vector<GroundBox> Grounds(GameObject& level);
/// True when some ground box lies under `p` (x and z within it).
bool OverGround(const GroundMap& grounds, Vector3 p, float margin = 0);
/// The nearest point from `from` (looked for in 24 directions) that lies `clearance` metres
/// clear of every ground box: a body there falls. False when none lies within 40 m.
bool NearestDrop(const GroundMap& grounds, Vector3 from, float clearance, Vector3& at);

/// A wall (a box standing higher than a step) across the straight walk from `from` to `to`, for
/// a body standing at `from`'s height.
bool WallBetween(const GroundMap& grounds, Vector3 from, Vector3 to);

/// The way on foot from `from` (a body standing at that height) round the walls to the nearest
/// place `clearance` metres clear of the ground, on a half-metre grid within 20 m, keeping
/// `keepAway` metres from `avoid` (the view: a body let go near it strikes): the point to walk
/// to next (as far along the way as a straight walk goes) and the length of the way. False
/// when no such place can be reached.
bool WayToDrop(const GroundMap& grounds, Vector3 from, float clearance, Vector3 avoid, float keepAway,
               Vector3& next, float& length);

/// The enemy has gone over the edge: below the ground's top and clear of every box, it can
/// only fall.
bool IsFalling(const Enemy& enemy, const GroundMap& grounds);

/// Centres of the kill zones that lie in the level for good (lava floors and the like) within
/// reach of a body standing at height `feet`: their killing component is active, not part of
/// an enemy, a weapon or an explosive, and not hanging overhead.
std::vector<Vector3> KillZones(GameObject& level, float feet);
/// Weapons lying in the level, not yet taken.
std::vector<Vector3> Pickups(GameObject& level);
/// Explosive crates in the level that can be carried, lying or carried, not yet gone off.
std::vector<Carriable*> Explosives(GameObject& level);

namespace detail {
/// The parts of the tests above that depend only on where a component sits in the hierarchy,
/// and those that are read anew each time.
bool GroundByPlace(const BoxCollider& box);
bool GroundBoxOf(const BoxCollider& box, GroundBox& g);
bool KillZoneByPlace(const Kill& kill);
bool KillZoneAt(const Kill& kill, const Collider* collider, float feet, Vector3& at);
}  // namespace detail

/// "x, y, z" to a tenth of a metre, for the bot's log.
std::string Describe(Vector3 p);

/// Horizontal part of a vector.
inline Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

}  // namespace bot_senses

}  // namespace mn
