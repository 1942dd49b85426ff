#pragma once
#include "core/QLBehaviour.h"
#include "enemies/WeaponsHolder.h"

namespace mn {

/// A weapon lying in the level: the first enemy that walks into its trigger takes it.
class LootableWeapon : public QLBehaviour {
public:
    /// The weapon it gives.
    WeaponsHolder::WeaponType_e _type = WeaponsHolder::WeaponType_e::None;
    /// Effect shown where it was picked up.
    Ref<GameObject> _fxOnLoot;

    bool looted() const { return _looted; }

    void OnTriggerEnter(Collider& other) override;

private:
    bool _looted = false;
};

}  // namespace mn
