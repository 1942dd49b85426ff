/*
 * Each target feeds one block of bytes to a loader, mostly by writing it as a file in a scratch
 * folder and loading that file the normal way; the input script is parsed straight from memory.
 * Errors the loaders report are ignored, since rejecting bad input is a valid outcome. The scratch
 * folder is shared by all runs of the process, so a target overwrites or clears what the previous
 * input left.
 */
#include "fuzz/FuzzTargets.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string_view>

#include "core/QLBehaviour.h"
#include "platform/base/Log.h"
#include "platform/input/InputScript.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"
#include "tools/validate/Validator.h"

namespace mn::fuzz {
namespace fs = std::filesystem;

namespace {

// One scratch folder per process, emptied at exit.
struct Scratch {
    fs::path root;
    Scratch() {
        // The process id keeps fuzzers running in parallel out of each other's files; a folder
        // left under the same id is cleared first.
        root = fs::temp_directory_path() / ("marionette-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        Log::SetLevel(static_cast<LogLevel>(int(LogLevel::Error) + 1));  // silent: the fuzzer prints its own lines
    }
    ~Scratch() {
        std::error_code ec;
        // The error_code form does not throw on a failed removal, which in a destructor would end
        // the process.
        fs::remove_all(root, ec);
    }
};

const fs::path& Root() {
    // Built on first use and destroyed at normal process exit, which is when the folder is
    // removed.
    static Scratch scratch;
    return scratch.root;
}

void WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A resource root holding the bytes as Fuzz.json and a small template it may instance.
void PrepareTemplateRoot(const uint8_t* data, size_t size) {
    const fs::path root = Root() / "templates";
    // The base template does not depend on the input, so it is written once per process.
    if (!fs::exists(root / "Base.json")) {
        fs::create_directories(root);
        std::ofstream(root / "Base.json") << R"({"name": "Base", "children": [{"name": "Child"}]})";
    }
    WriteFile(root / "Fuzz.json", data, size);
    Resources::SetRoot(root.string());
}

// A resource root with every shipped folder linked in, except the maps: Map0 is the bytes.
void PrepareMapRoot(const uint8_t* data, size_t size) {
    const fs::path root = Root() / "assets";
    // The links are made once per process. Maps is a real folder, not a link, so writing Map0
    // stays in the scratch folder and does not touch the shipped maps.
    if (!fs::exists(root)) {
        fs::create_directories(root / "Maps");
        for (const auto& entry : fs::directory_iterator(MARIONETTE_SOURCE_ASSETS)) {
            if (entry.path().filename() == "Maps") continue;
            fs::create_symlink(entry.path(), root / entry.path().filename());
        }
    }
    WriteFile(root / "Maps/Map0.json", data, size);
}

}  // namespace

void LoadTemplate(const uint8_t* data, size_t size) {
    PrepareTemplateRoot(data, size);
    (void)Resources::LoadTemplate("Fuzz");
}

void InstantiateTemplate(const uint8_t* data, size_t size) {
    PrepareTemplateRoot(data, size);
    auto proto = Resources::LoadTemplate("Fuzz");
    if (!proto) return;
    Scene scene;
    scene.Instantiate(*proto.Value());
    // One frame of 1/60 s takes the new objects past creation and into their first update.
    scene.RunFrame(1.0f / 60);
    scene.Quit();
}

void LoadInputScript(const uint8_t* data, size_t size) {
    (void)InputScript::ParseText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
}

void OpenSettings(const uint8_t* data, size_t size) {
    const fs::path folder = Root() / "settings";
    // Clears the whole folder, so that nothing the store wrote beside the database for an earlier
    // input affects this one.
    fs::remove_all(folder);
    WriteFile(folder / "settings.db", data, size);
    {
        // The inner block destroys this store before the second one opens the same file.
        auto store = SettingsStore::Open((folder / "settings.db").string());
        const int level = store->GetInt("LEVEL1", 1);
        (void)store->GetString("PSEUDO1");
        (void)store->GetFloat("volume");
        // Changes the value so that there is something to save: 5 becomes 6, a missing level
        // becomes 2. From 1000000 up it stays as it is, so the largest int does not overflow.
        store->SetInt("LEVEL1", level + (level < 1000000 ? 1 : 0));
        store->SetString("PSEUDO1", "Fuzz");
        (void)store->SaveNow();
    }
    // Whatever the first open made of it, the second reads it back.
    auto again = SettingsStore::Open((folder / "settings.db").string());
    (void)again->GetInt("LEVEL1");
}

void ValidateMap(const uint8_t* data, size_t size) {
    PrepareMapRoot(data, size);
    Validator validator((Root() / "assets").string());
    (void)validator.RunMap("Maps/Map0");
    // The registry outlives the validator, so it is emptied here to keep one input's behaviours
    // out of the next run.
    QLBehaviour::ClearRegistry();
}

// The fuzz program picks its entry by comparing these names, so renaming one means changing
// MARIONETTE_FUZZ_TARGET too.
const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"template", &LoadTemplate},
        {"instantiate", &InstantiateTemplate},
        {"input_script", &LoadInputScript},
        {"settings", &OpenSettings},
        {"validate_map", &ValidateMap},
    };
    return targets;
}

}  // namespace mn::fuzz
