#pragma once
#include <string>

namespace mn {

/// Where the game keeps what it writes for the player: settings, analytics lines.
namespace DataFolder {

/// The data folder, created if missing: `override` when not empty, else $MARIONETTE_DATA_DIR,
/// else $XDG_DATA_HOME/marionette, else $HOME/.local/share/marionette. Empty or relative
/// $XDG_DATA_HOME is ignored, as the XDG rules ask. A folder that cannot be created is logged
/// and still returned; opening the settings there then falls back to memory.
std::string Resolve(const std::string& override);

/// The settings file inside a data folder: `folder + "/settings.db"`.
std::string SettingsPath(const std::string& folder);

}  // namespace DataFolder
}  // namespace mn
