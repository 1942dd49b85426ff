/*
 * One weapon of the list is current, and SetWeapon swaps it with two tweens, a shrink followed by
 * a growth. The colliders of all listed weapons are gathered once at creation and switched
 * together, with _deactivated remembering their state so that repeated calls cost nothing. A
 * weapon added to the list later would not have its colliders switched.
 */
#include "enemies/WeaponsHolder.h"

#include "enemies/LevelFx.h"
#include "platform/physics/Collider.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/tween/Tween.h"

namespace mn {

GameObject* WeaponsHolder::Weapon(WeaponType_e type) const {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= static_cast<int>(weapons.size())) return nullptr;
    return weapons[static_cast<size_t>(i)].Get();
}

void WeaponsHolder::OnCreate() {
    QLBehaviour::OnCreate();
    // Starting as deactivated lets the first ActivateWeaponColliders call do its work.
    _deactivated = true;
    _weaponsColliders.clear();
    // Hidden weapons are searched too, so a later swap needs no new search.
    for (const auto& w : weapons)
        if (GameObject* o = w.Get())
            for (Collider* c : o->GetComponentsInChildren<Collider>(true)) _weaponsColliders.emplace_back(c);
    if (GameObject* shown = Weapon(currentWeapon)) shown->SetActive(true);
}

void WeaponsHolder::ActivateWeaponColliders() {
    if (!_deactivated) return;
    for (const auto& c : _weaponsColliders)
        if (Collider* col = c.Get()) col->SetEnabled(true);
    _deactivated = false;
}

void WeaponsHolder::DeactivateWeaponColliders() {
    if (_deactivated) return;
    for (const auto& c : _weaponsColliders)
        if (Collider* col = c.Get()) col->SetEnabled(false);
    _deactivated = true;
}

void WeaponsHolder::SetWeapon(WeaponType_e weaponType) {
    const int index = static_cast<int>(weaponType);
    // Tested before anything changes, so a bad type leaves the current weapon in place.
    if (index < 0 || index >= static_cast<int>(weapons.size())) return;
    // Looked up before currentWeapon is overwritten, or the old weapon could not be found.
    GameObject* previous = Weapon(currentWeapon);
    GameObject* next = Weapon(weaponType);
    currentWeapon = weaponType;

    if (previous) {
        // Ends a growth still running from an earlier swap, which would fight the shrink over the
        // same scale.
        Tween::KillTarget(previous->transform());
        Ref<GameObject> old(previous);
        Tween::Scale(previous->transform(), 0.0f, SWAP_STEP).SetEase(Ease::InBack).OnComplete([old] {
            if (GameObject* o = old.Get()) o->SetActive(false);
        });
    }
    if (next) {
        // Picking the weapon already held kills the shrink just started: it stays shown, drops
        // to nothing and grows back.
        Tween::KillTarget(next->transform());
        next->transform().SetLocalScale(Vector3::Zero());
        next->SetActive(true);
        // The delay lets the old weapon vanish first: the new one is active at scale zero until
        // 0.25 s and full size at 0.5 s.
        Tween::Scale(next->transform(), 1.0f, SWAP_STEP).SetDelay(SWAP_STEP).SetEase(Ease::OutBack);
    }
}

void EnemySound::SoundSwordSwipe() { level_fx::PlaySound(*this, level_fx::Numbered("SwordSwipe", 4)); }

MN_REGISTER_TYPE(WeaponsHolder) {
    type.Base<QLBehaviour>()
        .Field("weapons", &WeaponsHolder::weapons)
        .Field("currentWeapon", &WeaponsHolder::currentWeapon)
        .Operation("SetWeapon", &WeaponsHolder::SetWeapon)
        .Operation("ActivateWeaponColliders", &WeaponsHolder::ActivateWeaponColliders)
        .Operation("DeactivateWeaponColliders", &WeaponsHolder::DeactivateWeaponColliders);
}

MN_REGISTER_TYPE(EnemySound) { type.Base<QLBehaviour>().Operation("SoundSwordSwipe", &EnemySound::SoundSwordSwipe); }

}  // namespace mn
