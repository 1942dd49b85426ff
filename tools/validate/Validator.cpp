#include "tools/validate/Validator.h"

#include <set>

#include "core/Map.h"
#include "core/QLBehaviour.h"
#include "core/ResourcesManager.h"
#include "core/Step.h"
#include "enemies/Enemy.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/base/Log.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"

namespace mn {

namespace {
// Folders of JSON files that are not object templates.
bool IsTemplatePath(const std::string& p) {
    for (const char* folder : {"Animators/", "Meshes/", "Materials/"})
        if (p.rfind(folder, 0) == 0) return false;
    return p != "Layers";
}
}  // namespace

std::vector<std::string> Validator::Run() {
    Resources::SetRoot(_root);
    Resources::ClearTemplates();
    CheckTemplates();
    CheckControllers();
    CheckMaps();
    return _problems;
}

void Validator::CheckTemplates() {
    for (const std::string& path : Resources::List("", ".json", true)) {
        if (!IsTemplatePath(path)) continue;
        ++_templates;
        auto r = Resources::LoadTemplate(path);
        if (!r) Problem(r.ErrorMessage());
    }
}

void Validator::CheckControllers() {
    std::set<std::string> used;
    for (const std::string& path : Resources::List("", ".json", true)) {
        if (!IsTemplatePath(path)) continue;
        auto r = Resources::LoadTemplate(path);
        if (!r) continue;
        for (Animator* a : r.Value()->GetComponentsInChildren<Animator>(true)) {
            if (a->controller.empty() || !used.insert(a->controller).second) continue;
            if (!Resources::Exists(a->controller))
                Problem(Resources::FullPath(path, ".json") + ": " + a->gameObject().PathFrom() +
                        ": animation controller '" + a->controller + "' not found");
        }
    }
    for (const std::string& path : Resources::List("Animators", ".json", true)) {
        auto c = AnimatorController::Load(path);
        if (!c) Problem(c.ErrorMessage());
    }
}

void Validator::CheckMaps() {
    int numberMaps = -1;
    auto main = Resources::LoadTemplate("Scenes/Main");
    if (main) {
        if (ResourcesManager* rm = main.Value()->GetComponentInChildren<ResourcesManager>(true)) {
            numberMaps = rm->numberMaps;
            if (numberMaps < 1) Problem(Resources::FullPath("Scenes/Main", ".json") + ": numberMaps must be at least 1");
            if (rm->ignoreFirstMapRandom < 0 || rm->ignoreFirstMapRandom >= numberMaps)
                Problem(Resources::FullPath("Scenes/Main", ".json") +
                        ": ignoreFirstMapRandom must be from 0 to numberMaps - 1");
        } else {
            Problem(Resources::FullPath("Scenes/Main", ".json") + ": no ResourcesManager in the main scene");
        }
    }
    int consecutive = 0;
    while (Resources::Exists("Maps/Map" + std::to_string(consecutive))) ++consecutive;
    if (numberMaps >= 0 && consecutive != numberMaps)
        Problem(_root + "/Maps: numberMaps is " + std::to_string(numberMaps) + " but Map0 to Map" +
                std::to_string(consecutive - 1) + " exist" +
                (consecutive < numberMaps ? " (Map" + std::to_string(consecutive) + " is missing)" : ""));
    for (const std::string& path : Resources::List("Maps", ".json")) {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        if (name.rfind("Map", 0) == 0 && std::stoi("0" + name.substr(3)) >= consecutive && name != "Map")
            Problem(Resources::FullPath(path, ".json") + ": not reachable: the maps before it have a gap");
    }
    for (int i = 0; i < consecutive; ++i) CheckMap("Maps/Map" + std::to_string(i));
}

void Validator::CheckMap(const std::string& path) {
    ++_maps;
    const std::string file = Resources::FullPath(path, ".json");
    auto proto = Resources::LoadTemplate(path);
    if (!proto) return;  // already reported
    if (!proto.Value()->GetComponent<Map>()) {
        Problem(file + ": the root object has no Map");
        return;
    }
    // Build the map alone in a scene of its own, as the game does, and look at it live.
    SettingsStore::SetCurrent(SettingsStore::InMemory());
    QLBehaviour::ClearRegistry();
    {
        Scene scene;
        GameObject* copy = scene.Instantiate(*proto.Value());
        Map* map = copy->GetComponent<Map>();
        if (!map->stepsParent.Alive()) Problem(file + ": /components: Map.stepsParent is not set");
        if (map->steps.empty()) Problem(file + ": the map has no steps under its stepsParent");
        NavigationWorld* nav = scene.FindService<NavigationWorld>();
        if (!nav || !nav->HasMesh()) Problem(file + ": no navigation mesh was baked (NavMeshBakeSettings on the root?)");
        for (size_t s = 0; s < map->steps.size(); ++s) {
            Step* step = map->steps[s].Get();
            const std::string where = file + ": " + step->gameObject().PathFrom();
            if (step->enemies.empty()) Problem(where + ": step " + std::to_string(s) + " has no enemies");
            if (!nav || !nav->HasMesh()) continue;
            Vector3 from;
            if (!nav->SamplePosition(step->transform().position(), 4, from)) {
                Problem(where + ": the step's place is not on the navigation mesh");
                continue;
            }
            for (const auto& e : step->enemies) {
                Vector3 at;
                const std::string enemy = e->gameObject().PathFrom();
                if (!nav->SamplePosition(e->transform().position(), 2, at)) {
                    Problem(file + ": " + enemy + ": the enemy stands off the navigation mesh");
                    continue;
                }
                std::vector<Vector3> corners;
                if (nav->CalculatePath(at, from, corners) != NavPathStatus::Complete)
                    Problem(file + ": " + enemy + ": the enemy cannot reach its step on the navigation mesh");
            }
        }
        scene.Quit();
    }
    QLBehaviour::ClearRegistry();
}

}  // namespace mn
