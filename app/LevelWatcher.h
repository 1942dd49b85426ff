#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/scene/Ref.h"

namespace mn {

class GameObject;
class Scene;
class Text;

/// For level designers (--watch): while the game runs, the file of the level being played and
/// the files of every template it uses are looked at a few times a second. When one changes,
/// the level is loaded again from its files and rebuilt where it stands: on the home screen
/// it is rebuilt there, during play it starts again; the stored progress is not touched. A
/// file that does not load is reported, with its file and JSON path, in the log and on the
/// screen, and the level last loaded stays.
class LevelWatcher {
public:
    explicit LevelWatcher(Scene& scene);

    /// Real seconds between two looks at the files.
    static constexpr double POLL_SECONDS = 0.25;

    /// The last load that failed, or empty once a load works again.
    const std::string& error() const { return _error; }
    int rebuilds() const { return _rebuilds; }

private:
    void Tick();
    /// The map's resource path and every template it uses, with their files' change stamps.
    void Collect(const std::string& path, std::map<std::string, std::string>& stamps) const;
    static std::string StampOf(const std::string& path);
    void Rebuild();
    void ShowError(const std::string& message);

    Scene& _scene;
    std::chrono::steady_clock::time_point _nextLook;
    std::string _mapPath;
    std::map<std::string, std::string> _stamps;
    std::string _error;
    int _rebuilds = 0;
    Ref<GameObject> _banner;
    Ref<Text> _bannerText;
};

}  // namespace mn
