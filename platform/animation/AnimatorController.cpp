/*
 * Turns a resource path into a shared parsed controller, keeping each success in a process-wide
 * map so that later loads of that path skip the JSON, and resolves state and parameter names to
 * indices.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/resources/Resources.h"

namespace mn {
namespace {

std::unordered_map<std::string, std::shared_ptr<const AnimatorController>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> cache;
    return cache;
}

}  // namespace

int AnimatorLayer::FindState(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(const std::string& name) const {
    auto it = _parameterIndex.find(name);
    return it == _parameterIndex.end() ? -1 : it->second;
}

Result<std::shared_ptr<const AnimatorController>> AnimatorController::Load(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto document = Resources::LoadJson(path);
    if (!document) return document.GetError();
    auto parsed = Parse(document.Value(), path + ".json");
    // Only a success is stored, so after an error the next call reads the document again.
    // Animators holding a controller keep it alive after ClearCache.
    if (parsed) cache.emplace(path, parsed.Value());
    return parsed;
}

void AnimatorController::ClearCache() { Cache().clear(); }

}  // namespace mn
