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
    if (_mapLast.Alive()) return _mapLast.Get();
    if (_maps.empty()) return nullptr;
    int n = dataManager()->GetLevel() - 1;
    if (n >= static_cast<int>(_maps.size())) n = Random::Range(ignoreFirstMapRandom, static_cast<int>(_maps.size()));
    Map* m = LoadMap(n);
    _mapLast = m;
    return m;
}

Map* ResourcesManager::LoadMap(int index) {
    const int size = static_cast<int>(_maps.size());
    const int i = ((index % size) + size) % size;
    if (!_maps[i].Alive()) _maps[i] = Ref<Map>(Load<Map>(PATH_MAP + "Map" + std::to_string(i)));
    return _maps[i].Get();
}

void ResourcesManager::ReplaceMap(const Map* old, Map* fresh) {
    for (Ref<Map>& m : _maps)
        if (m.Get() == old) m = Ref<Map>(fresh);
    if (_mapLast.Get() == old) _mapLast = Ref<Map>(fresh);
}

MN_REGISTER_TYPE(AResourcesManager) { type.Base<QLBehaviour>(); }
MN_REGISTER_TYPE(ResourcesManager) {
    type.Base<AResourcesManager>()
        .Field("ignoreFirstMapRandom", &ResourcesManager::ignoreFirstMapRandom)
        .Field("numberMaps", &ResourcesManager::numberMaps);
}

}  // namespace mn
