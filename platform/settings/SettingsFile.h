#pragma once
// Internal to platform/settings: opening, checking and moving aside the SQLite file behind a
// SettingsStore. The rest of the game only sees SettingsStore.
#include "platform/base/Result.h"
#include "platform/settings/SettingsStore.h"

#include <memory>
#include <string>

namespace mn {

class SettingsFile {
public:
    /// How long a save or an open waits for another process that holds the file's lock.
    static constexpr int BUSY_TIMEOUT_MS = 500;
    /// Values of the `type` column; a row of any other type is left alone and reads as missing.
    static constexpr int TYPE_INT = 1;
    static constexpr int TYPE_FLOAT = 2;
    static constexpr int TYPE_STRING = 3;

    /// The whole of SettingsStore::Open: load, or move aside and start fresh, or fall back.
    static std::unique_ptr<SettingsStore> Open(const std::string& path);

    /// Where a bad file at `path` would be moved now: `<path>.corrupt-<UTC time>[-n]`,
    /// a name that nothing uses yet.
    static std::string MovedAsideName(const std::string& path);

private:
    enum class Outcome {
        Ready,        ///< the store is open on the file and holds its values
        Unavailable,  ///< the file may be fine but cannot be used now (locked, read-only, permissions)
        Unreadable,   ///< not a settings database: garbage, damaged, wrong schema
    };
    struct Attempt {
        Outcome outcome = Outcome::Ready;
        std::string reason;
    };

    static Attempt Load(SettingsStore& store, const std::string& path);
    /// Reads the values of a file that cannot be opened for writing; the store keeps them
    /// in memory and its database stays closed.
    static Attempt LoadReadOnly(SettingsStore& store, const std::string& path);
    static Attempt CheckSchema(sqlite3* db, bool* fresh);
    static Attempt ReadValues(SettingsStore& store, const std::string& path);
    static Result<std::string> MoveAside(const std::string& path);
};

}  // namespace mn
