/*
 * Keeps lists of the level's ground boxes, kill zones, weapons and explosive crates, so that the
 * hierarchy need not be searched every frame. Refresh compares the level's id and the scene's
 * structure version with the stored ones, rereads the lists when either differs, and then rebuilds
 * the ground map if a box changed. The queries filter the lists by current state, so Refresh has
 * to run before them.
 */
#include "autoplay/BotLevelView.h"

#include "enemies/Kill.h"
#include "enemies/LootableWeapon.h"
#include "enemies/TNT.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/Carriable.h"

namespace mn::bot_senses {

void LevelView::Read(GameObject& level) {
    ++_readings;
    // The lists hold plain pointers; they rely on Refresh reading again once the structure version
    // moves on.
    _boxes.clear();
    for (BoxCollider* box : level.GetComponentsInChildren<BoxCollider>(false))
        if (detail::GroundByPlace(*box)) _boxes.push_back(box);
    _zones.clear();
    for (Kill* k : level.GetComponentsInChildren<Kill>(false))
        if (detail::KillZoneByPlace(*k)) _zones.push_back({k, k->gameObject().GetComponent<Collider>()});
    _weapons = level.GetComponentsInChildren<LootableWeapon>(false);
    _crates.clear();
    // A carriable counts as an explosive crate when a TNT sits on the same object.
    for (Carriable* c : level.GetComponentsInChildren<Carriable>(false))
        if (TNT* tnt = c->gameObject().GetComponent<TNT>()) _crates.push_back({c, tnt});
}

void LevelView::Refresh(GameObject& level) {
    const Scene* scene = level.scene();
    const uint64_t version = scene ? scene->structureVersion() : 0;
    // Without a scene there is no version to compare, so the level is read on every call.
    if (level.Id() != _level || version != _version || !scene) {
        Read(level);
        _level = level.Id();
        _version = version;
    }
    // Where the boxes are now, and which of them are solid ground this frame; the map is
    // redrawn only when that changed.
    std::vector<GroundBox> now;
    now.reserve(_boxes.size());
    for (const BoxCollider* box : _boxes) {
        GroundBox g;
        if (detail::GroundBoxOf(*box, g)) now.push_back(g);
    }
    if (now != _grounds.boxes()) _grounds.Assign(std::move(now));
}

std::vector<Vector3> LevelView::KillZones(float feet) const {
    std::vector<Vector3> out;
    for (const Zone& z : _zones) {
        Vector3 at;
        if (detail::KillZoneAt(*z.kill, z.collider, feet, at)) out.push_back(at);
    }
    return out;
}

std::vector<Vector3> LevelView::Pickups() const {
    std::vector<Vector3> out;
    for (const LootableWeapon* w : _weapons)
        if (!w->looted() && !w->gameObject().IsDestroyRequested()) out.push_back(w->transform().position());
    return out;
}

std::vector<Carriable*> LevelView::Explosives() const {
    std::vector<Carriable*> out;
    for (const Crate& c : _crates)
        if (!c.tnt->exploded() && !c.carriable->gameObject().IsDestroyRequested()) out.push_back(c.carriable);
    return out;
}

}  // namespace mn::bot_senses
