#include "platform/settings/SettingsStore.h"

#include "platform/base/Log.h"
#include "platform/settings/SettingsFile.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>

namespace mn {
namespace {

std::unique_ptr<SettingsStore>& CurrentSlot() {
    static std::unique_ptr<SettingsStore> slot = [] {
        // Touching the log first makes it outlive this slot, whose store saves (and may log)
        // while statics are torn down at exit.
        Log::Debug("settings: in-memory store until the game opens its settings file");
        return SettingsStore::InMemory();
    }();
    return slot;
}

// Bit-exact, so that storing -0 over 0 or one NaN over another is still a change.
bool SameValue(const auto& a, const auto& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}

// Binds and runs one statement, then resets it; the message is taken before the reset.
int Run(sqlite3* db, sqlite3_stmt* stmt, std::string* error) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) *error = sqlite3_errmsg(db);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& path) {
    return SettingsFile::Open(path);
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
    return std::unique_ptr<SettingsStore>(new SettingsStore());
}

SettingsStore& SettingsStore::Current() { return *CurrentSlot(); }

void SettingsStore::SetCurrent(std::unique_ptr<SettingsStore> store) {
    // The previous store saves in its destructor, after the new one is in place.
    std::unique_ptr<SettingsStore> previous = std::move(CurrentSlot());
    CurrentSlot() = store ? std::move(store) : InMemory();
    previous.reset();
}

SettingsStore::~SettingsStore() {
    if (HasPendingChanges()) SaveNow();
    CloseDatabase();
}

int SettingsStore::GetInt(const std::string& name, int def) const {
    auto it = _values.find(name);
    if (it == _values.end()) return def;
    const std::int32_t* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : def;
}

float SettingsStore::GetFloat(const std::string& name, float def) const {
    auto it = _values.find(name);
    if (it == _values.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string SettingsStore::GetString(const std::string& name, const std::string& def) const {
    auto it = _values.find(name);
    if (it == _values.end()) return def;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

void SettingsStore::SetInt(const std::string& name, int value) {
    Set(name, static_cast<std::int32_t>(value));
}
void SettingsStore::SetFloat(const std::string& name, float value) { Set(name, value); }
void SettingsStore::SetString(const std::string& name, const std::string& value) {
    Set(name, value);
}

void SettingsStore::Set(const std::string& name, Value value) {
    auto it = _values.find(name);
    if (it != _values.end()) {
        if (SameValue(it->second, value)) return;
        it->second = std::move(value);
    } else {
        _values.emplace(name, std::move(value));
    }
    _dirty.insert(name);
}

bool SettingsStore::HasKey(const std::string& name) const { return _values.count(name) != 0; }

void SettingsStore::DeleteKey(const std::string& name) {
    // Marked even when not cached: the file may hold a row this build could not read.
    _values.erase(name);
    _dirty.insert(name);
}

void SettingsStore::DeleteAll() {
    _values.clear();
    _dirty.clear();
    _clearAll = true;
}

Result<void> SettingsStore::Save() {
    if (!HasPendingChanges()) return {};
    if (!_db) {
        if (_path.empty()) {
            // A store made in memory has nowhere to write; its changes are as saved as they get.
            _dirty.clear();
            _clearAll = false;
            return {};
        }
        _saveFailed = true;
        return Error{"cannot save settings to " + _path + ": " +
                     (_whyNotSaved.empty() ? "the file could not be opened" : _whyNotSaved) +
                     "; changes are kept for this run only"};
    }
    Result<void> written = WritePending();
    _saveFailed = !written;
    if (written) {
        _dirty.clear();
        _clearAll = false;
    }
    return written;
}

bool SettingsStore::SaveNow() {
    Result<void> saved = Save();
    if (saved) {
        _failureLogged = false;
        return true;
    }
    if (!_failureLogged) Log::Error(saved.ErrorMessage());
    _failureLogged = true;
    return false;
}

bool SettingsStore::SaveCurrent() { return Current().SaveNow(); }

Result<void> SettingsStore::WritePending() {
    // Writing to a file that was deleted or replaced would report success and keep nothing.
    int moved = 0;
    if (sqlite3_file_control(_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
        return Error{"cannot save settings to " + _path +
                     ": the file was moved or deleted while the game was running"};
    }

    std::string error;
    auto fail = [&] {
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return Error{"cannot save settings to " + _path + ": " + error};
    };

    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(_db);
        return fail();
    }
    if (_clearAll && Run(_db, _deleteAll, &error) != SQLITE_DONE) return fail();

    for (const std::string& name : _dirty) {
        auto it = _values.find(name);
        sqlite3_stmt* stmt = it == _values.end() ? _delete : _upsert;
        sqlite3_bind_text(stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        if (it != _values.end()) {
            const Value& value = it->second;
            if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) {
                sqlite3_bind_int(stmt, 2, SettingsFile::TYPE_INT);
                sqlite3_bind_int64(stmt, 3, *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                sqlite3_bind_int(stmt, 2, SettingsFile::TYPE_FLOAT);
                // SQLite has no NaN; it stores NULL, which the loader reads back as NaN.
                if (std::isnan(*f)) sqlite3_bind_null(stmt, 4);
                else sqlite3_bind_double(stmt, 4, *f);
            } else {
                const std::string& s = std::get<std::string>(value);
                sqlite3_bind_int(stmt, 2, SettingsFile::TYPE_STRING);
                sqlite3_bind_text(stmt, 5, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
        }
        if (Run(_db, stmt, &error) != SQLITE_DONE) return fail();
    }

    if (sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(_db);
        return fail();
    }
    return {};
}

void SettingsStore::CloseDatabase() {
    for (sqlite3_stmt** stmt : {&_upsert, &_delete, &_deleteAll}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

}  // namespace mn
