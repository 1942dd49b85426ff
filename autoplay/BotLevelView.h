#pragma once
#include <cstdint>
#include <vector>

#include "autoplay/BotSenses.h"
#include "platform/scene/Object.h"

namespace mn {

class BoxCollider;
class Carriable;
class Collider;
class GameObject;
class Kill;
class LootableWeapon;
class TNT;

namespace bot_senses {

/// The level as the bot keeps it from frame to frame. Which boxes are ground, which kill
/// zones lie in the level for good, which weapons and crates there are: read off the
/// hierarchy once per map, and again only when the scene's make-up changes (something made,
/// destroyed, switched on or off, moved to another parent). Each frame only what can change
/// without that is read again: where the boxes are now (moving decks), and their flags.
/// The answers are the same as those of Grounds, KillZones, Pickups and Explosives.
class LevelView {
public:
    /// Brings the view up to date with `level` (once a frame, before asking).
    void Refresh(GameObject& level);

    const GroundMap& grounds() const { return _grounds; }
    /// As KillZones(level, feet).
    std::vector<Vector3> KillZones(float feet) const;
    /// As Pickups(level).
    std::vector<Vector3> Pickups() const;
    /// As Explosives(level).
    std::vector<Carriable*> Explosives() const;

    /// Times the hierarchy was read since construction (a new map, or a change of make-up).
    int readings() const { return _readings; }

private:
    void Read(GameObject& level);

    ObjectId _level{};
    uint64_t _version = ~uint64_t(0);
    int _readings = 0;
    /// Boxes that are ground by where they sit in the hierarchy; their flags are read each frame.
    std::vector<BoxCollider*> _boxes;
    struct Zone {
        Kill* kill;
        Collider* collider;
    };
    std::vector<Zone> _zones;
    std::vector<LootableWeapon*> _weapons;
    struct Crate {
        Carriable* carriable;
        TNT* tnt;
    };
    std::vector<Crate> _crates;
    GroundMap _grounds;
};

}  // namespace bot_senses
}  // namespace mn
