#pragma once
#include "platform/base/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace mn {

/// The game's stored settings: level number, gamepad unlock level, unlock flags, switches.
/// String-keyed ints, floats and strings, each kept with its type. Reads come from an
/// in-memory copy; sets change that copy at once and are written to the file by Save() (one
/// transaction) or by the destructor. Use from the game thread only.
class SettingsStore {
public:
    /// Opens or creates the settings file at `path` (parent folders included). Never fails:
    /// a file SQLite finds is not a database, or damaged, is moved aside to
    /// `<path>.corrupt-<UTC time>` and a fresh one is started. A file or folder that is
    /// read-only is still read (its values show) and is left as it is; one that cannot be
    /// opened at all (permissions, a lock) is left alone too and the store keeps settings for
    /// this run only. Each of these cases writes one log line.
    static std::unique_ptr<SettingsStore> Open(const std::string& path);
    /// A store that lives in memory only; Save() succeeds and writes nothing.
    static std::unique_ptr<SettingsStore> InMemory();

    /// The store the game's data managers use; an in-memory store until SetCurrent is called.
    /// The reference stays valid until the next SetCurrent.
    static SettingsStore& Current();
    /// Saves and replaces the current store; null puts back an empty in-memory store.
    static void SetCurrent(std::unique_ptr<SettingsStore> store);

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The stored int, or `def` when the key is missing or holds another type.
    int GetInt(const std::string& name, int def = 0) const;
    void SetInt(const std::string& name, int value);
    /// The stored float, or `def` when the key is missing or holds another type.
    float GetFloat(const std::string& name, float def = 0.0f) const;
    void SetFloat(const std::string& name, float value);
    /// The stored string, or `def` when the key is missing or holds another type.
    std::string GetString(const std::string& name, const std::string& def = "") const;
    void SetString(const std::string& name, const std::string& value);

    /// True when the key holds a value of any type.
    bool HasKey(const std::string& name) const;
    void DeleteKey(const std::string& name);
    void DeleteAll();

    /// Commits every change since the last successful save in one transaction. On failure the
    /// error names the file, and the changes stay pending for the next attempt.
    Result<void> Save();
    /// Save() for the moments progress must outlive the process (a level won, something
    /// unlocked, the window sent to the background): a phone's system kills a game in the
    /// background without warning. The first failure is logged once (again only after a save
    /// has worked in between); returns whether everything is saved.
    bool SaveNow();
    /// SaveNow() on the current store.
    static bool SaveCurrent();
    /// The latest save attempt failed: changes of this run may be lost.
    bool saveFailed() const { return _saveFailed; }
    /// True when sets, deletes or a delete-all are waiting for Save().
    bool HasPendingChanges() const { return _clearAll || !_dirty.empty(); }

    /// The settings file; empty for a store made with InMemory().
    const std::string& Path() const { return _path; }
    /// True when the store is backed by its file (false for InMemory() and for a store that
    /// could not open its file).
    bool IsPersistent() const { return _db != nullptr; }

private:
    using Value = std::variant<std::int32_t, float, std::string>;

    SettingsStore() = default;
    void Set(const std::string& name, Value value);
    Result<void> WritePending();
    void CloseDatabase();

    friend class SettingsFile;

    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;

    std::unordered_map<std::string, Value> _values;
    std::unordered_set<std::string> _dirty;  ///< keys changed or deleted since the last save
    bool _clearAll = false;                  ///< a DeleteAll is waiting for the next save
    bool _saveFailed = false;                ///< the latest save attempt failed
    bool _failureLogged = false;             ///< SaveNow has said so since the last success
    std::string _whyNotSaved;                ///< set when the file could be read but not written
};

}  // namespace mn
