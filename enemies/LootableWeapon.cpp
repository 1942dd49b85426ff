/*
 * Gives a weapon to the first object tagged Enemy that enters the trigger. The touch starts the
 * sound and the shrinking; the weapon is handed over when the shrinking ends, just before the
 * pickup is destroyed.
 */
#include "enemies/LootableWeapon.h"

#include "enemies/LevelFx.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/tween/Tween.h"

namespace mn {

void LootableWeapon::OnTriggerEnter(Collider& other) {
    GameObject& taker = other.gameObject();
    if (!taker.CompareTag("Enemy") || _looted) return;
    level_fx::PlaySound(*this, "Pickup");
    // Set at the touch rather than at the end of the tween, so another enemy entering meanwhile is
    // turned away.
    _looted = true;
    Ref<WeaponsHolder> holder(taker.GetComponent<WeaponsHolder>());
    Ref<LootableWeapon> self(this);
    Tween::Scale(transform(), 0.0f, WeaponsHolder::SWAP_STEP).SetEase(Ease::InBack).OnComplete([self, holder] {
        LootableWeapon* loot = self.Get();
        if (!loot) return;
        // A taker that died meanwhile or has no holder gets nothing, but the pickup still goes.
        if (WeaponsHolder* h = holder.Get()) h->SetWeapon(loot->_type);
        level_fx::Spawn(loot->_fxOnLoot, loot->transform().position(), Quaternion::Identity(),
                        level_fx::LevelParent(*loot));
        if (Scene* s = loot->gameObject().scene()) s->Destroy(&loot->gameObject());
    });
}

MN_REGISTER_TYPE(LootableWeapon) {
    type.Base<QLBehaviour>().Field("_type", &LootableWeapon::_type).Field("_fxOnLoot", &LootableWeapon::_fxOnLoot);
}

}  // namespace mn
