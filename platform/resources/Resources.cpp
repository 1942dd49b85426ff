/*
 * Turns resource paths into files below one root folder, reads them as text or JSON, lists them,
 * and hands template requests to a single loader. The root and that loader live in one
 * process-wide state, so changing the root also drops the loaded templates and reads the layer
 * names found there. A named resource goes through FullPath, whose empty result marks a refused
 * path. JSON passes a nesting check before the parser sees it, and failures to read or parse come
 * back as Result errors.
 */
#include "platform/resources/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/Log.h"
#include "platform/resources/TemplateLoader.h"
#include "platform/scene/Layers.h"

namespace mn {
namespace fs = std::filesystem;

namespace {
struct ResourceState {
    std::string root;
    TemplateLoader templates;
};

ResourceState& State() {
    static ResourceState s;
    return s;
}

// Layer names of the game live beside the templates, in Layers.json: {"Ground": 8, ...}.
void LoadLayerNames() {
    auto j = Resources::LoadJson("Layers");
    if (!j) return;
    if (!j->is_object()) {
        Log::Error(Resources::FullPath("Layers", ".json") + ": expected {\"LayerName\": number}");
        return;
    }
    // Entries are checked one by one: a bad one is logged and skipped, and the rest still take
    // effect.
    for (auto it = j->begin(); it != j->end(); ++it) {
        if (!it.value().is_number_integer() || it.value().get<int>() < 1 || it.value().get<int>() >= Layers::COUNT) {
            Log::Error(Resources::FullPath("Layers", ".json") + ": /" + it.key() + ": expected a layer number 1..31");
            continue;
        }
        Layers::SetName(it.value().get<int>(), it.key());
    }
}
}  // namespace

void Resources::SetRoot(const std::string& root) {
    ResourceState& s = State();
    // The root is stored before Exists runs, since Exists asks Root() for it. Trailing slashes go,
    // so "assets//" becomes "assets", but a lone "/" stays.
    s.root = root;
    while (s.root.size() > 1 && s.root.back() == '/') s.root.pop_back();
    s.templates.Clear();
    if (Exists("Layers")) LoadLayerNames();
}

const std::string& Resources::Root() {
    ResourceState& s = State();
    if (s.root.empty()) {
#ifdef MARIONETTE_SOURCE_ASSETS
        // Set before Exists, which calls Root() again through FullPath: the nested call finds a
        // non-empty root and returns, where an empty one would recurse without end.
        s.root = MARIONETTE_SOURCE_ASSETS;
        if (Exists("Layers")) LoadLayerNames();
#endif
    }
    return s.root;
}

std::string Resources::FindDefaultRoot(const std::string& argv0) {
    std::error_code ec;
    // This can fail when `argv0` is a bare command name found through PATH; on Linux
    // /proc/self/exe then gives the real file.
    fs::path exe = fs::canonical(fs::path(argv0), ec);
    if (ec) exe = fs::canonical("/proc/self/exe", ec);
    if (!ec) {
        // Climbs from the executable's folder: /opt/game/bin/run tries /opt/game/bin/assets,
        // /opt/game/assets, /opt/assets, then /assets. The root folder is its own parent, so the
        // loop has to break there.
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (fs::is_directory(dir / "assets", ec)) return (dir / "assets").string();
            if (dir == dir.root_path()) break;
        }
    }
#ifdef MARIONETTE_SOURCE_ASSETS
    if (fs::is_directory(MARIONETTE_SOURCE_ASSETS, ec)) return MARIONETTE_SOURCE_ASSETS;
#endif
    return "";
}

std::string Resources::FullPath(const std::string& path, const std::string& extension) {
    // A resource path names a file below the root and nothing else.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return "";
    // Whole parts are compared, so "a/../b" is refused and "a..b" passes.
    for (const auto& part : fs::path(path))
        if (part == "..") return "";
    return Root() + "/" + path + extension;
}

bool Resources::Exists(const std::string& path, const std::string& extension) {
    const std::string full = FullPath(path, extension);
    std::error_code ec;
    return !full.empty() && fs::is_regular_file(full, ec);
}

Result<std::string> Resources::LoadText(const std::string& path, const std::string& extension) {
    const std::string full = FullPath(path, extension);
    if (full.empty()) return Error{"'" + path + "' is not a resource path below " + Root()};
    std::ifstream in(full, std::ios::binary);
    if (!in) return Error{full + ": cannot be read"};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Result<nlohmann::json> Resources::LoadJson(const std::string& path) {
    auto text = LoadText(path, ".json");
    if (!text) return text.GetError();
    return ParseJson(text.Value(), FullPath(path, ".json"));
}

namespace {
// Where nesting first goes deeper than `limit`, as "line L, column C"; empty when it never does.
// Copying, comparing and printing a parsed value recurse once per level, so a file nested
// thousands deep is refused before it is parsed.
std::string TooDeepAt(std::string_view text, int limit) {
    int depth = 0, line = 1;
    size_t lineStart = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string; brackets inside strings
            // do not count.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '\n') {
            ++line;
            lineStart = i + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return "line " + std::to_string(line) + ", column " + std::to_string(i - lineStart + 1);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return "";
}
}  // namespace

Result<nlohmann::json> Resources::ParseJson(std::string_view text, const std::string& fileName,
                                            const std::string& heading) {
    if (std::string at = TooDeepAt(text, MAX_JSON_DEPTH); !at.empty())
        return Error{fileName + ": " + heading + ": arrays and objects nested deeper than " +
                     std::to_string(MAX_JSON_DEPTH) + " levels at " + at};
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors, and numbers too large for a double ("1e400").
        return Error{fileName + ": " + heading + ": " + e.what()};
    } catch (const std::bad_alloc&) {
        return Error{fileName + ": " + heading + ": too large to read"};
    }
}

std::vector<std::string> Resources::List(const std::string& folder, const std::string& extension, bool recursive) {
    std::vector<std::string> out;
    const std::string base = folder.empty() ? Root() : FullPath(folder, "");
    std::error_code ec;
    if (base.empty() || !fs::is_directory(base, ec)) return out;
    auto add = [&](const fs::directory_entry& e) {
        if (!e.is_regular_file() || e.path().extension() != extension) return;
        // Relative to the root, not to `folder`, so a result can go straight back to LoadText or
        // LoadTemplate: Units/Tank.json listed from "Units" gives "Units/Tank".
        fs::path rel = fs::relative(e.path(), Root(), ec);
        rel.replace_extension();
        out.push_back(rel.generic_string());
    };
    if (recursive) {
        for (const auto& e : fs::recursive_directory_iterator(base, ec)) add(e);
    } else {
        for (const auto& e : fs::directory_iterator(base, ec)) add(e);
    }
    // Directory iteration has no set order; sorting makes the list repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

Result<GameObject*> Resources::LoadTemplate(const std::string& path) {
    // Settles the default root and its layer names before a template can refer to a layer by name.
    Root();
    return State().templates.Load(path);
}

Result<GameObject*> Resources::ReloadTemplate(const std::string& path) { return State().templates.Reload(path); }

void Resources::ClearTemplates() { State().templates.Clear(); }

}  // namespace mn
