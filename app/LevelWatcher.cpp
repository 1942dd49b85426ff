/*
 * Polls the files behind the level being played and rebuilds the level when one of them changes. A
 * render-stage hook calls Tick, which compares stored file stamps with fresh ones. On a difference
 * it collects the stamps again and calls Rebuild, which either swaps in the new map or leaves the
 * old one and shows a banner.
 */
#include "app/LevelWatcher.h"

#include <system_error>

#include "core/Game.h"
#include "core/Map.h"
#include "core/QLBehaviour.h"
#include "core/ResourcesManager.h"
#include "platform/base/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace mn {

namespace fs = std::filesystem;

LevelWatcher::LevelWatcher(Scene& scene) : _scene(scene), _nextLook(std::chrono::steady_clock::now()) {
    // The hook keeps a plain pointer to this watcher, so the watcher must exist as long as the
    // scene runs frames; App::Shutdown drops the scene first.
    scene.AddStageHook(FrameStage::Render, [this](float) { Tick(); });
}

std::string LevelWatcher::StampOf(const std::string& path) {
    const std::string file = Resources::FullPath(path, ".json");
    std::error_code ec;
    const auto time = fs::last_write_time(file, ec);
    // A missing file has a stamp of its own, so deleting a file and putting it back both count as
    // changes.
    if (ec) return "missing";
    const auto size = fs::file_size(file, ec);
    return std::to_string(time.time_since_epoch().count()) + "/" + std::to_string(ec ? 0 : size);
}

void LevelWatcher::Collect(const std::string& path, std::map<std::string, std::string>& stamps) const {
    // Skips a template used twice, and also ends the recursion when templates refer to each other
    // in a circle.
    if (stamps.count(path)) return;
    // Stamped before loading, so a file that does not parse is still watched and its repair is
    // noticed.
    stamps[path] = StampOf(path);
    auto json = Resources::LoadJson(path);
    if (!json) return;  // the load itself reports what is wrong
    // Every {"template": "Folder/Name"} below, at any depth: instances and template fields.
    std::vector<const nlohmann::json*> open{&json.Value()};
    // The open list holds pointers into json, which stays unchanged until the walk ends. Nesting
    // inside a file uses this list; a reference to another file recurses.
    while (!open.empty()) {
        const nlohmann::json* node = open.back();
        open.pop_back();
        if (node->is_object()) {
            if (auto t = node->find("template"); t != node->end() && t->is_string()) Collect(t->get<std::string>(), stamps);
            for (const auto& item : node->items()) open.push_back(&item.value());
        } else if (node->is_array()) {
            for (const auto& item : *node) open.push_back(&item);
        }
    }
}

void LevelWatcher::Tick() {
    const auto now = std::chrono::steady_clock::now();
    if (now < _nextLook) return;
    // Counted from now, not from the planned time, so a long stall is followed by one look and not
    // by several to catch up.
    _nextLook = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(POLL_SECONDS));
    const Game* game = QLBehaviour::GAME.Get();
    const Map* map = game ? game->map() : nullptr;
    if (!map) return;
    const std::string path = ResourcesManager::PATH_MAP + map->gameObject().name;
    if (path != _mapPath) {  // another level: watch its files from now on
        _mapPath = path;
        _stamps.clear();
        Collect(_mapPath, _stamps);
        // The first look at a level only sets the stamps to compare with; there is nothing to
        // rebuild yet.
        return;
    }
    bool changed = false;
    for (const auto& [file, stamp] : _stamps)
        if (StampOf(file) != stamp) changed = true;
    if (!changed) return;
    // Renewed before Rebuild, whether or not that succeeds: a broken file is tried once per
    // change, not at every look, and templates newly referred to join the watch.
    _stamps.clear();
    Collect(_mapPath, _stamps);
    Rebuild();
}

void LevelWatcher::Rebuild() {
    auto loaded = Resources::ReloadTemplate(_mapPath);
    // The file must load and have a Map on its root before anything in the running game is
    // touched.
    Map* fresh = loaded ? loaded.Value()->GetComponent<Map>() : nullptr;
    if (!loaded || !fresh) {
        ShowError(loaded ? Resources::FullPath(_mapPath, ".json") + ": the root holds no Map" : loaded.ErrorMessage());
        return;
    }
    Game* game = QLBehaviour::GAME.Get();
    ResourcesManager* catalogue = QLBehaviour::RESOURCESMANAGER.Get();
    if (!game || !catalogue) return;
    catalogue->ReplaceMap(catalogue->mapLast(), fresh);
    // Read before the switch to Home below, which would otherwise hide that the level was being
    // played.
    const Game::States state = game->state();
    if (state == Game::States::Home) {
        game->Reset();
    } else {
        // Through the home screen, which builds the level; play starts again at once.
        game->SetState(Game::States::Home);
        if (state == Game::States::Playing) game->SetState(Game::States::Playing);
    }
    ++_rebuilds;
    _error.clear();
    if (GameObject* banner = _banner.Get()) banner->SetActive(false);
    Log::Info("watch: " + _mapPath + " rebuilt from its files");
}

void LevelWatcher::ShowError(const std::string& message) {
    _error = message;
    Log::Error("watch: " + message + " (the level last loaded stays)");
    // The banner is built at the first error and reused for later ones; it is made again if its
    // object is gone.
    if (!_banner.Alive()) {
        GameObject* root = _scene.CreateObject("WatchBanner");
        root->AddComponent<Canvas>()->sortOrder = 300;
        auto* rect = root->AddComponent<UIRect>();
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        GameObject* band = _scene.CreateObject("Band", root);
        auto* r = band->AddComponent<UIRect>();
        r->anchorMin = {0, 1};
        r->anchorMax = {1, 1};
        r->anchoredPosition = {0, -160};
        r->sizeDelta = {-40, 280};
        Image* image = band->AddComponent<Image>();
        image->color = Color(0.55f, 0.08f, 0.08f, 1.0f);
        image->raycastTarget = false;
        GameObject* label = _scene.CreateObject("Text", band);
        auto* lr = label->AddComponent<UIRect>();
        lr->anchorMin = {0, 0};
        lr->anchorMax = {1, 1};
        lr->sizeDelta = {-30, -20};
        Text* text = label->AddComponent<Text>();
        text->fontSize = 36;
        text->color = Color::White();
        text->alignment = TextAlignment::Left;
        _banner = root;
        _bannerText = text;
    }
    if (Text* text = _bannerText.Get()) text->text = "Level not reloaded: " + message;
    if (GameObject* banner = _banner.Get()) banner->SetActive(true);
}

}  // namespace mn
