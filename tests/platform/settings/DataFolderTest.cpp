/*
 * Checks which folder is chosen for the player's data and that it is created. Each case sets the
 * environment variables for its own scope, resolves the folder and compares it with a path inside
 * a scratch folder.
 */
#include "platform/settings/DataFolder.h"

#include "tests/platform/settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace mn {
namespace {

// Sets or clears an environment variable for one scope and puts the old value back.
class EnvVar {
public:
    EnvVar(const char* name, const std::optional<std::string>& value) : _name(name) {
        // The old value is copied before the change, because setenv may make the pointer from
        // getenv invalid.
        if (const char* old = std::getenv(name)) _old = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* _name;
    std::optional<std::string> _old;
};

struct FolderCase {
    const char* what;
    std::string override;
    // No value means the variable is unset, while an empty string means it is set to nothing.
    std::optional<std::string> dataDir, xdg;
    std::string expected;  // inside the test's scratch folder
};

TEST(SettingsDataFolder, PicksTheFirstSourceThatIsSetAndCreatesIt) {
    // Each case drops or spoils the source that won before, so the next one in line must take
    // over.
    const FolderCase cases[] = {
        {"override wins", "override", "env", "xdg", "override"},
        {"game variable", "", "env", "xdg", "env"},
        {"empty game variable is unset", "", "", "xdg", "xdg/marionette"},
        {"xdg data home", "", std::nullopt, "xdg", "xdg/marionette"},
        {"relative xdg is ignored", "", std::nullopt, "./relative/xdg", "home/.local/share/marionette"},
        {"home", "", std::nullopt, std::nullopt, "home/.local/share/marionette"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder dir;
        // Names are placed in the scratch folder, except empty and deliberately relative ones.
        auto inDir = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
            if (!v || v->empty() || v->front() == '.') return v;
            return dir / *v;
        };
        EnvVar dataDir("MARIONETTE_DATA_DIR", inDir(c.dataDir));
        EnvVar xdg("XDG_DATA_HOME", inDir(c.xdg));
        // Set in every case, so that the fallback never lands in the real home folder. The
        // variables are put back before the scratch folder goes, since locals are destroyed in
        // reverse order.
        EnvVar home("HOME", dir / "home");

        const std::string folder = DataFolder::Resolve(c.override.empty() ? "" : dir / c.override);
        EXPECT_EQ(folder, dir / c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
    EXPECT_EQ(DataFolder::SettingsPath("/data/marionette"), "/data/marionette/settings.db");
}

}  // namespace
}  // namespace mn
