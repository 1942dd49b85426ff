#pragma once
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/QLBehaviour.h"
#include "platform/base/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"

namespace mn {

class Map;

/// Loading of resources packed with the game, by path below the resource root.
class AResourcesManager : public QLBehaviour {
public:
    /// The template at `path` whose root holds a T, or null when absent.
    template <class T>
    T* Load(const std::string& path) const;
    /// Loads path0, path1, ... from `startIndex` until the first absent one.
    template <class T>
    std::vector<T*> LoadIterator(const std::string& path, int startIndex = 0) const;
    /// Every template of the folder holding a T, by resource name.
    template <class T>
    std::map<std::string, T*> LoadDictionary(const std::string& path) const;
    /// The JSON text resource `file` read into a T (nlohmann conversion); `ok` false when absent.
    template <class T>
    T LoadJson(const std::string& file, bool* ok = nullptr) const;
    template <class T>
    void DebugCheckNbResources(const std::string&, int) const {}
    /// Asks for a release of unused resources at the next per-frame update.
    void UnloadUnusedAssets() { _needUnload = true; }
    void OnUpdate() override;

    /// Number of releases done (one per frame at most).
    int unloadCount() const { return _unloadCount; }

protected:
    template <class T>
    static std::string ShortName();

private:
    bool _needUnload = false;
    int _unloadCount = 0;
};

/// The level catalogue: which map template the current level plays.
class ResourcesManager : public AResourcesManager {
public:
    static inline const std::string PATH_MAP = "Maps/";

    int ignoreFirstMapRandom = 0;
    int numberMaps = 1;

    Map* mapLast() const;
    void SetMapLast(Map* m);
    /// The map template for the current level, drawn at random past the last map. A map that
    /// fails to build is logged and the next one that builds is taken; null when none does.
    Map* GetMap();
    /// "Maps/MapN: what is wrong" for each map that failed to build in this run.
    const std::vector<std::string>& brokenMaps() const { return _brokenMaps; }

    /// The map template `old` was loaded again as `fresh` (a level designer changed its file):
    /// the catalogue hands out `fresh` in its place from now on.
    void ReplaceMap(const Map* old, Map* fresh);

    void OnCreate() override;

private:
    Map* LoadMap(int index);

    Ref<Map> _mapLast;
    std::vector<Ref<Map>> _maps;
    std::vector<std::string> _brokenMaps;
};

template <class T>
std::string AResourcesManager::ShortName() {
    std::string n = TypeRegistry::Get().Of<T>().name;
    const size_t colon = n.find_last_of(':');
    return colon == std::string::npos ? n : n.substr(colon + 1);
}

template <class T>
T* AResourcesManager::Load(const std::string& path) const {
    if (!Resources::Exists(path)) return nullptr;
    auto r = Resources::LoadTemplate(path);
    if (!r) {
        Log::Error(r.ErrorMessage());
        return nullptr;
    }
    if constexpr (std::is_same_v<T, GameObject>) return r.Value();
    else return r.Value()->GetComponent<T>();
}

template <class T>
std::vector<T*> AResourcesManager::LoadIterator(const std::string& path, int startIndex) const {
    std::vector<T*> out;
    for (int i = startIndex;; ++i) {
        T* t = Load<T>(path + std::to_string(i));
        if (!t) break;
        out.push_back(t);
    }
    Log::Info("[" + path + "] : " + std::to_string(out.size()) + " " + ShortName<T>() + " load !");
    return out;
}

template <class T>
std::map<std::string, T*> AResourcesManager::LoadDictionary(const std::string& path) const {
    std::map<std::string, T*> out;
    for (const std::string& p : Resources::List(path, ".json")) {
        if (T* t = Load<T>(p)) out[p.substr(p.find_last_of('/') + 1)] = t;
    }
    Log::Info("[" + path + "] : " + std::to_string(out.size()) + " " + ShortName<T>() + " load !");
    return out;
}

template <class T>
T AResourcesManager::LoadJson(const std::string& file, bool* ok) const {
    if (ok) *ok = false;
    if (!Resources::Exists(file)) {
        Log::Info("[ JSON: " + file + " not found !");
        return T{};
    }
    auto j = Resources::LoadJson(file);
    if (!j) {
        Log::Error(j.ErrorMessage());
        return T{};
    }
    try {
        T value = j.Value().template get<T>();
        if (ok) *ok = true;
        return value;
    } catch (const nlohmann::json::exception& e) {
        Log::Error(Resources::FullPath(file, ".json") + ": " + e.what());
        return T{};
    }
}

}  // namespace mn
