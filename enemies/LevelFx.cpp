/*
 * Finds the level's object, copies effect templates, plays sounds and removes objects after a
 * delay. No state is kept here: the game, the scene and the services are looked up at each call,
 * and when one is missing the call gives null or does nothing.
 */
#include "enemies/LevelFx.h"

#include "core/Game.h"
#include "core/Map.h"
#include "core/QLBehaviour.h"
#include "platform/math/Random.h"
#include "platform/scene/Scene.h"
#include "platform/time/Scheduler.h"
#include "services/QLManager.h"

namespace mn::level_fx {

GameObject* LevelParent(const QLBehaviour& from) {
    Game* g = from.game();
    Map* m = g ? g->map() : nullptr;
    return m ? &m->gameObject() : nullptr;
}

GameObject* Spawn(const Ref<GameObject>& original, const Vector3& position, const Quaternion& rotation,
                  GameObject* parent) {
    const GameObject* source = original.Get();
    Scene* scene = Scene::Current();
    // A missing current scene gives null as well as an unset template, so callers test the result
    // before using it.
    if (!source || !scene) return nullptr;
    return scene->Instantiate(*source, position, rotation, parent);
}

void PlaySound(const QLBehaviour& from, const std::string& name, float volume) {
    QLManager* ql = from.qlManager();
    if (!ql) return;
    ql->soundManager.PlayEffect(name, volume, Random::Cosmetic().Range(0.8f, 1.2f), "", 0.03f);
}

std::string Numbered(const std::string& prefix, int count) {
    // The upper bound is left out of the draw, hence count + 1: for a count of 11, Range(1, 12)
    // gives 1 to 11.
    return prefix + std::to_string(Random::Cosmetic().Range(1, count + 1));
}

void PlayDeathCry(const QLBehaviour& from) { PlaySound(from, Numbered("DeathMan", 11)); }

void DestroyAfter(GameObject& object, float seconds) {
    Scene* scene = object.scene();
    // An object inactive in the hierarchy is removed at once, without the delay.
    if (!scene || !object.activeInHierarchy()) {
        if (scene) scene->Destroy(&object);
        return;
    }
    // The object's own transform owns the wait, so the wait ends with the object and does not
    // depend on whoever asked for it.
    Ref<GameObject> target(&object);
    scene->scheduler().StartCallback(object.transform(), WaitSpec{WaitSpec::Kind::Seconds, seconds}, [target] {
        if (GameObject* o = target.Get())
            if (Scene* s = o->scene()) s->Destroy(o);
    });
}

}  // namespace mn::level_fx
