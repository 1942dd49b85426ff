#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Result.h"

namespace mn {

class GameObject;

/// Resources below the resource root (default: `assets/` beside the executable, else the
/// source tree's). Paths are relative to the root, use '/', and omit the extension.
class Resources {
public:
    static void SetRoot(const std::string& root);
    static const std::string& Root();
    /// The default root for a program started as `argv0`, or empty when none exists.
    static std::string FindDefaultRoot(const std::string& argv0);

    /// Full file path of a resource with the given extension (".json", ".wav", ...).
    /// Rejects paths that climb out of the root ("..") or are absolute: empty result.
    static std::string FullPath(const std::string& path, const std::string& extension);
    static bool Exists(const std::string& path, const std::string& extension = ".json");
    static Result<std::string> LoadText(const std::string& path, const std::string& extension = ".json");
    /// Parses `path`.json; errors name the file and the position.
    static Result<nlohmann::json> LoadJson(const std::string& path);
    /// Resource paths (without extension) of every file with `extension` in `folder`, sorted;
    /// `recursive` includes sub-folders.
    static std::vector<std::string> List(const std::string& folder, const std::string& extension,
                                         bool recursive = false);

    /// The template at `path`, loaded once and kept: a tree of template objects to copy with
    /// Scene::Instantiate. A broken template gives an error naming its file and JSON path and
    /// leaves nothing behind.
    static Result<GameObject*> LoadTemplate(const std::string& path);
    /// Loads the template at `path` again from its files, with the templates it uses: later
    /// loads give the new ones, objects made from the old ones go on as they were. A broken
    /// file gives its error and leaves the loaded templates as they were.
    static Result<GameObject*> ReloadTemplate(const std::string& path);
    /// Forgets every loaded template (tests; a new resource root).
    static void ClearTemplates();
};

}  // namespace mn
