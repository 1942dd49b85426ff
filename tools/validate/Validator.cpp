/*
 * Loads the game's JSON data and collects what is wrong with it as lines of text, carrying on
 * after each finding. Run works through a table of checks for the whole data folder, while RunMap
 * looks at a single map; both point the shared Resources at the root and clear its templates
 * first. Most checks read the loaded templates as they are, but a map is also instantiated in a
 * scene of its own, so that its steps and navigation mesh can be tested live. The template check
 * goes first, because the later ones pass silently over a template that does not load.
 */
#include "tools/validate/Validator.h"

#include <algorithm>
#include <climits>
#include <set>

#include "bonuses/Bonus.h"
#include "bonuses/BonusModule.h"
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
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "progression/Menus.h"
#include "progression/UnlockManager.h"

namespace mn {

namespace {
// Folders of JSON files that are not object templates.
bool IsTemplatePath(const std::string& p) {
    // Matches only at the start of the path, so a folder of the same name deeper down still counts
    // as templates.
    for (const char* folder : {"Animators/", "Meshes/", "Materials/"})
        if (p.rfind(folder, 0) == 0) return false;
    return p != "Layers";
}

// The number of a map file "Map<digits>", or -1 when the name has other characters after
// "Map"; numbers too large for an int read as INT_MAX (they can never be reached).
long long MapNumber(const std::string& name) {
    // A bare "Map" without digits is turned away here too.
    if (name.size() <= 3 || name.rfind("Map", 0) != 0) return -1;
    long long n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        // Capping at every digit keeps the product far inside long long, however long the name is.
        // "Map12" goes 1, 12, and "Map007" reads as 7.
        n = std::min<long long>(n * 10 + (name[i] - '0'), INT_MAX);
    }
    return n;
}
}  // namespace

std::vector<std::string> Validator::Run() {
    Resources::SetRoot(_root);
    Resources::ClearTemplates();
    // A check that trips over something unforeseen reports it and lets the others run.
    const std::pair<const char*, void (Validator::*)()> checks[] = {
        {"templates", &Validator::CheckTemplates},
        {"animation controllers", &Validator::CheckControllers},
        {"maps", &Validator::CheckMaps},
        {"unlock table", &Validator::CheckUnlockTable},
        {"bonus catalogue", &Validator::CheckBonuses},
    };
    // Findings made before an exception are kept. The catch covers a whole check, so an exception
    // from one map also ends the check of the maps after it.
    for (const auto& [what, check] : checks) {
        try {
            (this->*check)();
        } catch (const std::exception& e) {
            Problem(_root + ": checking the " + what + " stopped on an unexpected error: " + e.what());
        }
    }
    return _problems;
}

std::vector<std::string> Validator::RunMap(const std::string& path) {
    Resources::SetRoot(_root);
    Resources::ClearTemplates();
    try {
        // Loaded here first so that a failure is reported: CheckMap itself returns without a word
        // when the template does not load.
        if (auto r = Resources::LoadTemplate(path); !r) Problem(r.ErrorMessage());
        CheckMap(path);
    } catch (const std::exception& e) {
        Problem(Resources::FullPath(path, ".json") + ": checking the map stopped on an unexpected error: " + e.what());
    }
    return _problems;
}

void Validator::CheckTemplates() {
    for (const std::string& path : Resources::List("", ".json", true)) {
        if (!IsTemplatePath(path)) continue;
        // Counted before loading, so broken templates are part of the total.
        ++_templates;
        auto r = Resources::LoadTemplate(path);
        if (!r) Problem(r.ErrorMessage());
    }
}

// Works in two passes: first that each controller named by a template exists, then that each file
// under Animators loads, whether or not a template uses it.
void Validator::CheckControllers() {
    std::set<std::string> used;
    for (const std::string& path : Resources::List("", ".json", true)) {
        if (!IsTemplatePath(path)) continue;
        auto r = Resources::LoadTemplate(path);
        // In a full run CheckTemplates has already reported this one.
        if (!r) continue;
        for (Animator* a : r.Value()->GetComponentsInChildren<Animator>(true)) {
            // The insert fails for a name seen before, so each controller is looked up once and a
            // missing one is reported only for the first Animator found using it.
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
    // Stays -1 when the main scene gives no count, and the comparison with the files is then
    // skipped.
    int numberMaps = -1;
    auto main = Resources::LoadTemplate("Scenes/Main");
    if (main) {
        if (ResourcesManager* rm = main.Value()->GetComponentInChildren<ResourcesManager>(true)) {
            numberMaps = rm->numberMaps;
            if (numberMaps < 1) Problem(Resources::FullPath("Scenes/Main", ".json") + ": numberMaps must be at least 1");
            // With numberMaps 5 the allowed values are 0 to 4. With numberMaps 0 no value passes,
            // so both problems appear.
            if (rm->ignoreFirstMapRandom < 0 || rm->ignoreFirstMapRandom >= numberMaps)
                Problem(Resources::FullPath("Scenes/Main", ".json") +
                        ": ignoreFirstMapRandom must be from 0 to numberMaps - 1");
        } else {
            Problem(Resources::FullPath("Scenes/Main", ".json") + ": no ResourcesManager in the main scene");
        }
    }
    // Ends up as the number of maps in an unbroken row from Map0, which is also the first missing
    // number.
    int consecutive = 0;
    while (Resources::Exists("Maps/Map" + std::to_string(consecutive))) ++consecutive;
    // With Map0, Map1 and Map3 on disk and numberMaps 4, consecutive is 2: the message names Map2
    // as missing, and the loop below reports Map3 as not reachable.
    if (numberMaps >= 0 && consecutive != numberMaps)
        Problem(_root + "/Maps: numberMaps is " + std::to_string(numberMaps) + " but Map0 to Map" +
                std::to_string(consecutive - 1) + " exist" +
                (consecutive < numberMaps ? " (Map" + std::to_string(consecutive) + " is missing)" : ""));
    for (const std::string& path : Resources::List("Maps", ".json")) {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        // Names that are not a plain map number give -1 and so are never reported here.
        if (MapNumber(name) >= consecutive)
            Problem(Resources::FullPath(path, ".json") + ": not reachable: the maps before it have a gap");
    }
    // Maps behind a gap do not get the live check.
    for (int i = 0; i < consecutive; ++i) CheckMap("Maps/Map" + std::to_string(i));
}

void Validator::CheckUnlockTable() {
    auto main = Resources::LoadTemplate("Scenes/Main");
    if (!main) return;  // already reported
    const std::string file = Resources::FullPath("Scenes/Main", ".json");
    for (UnlockManager* um : main.Value()->GetComponentsInChildren<UnlockManager>(true)) {
        const std::string where = file + ": " + um->gameObject().PathFrom() + ": UnlockManager.buttons";
        // The unlock screen fills from the entry before to the current one: each entry needs
        // a level of its own, above the one before.
        std::vector<size_t> order(um->buttons.size());
        // Sorts positions instead of the entries themselves, so the messages can name an entry by
        // its place in the file and the shared template stays unchanged.
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // The stable sort keeps equal levels in file order, so the later entry is reported against
        // the earlier one. Levels 5, 3, 5 give the order 1, 0, 2, and entry 2 is said to share its
        // level with entry 0.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return um->buttons[a].unlockLevel < um->buttons[b].unlockLevel;
        });
        for (size_t k = 0; k < order.size(); ++k) {
            const UnlockManager::Data& d = um->buttons[order[k]];
            const std::string at = where + "/" + std::to_string(order[k]);
            if (d.unlockLevel < 1) Problem(at + ": unlockLevel must be at least 1");
            if (d.sButton.empty()) Problem(at + ": sButton names no picture");
            // Equal levels are neighbours after the sort, so looking one entry back finds every
            // duplicate.
            if (k > 0 && um->buttons[order[k - 1]].unlockLevel == d.unlockLevel)
                Problem(at + ": unlockLevel " + std::to_string(d.unlockLevel) + " is also the unlockLevel of entry " +
                        std::to_string(order[k - 1]) + "; each entry needs a level of its own");
        }
    }
    for (MenuUnlock* menu : main.Value()->GetComponentsInChildren<MenuUnlock>(true)) {
        const std::string where = file + ": " + menu->gameObject().PathFrom() + ": MenuUnlock.";
        if (!menu->iUnlock.Alive()) Problem(where + "iUnlock is not set: the unlock screen has no picture to fill");
        if (!menu->bNext.Alive()) Problem(where + "bNext is not set: the unlock screen has no way on");
    }
}

// Checks one map in two stages: the template must load and have a Map on its root, then a live
// copy is tested for steps, enemies and walkable paths. The settings store and the behaviour
// registry are shared by the whole process, so this replaces the current settings and empties the
// registry.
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
    // Cleared before and after the scene, so that one map's objects are not found while another is
    // checked.
    QLBehaviour::ClearRegistry();
    {
        // The inner block destroys the scene before the registry is cleared for the second time.
        Scene scene;
        GameObject* copy = scene.Instantiate(*proto.Value());
        Map* map = copy->GetComponent<Map>();
        if (!map->stepsParent.Alive()) Problem(file + ": /components: Map.stepsParent is not set");
        if (map->steps.empty()) Problem(file + ": the map has no steps under its stepsParent");
        // May be null, so each later use tests the pointer before asking for the mesh.
        NavigationWorld* nav = scene.FindService<NavigationWorld>();
        if (!nav || !nav->HasMesh()) Problem(file + ": no navigation mesh was baked (NavMeshBakeSettings on the root?)");
        for (size_t s = 0; s < map->steps.size(); ++s) {
            Step* step = map->steps[s].Get();
            if (!step) continue;
            const std::string where = file + ": " + step->gameObject().PathFrom();
            if (step->enemies.empty()) Problem(where + ": step " + std::to_string(s) + " has no enemies");
            // The enemy count above needs no mesh, but everything below does. Its absence was
            // already reported once for the map, so it is not repeated for each step.
            if (!nav || !nav->HasMesh()) continue;
            Vector3 from;
            // Fills from with the matching point on the mesh, the goal for all enemies of this
            // step. Without it there is nothing to lead them to, so they are skipped.
            if (!nav->SamplePosition(step->transform().position(), 4, from)) {
                Problem(where + ": the step's place is not on the navigation mesh");
                continue;
            }
            for (const auto& e : step->enemies) {
                if (!e.Alive()) continue;
                Vector3 at;
                const std::string enemy = e->gameObject().PathFrom();
                // An enemy off the mesh gets this message only, as no path can be sought without a
                // starting point.
                if (!nav->SamplePosition(e->transform().position(), 2, at)) {
                    Problem(file + ": " + enemy + ": the enemy stands off the navigation mesh");
                    continue;
                }
                std::vector<Vector3> corners;
                // Despite the names, the path runs from the enemy at "at" to the step at "from". A
                // path that gets only part of the way counts as a failure; the corners are not
                // read.
                if (nav->CalculatePath(at, from, corners) != NavPathStatus::Complete)
                    Problem(file + ": " + enemy + ": the enemy cannot reach its step on the navigation mesh");
            }
        }
        scene.Quit();
    }
    QLBehaviour::ClearRegistry();
}

}  // namespace mn

namespace mn {

// Gathers the keys of all bonuses in the main scene first, then tests the keys that maps exclude
// against them. Without the main scene every excluded key would look unknown, so the maps are then
// left out as well.
void Validator::CheckBonuses() {
    auto main = Resources::LoadTemplate("Scenes/Main");
    if (!main) return;  // already reported
    const std::string file = Resources::FullPath("Scenes/Main", ".json");
    // One set for all modules, so a key used in two different modules is found too.
    std::set<std::string> keys;
    for (const BonusModule* m : main.Value()->GetComponentsInChildren<BonusModule>(true)) {
        const std::string where = file + ": " + m->gameObject().PathFrom() + ": BonusModule.bonuses/";
        for (size_t i = 0; i < m->bonuses.size(); ++i) {
            const Bonus* b = m->bonuses[i].Get();
            if (!b) {
                Problem(where + std::to_string(i) + ": not a bonus template");
                continue;
            }
            // An empty key never enters the set, so several bonuses without a key each get this
            // message instead of being called duplicates.
            if (b->key.empty()) Problem(where + std::to_string(i) + ": the bonus has no key");
            else if (!keys.insert(b->key).second)
                Problem(where + std::to_string(i) + ": key '" + b->key + "' is also the key of an earlier bonus");
            if (b->sprite.empty()) Problem(where + std::to_string(i) + ": bonus '" + b->key + "' has no sprite");
        }
    }
    // Walks the same unbroken row of maps as CheckMaps and stops at the first missing number.
    for (int i = 0; Resources::Exists("Maps/Map" + std::to_string(i)); ++i) {
        const std::string path = "Maps/Map" + std::to_string(i);
        auto map = Resources::LoadTemplate(path);
        if (!map) continue;
        for (const ExcludeBonus* e : map.Value()->GetComponentsInChildren<ExcludeBonus>(true)) {
            // Having a parent means the object is not the root. Its keys are still checked below,
            // so a misplaced ExcludeBonus can give both kinds of message.
            if (e->gameObject().transform().parent())
                Problem(Resources::FullPath(path, ".json") + ": " + e->gameObject().PathFrom() +
                        ": ExcludeBonus only counts on the map's root object");
            for (const std::string& key : e->bonuses)
                if (!keys.count(key))
                    Problem(Resources::FullPath(path, ".json") + ": ExcludeBonus.bonuses: no bonus '" + key +
                            "' in the catalogue");
        }
    }
}

}  // namespace mn
