#pragma once
#include <cstdint>
#include <vector>

#include "core/QLBehaviour.h"
#include "platform/scene/GameObject.h"

namespace mn {

class Collider;

/// The weapons attached to an enemy's body: shows the current one, swaps with a shrink and a
/// pop (0.5 s in all), and switches every weapon collider on only during a swing.
class WeaponsHolder : public QLBehaviour {
public:
    /// Also the index into `weapons`.
    enum class WeaponType_e : int32_t { None = 0, Axe = 1, Bow = 2, Mass = 3, Spear0 = 4, Spear1 = 5, Sword = 6 };
    static constexpr int WEAPON_COUNT = 7;
    /// Seconds of the shrink of the old weapon, then of the pop of the new one.
    static constexpr float SWAP_STEP = 0.25f;

    /// The weapon objects below the enemy, indexed by WeaponType_e; entry 0 is "no weapon".
    std::vector<Ref<GameObject>> weapons;
    WeaponType_e currentWeapon = WeaponType_e::None;

    /// Swaps to `weaponType`: the old weapon shrinks away in 0.25 s, then the new one grows
    /// from nothing in 0.25 s. A type outside the list is ignored.
    void SetWeapon(WeaponType_e weaponType);
    /// Switches every weapon collider on (only if they are off).
    void ActivateWeaponColliders();
    /// Switches every weapon collider off (only if they are on).
    void DeactivateWeaponColliders();
    bool collidersDeactivated() const { return _deactivated; }
    /// The weapon object shown for `type`, or null.
    GameObject* Weapon(WeaponType_e type) const;

    void OnCreate() override;

private:
    std::vector<Ref<Collider>> _weaponsColliders;
    bool _deactivated = true;
};

/// Sits on the enemy's animated object so that the attack clips can play the swipe.
class EnemySound : public QLBehaviour {
public:
    /// "SwordSwipe1" to "SwordSwipe4" at volume 1.
    void SoundSwordSwipe();
};

}  // namespace mn
