/*
 * Picks the map template for the current level and keeps loaded maps for reuse. OnCreate sizes the
 * slot list, GetMap turns the level into a slot index, and LoadMap fills a slot on demand. A map
 * that fails is put on a list which later loads check first, so its error is logged once.
 */
#include "core/ResourcesManager.h"

#include "core/DataManager.h"
#include "core/Map.h"
#include "platform/math/Random.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

void AResourcesManager::OnUpdate() {
    if (!_needUnload) return;
    _needUnload = false;
    // Templates are kept for the whole run, so the release has nothing of ours to free; it
    // is counted so several requests in one frame give one release.
    ++_unloadCount;
}

Map* ResourcesManager::mapLast() const { return _mapLast.Get(); }
void ResourcesManager::SetMapLast(Map* m) { _mapLast = m; }

void ResourcesManager::OnCreate() {
    AResourcesManager::OnCreate();
    _maps.assign(static_cast<size_t>(std::max(numberMaps, 0)), Ref<Map>());
}

Map* ResourcesManager::GetMap() {
    // A live last map is returned whatever the level is now; a new choice needs _mapLast emptied
    // or its object gone.
    if (_mapLast.Alive()) return _mapLast.Get();
    if (_maps.empty()) return nullptr;
    // Levels count from 1 and slots from 0: with 5 maps, level 5 takes slot 4, while level 6 gives
    // 5 and is drawn at random instead.
    int n = dataManager()->GetLevel() - 1;
    if (n >= static_cast<int>(_maps.size())) n = Random::Range(ignoreFirstMapRandom, static_cast<int>(_maps.size()));
    // A map that does not build is reported once and passed over for the next one that does.
    for (int k = 0; k < static_cast<int>(_maps.size()); ++k) {
        if (Map* m = LoadMap(n + k)) {
            _mapLast = m;
            return m;
        }
    }
    _mapLast.Reset();
    return nullptr;
}

Map* ResourcesManager::LoadMap(int index) {
    const int size = static_cast<int>(_maps.size());
    // Wraps any index into the list, which lets GetMap pass n + k past the end: with 5 maps, 6
    // gives 1 and -1 gives 4.
    const int i = ((index % size) + size) % size;
    if (_maps[i].Alive()) return _maps[i].Get();
    const std::string path = PATH_MAP + "Map" + std::to_string(i);
    // The colon ends the name, so a failed Map10 does not also block Map1.
    for (const std::string& broken : _brokenMaps)
        if (broken.rfind(path + ":", 0) == 0) return nullptr;
    std::string problem;
    Map* map = nullptr;
    if (!Resources::Exists(path)) {
        problem = Resources::FullPath(path, ".json") + " not found";
    } else if (auto r = Resources::LoadTemplate(path); !r) {
        problem = r.ErrorMessage();
    } else if (!(map = r.Value()->GetComponent<Map>())) {
        problem = Resources::FullPath(path, ".json") + ": the root object has no Map";
    }
    if (!map) {
        _brokenMaps.push_back(path + ": " + problem);
        Log::Error("map " + path + " cannot be played: " + problem);
        return nullptr;
    }
    _maps[i] = Ref<Map>(map);
    return map;
}

void ResourcesManager::ReplaceMap(const Map* old, Map* fresh) {
    for (Ref<Map>& m : _maps)
        if (m.Get() == old) m = Ref<Map>(fresh);
    // GetMap returns _mapLast before it looks at the slots, so the old map has to be replaced here
    // too.
    if (_mapLast.Get() == old) _mapLast = Ref<Map>(fresh);
}

MN_REGISTER_TYPE(AResourcesManager) { type.Base<QLBehaviour>(); }
MN_REGISTER_TYPE(ResourcesManager) {
    type.Base<AResourcesManager>()
        .Field("ignoreFirstMapRandom", &ResourcesManager::ignoreFirstMapRandom)
        .Field("numberMaps", &ResourcesManager::numberMaps);
}

}  // namespace mn
