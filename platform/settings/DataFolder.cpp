/*
 * Takes the first non-empty candidate folder, creates it and returns it as a plain string; nothing
 * is cached, so each Resolve call reads the environment again.
 */
#include "platform/settings/DataFolder.h"

#include "platform/base/Log.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace mn {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable becomes an empty string, since building std::string from null is
    // undefined.
    return value ? value : "";
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    // Covers a process started without HOME; the text is copied out because later passwd calls may
    // overwrite the entry.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

std::string Choose(const std::string& override) {
    if (!override.empty()) return override;
    if (std::string dir = Env("MARIONETTE_DATA_DIR"); !dir.empty()) return dir;
    // The empty test must precede front(). "/data" gives "/data/marionette"; "data" falls through
    // to the home folder.
    if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
        return xdg + "/marionette";
    }
    if (std::string home = HomeFolder(); !home.empty()) return home + "/.local/share/marionette";
    Log::Warning("settings: no home folder is known; keeping data in ./marionette-data");
    return "marionette-data";
}

}  // namespace

std::string DataFolder::Resolve(const std::string& override) {
    std::string folder = Choose(override);
    std::error_code ec;
    // With an error_code this does not throw on a filesystem error, and an existing folder leaves
    // ec clear.
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::Warning("settings: cannot create data folder " + folder + " (" + ec.message() + ")");
    return folder;
}

std::string DataFolder::SettingsPath(const std::string& folder) { return folder + "/settings.db"; }

}  // namespace mn
