/*
 * Entering the volume plays a splash at once; leaving it schedules the enemy's destruction. Entry
 * goes by the object's tag, exit by an Enemy component on the very object that holds the collider.
 */
#include "enemies/Water.h"

#include "enemies/Enemy.h"
#include "enemies/LevelFx.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

void Water::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (!o.CompareTag("Enemy")) return;
    level_fx::PlaySound(*this, "Splash");
    level_fx::Spawn(_fxSplash, o.transform().position(), Quaternion::Identity(), level_fx::LevelParent(*this));
}

void Water::OnTriggerExit(Collider& other) {
    GameObject& o = other.gameObject();
    if (!o.GetComponent<Enemy>()) return;
    Ref<GameObject> victim(&o);
    Ref<Water> self(this);
    InvokeCallback(DROWN_DELAY, [self, victim] {
        GameObject* v = victim.Get();
        Water* w = self.Get();
        // An enemy that leaves twice within the delay has two callbacks; the second stops here,
        // without another cry.
        if (!v || !w || v->IsDestroyRequested()) return;
        level_fx::PlayDeathCry(*w);
        if (Scene* s = v->scene()) s->Destroy(v);
    });
}

MN_REGISTER_TYPE(Water) { type.Base<QLBehaviour>().Field("_fxSplash", &Water::_fxSplash); }

}  // namespace mn
