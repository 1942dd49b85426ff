/*
 * Gives components shared access to the main game objects through static references filled by
 * searching the scene. Each creation retries the search while a required slot is empty, so objects
 * created in any order are found eventually. The accessors return null for an empty slot, and
 * callers have to allow for that.
 */
#include "core/QLBehaviour.h"

#include "core/Cam.h"
#include "core/DataManager.h"
#include "core/Game.h"
#include "core/ResourcesManager.h"
#include "platform/scene/Scene.h"
#include "platform/time/Scheduler.h"
#include "player/Player.h"
#include "services/QLManager.h"

namespace mn {

Game* QLBehaviour::game() const { return GAME.Get(); }
DataManager* QLBehaviour::dataManager() const { return DATAMANAGER.Get(); }
ResourcesManager* QLBehaviour::resourcesManager() const { return RESOURCESMANAGER.Get(); }
QLManager* QLBehaviour::qlManager() const { return QLMANAGER.Get(); }
Player* QLBehaviour::player() const { return PLAYER.Get(); }
Cam* QLBehaviour::cam() const { return CAM.Get(); }

// QLMANAGER is left out, so a scene without one still counts as complete and is not searched again
// at every creation.
bool QLBehaviour::IsInit() {
    return GAME.Alive() && DATAMANAGER.Alive() && RESOURCESMANAGER.Alive() && PLAYER.Alive() && CAM.Alive();
}

template <class T>
static void FillSlot(Ref<T>& slot, GameObject& root) {
    // A living entry is kept, so the first match in root order wins over later ones.
    if (!slot.Alive()) slot = Ref<T>(root.GetComponentInChildren<T>(true));
}

void QLBehaviour::OnCreate() {
    // Taken from its own static instance rather than the scene, and refreshed before the early
    // return below.
    QLMANAGER = Ref<QLManager>(QLManager::instance);
    if (IsInit()) return;
    Scene* scene = gameObject().scene();
    if (!scene) return;
    for (GameObject* root : scene->RootObjects()) {
        FillSlot(GAME, *root);
        FillSlot(DATAMANAGER, *root);
        FillSlot(RESOURCESMANAGER, *root);
        FillSlot(PLAYER, *root);
        FillSlot(CAM, *root);
        if (IsInit()) return;
    }
}

void QLBehaviour::OnDestroyed() {
    if (!isQuitting) OnDestroyNotQuitting();
}

void QLBehaviour::InvokeCallback(float delay, std::function<void()> action, bool unscaled) {
    Scene* scene = gameObject().scene();
    // On an inactive object the request is dropped, not postponed until it becomes active.
    if (!scene || !gameObject().activeInHierarchy()) return;
    WaitSpec wait{unscaled ? WaitSpec::Kind::RealSeconds : WaitSpec::Kind::Seconds, delay};
    scene->scheduler().StartCallback(*this, wait, std::move(action));
}

void QLBehaviour::ClearRegistry() {
    GAME.Reset();
    DATAMANAGER.Reset();
    RESOURCESMANAGER.Reset();
    QLMANAGER.Reset();
    PLAYER.Reset();
    CAM.Reset();
}

}  // namespace mn
