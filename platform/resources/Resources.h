#pragma once
#include <string>
#include <string_view>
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
    /// Deepest nesting of arrays and objects a file of the game may use.
    static constexpr int MAX_JSON_DEPTH = 512;
    /// Parses any bytes: bad syntax, numbers out of range, nesting deeper than MAX_JSON_DEPTH
    /// and running out of memory all come back as an error naming `fileName`, never as an
    /// exception. Messages read "<fileName>: <heading>: <what is wrong>".
    static Result<nlohmann::json> ParseJson(std::string_view text, const std::string& fileName,
                                            const std::string& heading = "bad JSON");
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
