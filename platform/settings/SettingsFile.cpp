#include "platform/settings/SettingsFile.h"

#include "platform/base/Log.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

namespace mn {
namespace fs = std::filesystem;

namespace {

constexpr const char* CREATE_TABLE =
    "CREATE TABLE settings(name TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
    " ivalue INTEGER, fvalue REAL, svalue TEXT)";
constexpr const char* UPSERT =
    "INSERT INTO settings(name, type, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT(name) DO UPDATE SET type = excluded.type, ivalue = excluded.ivalue,"
    " fvalue = excluded.fvalue, svalue = excluded.svalue";
constexpr const char* DELETE_ONE = "DELETE FROM settings WHERE name = ?1";
constexpr const char* DELETE_ALL = "DELETE FROM settings";
constexpr const char* SELECT_ALL = "SELECT name, type, ivalue, fvalue, svalue FROM settings";

// Companions SQLite keeps beside the database; a stale one must travel with its file, or it
// could be replayed into the fresh database that takes the old one's place.
constexpr const char* COMPANIONS[] = {"-wal", "-shm", "-journal"};

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string Message(sqlite3* db, int rc) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Only what SQLite itself calls damage (not a database, malformed) may be moved aside: a
// file that is locked, read-only, or that the player's permissions keep us from opening holds
// progress that must stay where it is.
bool LeaveAlone(int rc) {
    const int primary = rc & 0xff;
    return primary != SQLITE_NOTADB && primary != SQLITE_CORRUPT;
}

// "file:" URI of a path, for opening with URI parameters.
std::string FileUri(const std::string& path, const char* parameters) {
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri + "?" + parameters;
}

// Runs a statement that yields at most one interesting row; `first` gets its first column.
int QueryText(sqlite3* db, const char* sql, std::string* first) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && first) {
        const auto* text = sqlite3_column_text(stmt, 0);
        *first = text ? reinterpret_cast<const char*>(text) : "";
    }
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_finalize(stmt);
    return rc;
}

// The first line of an integrity report, without its heading, short enough for one log line.
std::string FirstProblem(std::string report) {
    const std::string heading = "*** in database main ***";
    if (report.rfind(heading, 0) == 0) report.erase(0, heading.size());
    while (!report.empty() && (report.front() == '\n' || report.front() == ' ')) report.erase(0, 1);
    report = report.substr(0, report.find('\n'));
    if (report.size() > 120) report = report.substr(0, 120) + "...";
    return report;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsFile::Open(const std::string& path) {
    std::unique_ptr<SettingsStore> store(new SettingsStore());
    store->_path = path;
    if (path.empty()) {
        Log::Warning("settings: no settings file given; settings are kept for this run only");
        return store;
    }
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    Attempt first = Load(*store, path);
    if (first.outcome == Outcome::Ready) {
        if (sqlite3_db_readonly(store->_db, "main") == 1)
            Log::Warning("settings: " + path + " is read-only: progress is shown but changes will not be saved");
        return store;
    }
    // A directory where the file should be is in the way of any settings file: moved aside.
    const bool directory = fs::is_directory(path, ec);
    if ((first.outcome == Outcome::Unavailable && !directory) || !Exists(path)) {
        if (Exists(path)) {
            Attempt read = LoadReadOnly(*store, path);
            if (read.outcome == Outcome::Ready) {
                store->_whyNotSaved = "the file or its folder cannot be written (" + first.reason + ")";
                Log::Warning("settings: " + path + " can be read but not written (" + first.reason +
                             "): progress is shown but changes will not be saved");
                return store;
            }
        }
        Log::Warning("settings: cannot use " + path + " (" + first.reason +
                     "); the file is left as it is and settings are kept for this run only");
        return store;
    }

    Result<std::string> moved = MoveAside(path);
    if (!moved) {
        Log::Warning("settings: cannot read " + path + " (" + first.reason + ") and " +
                     moved.ErrorMessage() + "; settings are kept for this run only");
        return store;
    }
    Attempt fresh = Load(*store, path);
    if (fresh.outcome != Outcome::Ready) {
        Log::Warning("settings: cannot read " + path + " (" + first.reason + "), moved it to " +
                     moved.Value() + ", and cannot create a new one (" + fresh.reason +
                     "); settings are kept for this run only");
        return store;
    }
    Log::Warning("settings: cannot read " + path + " (" + first.reason + "); moved it to " +
                 moved.Value() + " and started with default settings");
    return store;
}

SettingsFile::Attempt SettingsFile::Load(SettingsStore& store, const std::string& path) {
    store.CloseDatabase();
    store._values.clear();

    auto close = [&](Attempt attempt) {
        store.CloseDatabase();
        store._values.clear();
        return attempt;
    };
    auto fail = [&](int rc, const std::string& reason) {
        return close({LeaveAlone(rc) ? Outcome::Unavailable : Outcome::Unreadable, reason});
    };
    auto prepareWrites = [&]() -> int {
        const std::pair<const char*, sqlite3_stmt**> statements[] = {
            {UPSERT, &store._upsert}, {DELETE_ONE, &store._delete}, {DELETE_ALL, &store._deleteAll}};
        for (const auto& [sql, stmt] : statements) {
            const int rc = sqlite3_prepare_v3(store._db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt,
                                              nullptr);
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    };

    int rc = sqlite3_open_v2(path.c_str(), &store._db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) return fail(rc, Message(store._db, rc));
    sqlite3* db = store._db;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);

    // Everything is checked by reading only: a file found to be somebody else's or damaged is
    // moved aside exactly as it was.
    bool fresh = false;
    Attempt schema = CheckSchema(db, &fresh);
    if (schema.outcome != Outcome::Ready) return close(schema);
    if (!fresh) {
        Attempt values = ReadValues(store, path);
        if (values.outcome != Outcome::Ready) return close(values);
        // The write statements also check the table's shape (a unique name, the value columns).
        rc = prepareWrites();
        if (rc != SQLITE_OK)
            return close({(rc & 0xff) == SQLITE_ERROR ? Outcome::Unreadable : Outcome::Unavailable,
                          "wrong settings table: " + Message(db, rc)});
    }

    // A write-ahead log keeps every committed save if the game is killed in the middle of the
    // next one; FULL sync makes a commit reach the disk before Save() reports success.
    if (!sqlite3_db_readonly(db, "main")) {
        rc = QueryText(db, "PRAGMA journal_mode=WAL", nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, Message(db, rc));
    }
    if (fresh) {
        rc = sqlite3_exec(db, CREATE_TABLE, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = prepareWrites();
        if (rc != SQLITE_OK) return fail(rc, Message(db, rc));
    }
    return {};
}

SettingsFile::Attempt SettingsFile::LoadReadOnly(SettingsStore& store, const std::string& path) {
    // Reading a file in a folder we cannot write may need SQLite's shared-memory companion,
    // which cannot be made there; "immutable" reads the file as it stands.
    for (const char* parameters : {"mode=ro", "mode=ro&immutable=1"}) {
        store.CloseDatabase();
        store._values.clear();
        const std::string uri = FileUri(path, parameters);
        int rc = sqlite3_open_v2(uri.c_str(), &store._db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        Attempt attempt{Outcome::Unavailable, Message(store._db, rc)};
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(store._db, 1);
            sqlite3_busy_timeout(store._db, BUSY_TIMEOUT_MS);
            bool fresh = false;
            attempt = CheckSchema(store._db, &fresh);
            if (attempt.outcome == Outcome::Ready && !fresh) attempt = ReadValues(store, path);
        }
        // The values stay; the file does not: there is nothing to write it with.
        std::unordered_map<std::string, SettingsStore::Value> values = std::move(store._values);
        store.CloseDatabase();
        store._values = std::move(values);
        if (attempt.outcome == Outcome::Ready) return attempt;
        store._values.clear();
    }
    return {Outcome::Unavailable, "cannot be read"};
}

SettingsFile::Attempt SettingsFile::CheckSchema(sqlite3* db, bool* fresh) {
    auto fail = [&](int rc) {
        return Attempt{LeaveAlone(rc) ? Outcome::Unavailable : Outcome::Unreadable, Message(db, rc)};
    };
    // The first read of the file happens here, so garbage shows up as "not a database".
    std::string tables, ours;
    int rc = QueryText(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", &tables);
    if (rc != SQLITE_OK) return fail(rc);
    rc = QueryText(db,
                   "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'",
                   &ours);
    if (rc != SQLITE_OK) return fail(rc);

    if (ours == "0") {
        // An empty database is a new file; one holding other tables is not ours to reuse.
        if (tables != "0") return {Outcome::Unreadable, "no settings table"};
        *fresh = true;
        return {};
    }

    // Damage inside the file is found now rather than by a save later in the game.
    std::string check;
    rc = QueryText(db, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") return {Outcome::Unreadable, "damaged database: " + FirstProblem(check)};
    return {};
}

SettingsFile::Attempt SettingsFile::ReadValues(SettingsStore& store, const std::string& path) {
    sqlite3* db = store._db;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, SELECT_ALL, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        // A table of another shape is an error in the SQL, not in the file.
        const bool shape = (rc & 0xff) == SQLITE_ERROR || !LeaveAlone(rc);
        return {shape ? Outcome::Unreadable : Outcome::Unavailable, "wrong settings table: " + Message(db, rc)};
    }
    int ignored = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* nameText = sqlite3_column_text(stmt, 0);
        if (!nameText) {
            ++ignored;
            continue;
        }
        std::string name(reinterpret_cast<const char*>(nameText), sqlite3_column_bytes(stmt, 0));
        const int type = sqlite3_column_int(stmt, 1);
        const int kind2 = sqlite3_column_type(stmt, 2);
        const int kind3 = sqlite3_column_type(stmt, 3);
        const int kind4 = sqlite3_column_type(stmt, 4);
        if (type == TYPE_INT && kind2 == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v >= std::numeric_limits<std::int32_t>::min() &&
                v <= std::numeric_limits<std::int32_t>::max()) {
                store._values.emplace(std::move(name), static_cast<std::int32_t>(v));
                continue;
            }
        } else if (type == TYPE_FLOAT && (kind3 == SQLITE_FLOAT || kind3 == SQLITE_INTEGER)) {
            store._values.emplace(std::move(name), static_cast<float>(sqlite3_column_double(stmt, 3)));
            continue;
        } else if (type == TYPE_FLOAT && kind3 == SQLITE_NULL) {
            // SQLite keeps a NaN as NULL.
            store._values.emplace(std::move(name), std::numeric_limits<float>::quiet_NaN());
            continue;
        } else if (type == TYPE_STRING && (kind4 == SQLITE_TEXT || kind4 == SQLITE_BLOB)) {
            const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, 4));
            store._values.emplace(std::move(name),
                                  std::string(text ? text : "", sqlite3_column_bytes(stmt, 4)));
            continue;
        }
        ++ignored;
    }
    if (rc != SQLITE_DONE) {
        std::string reason = Message(db, rc);
        sqlite3_finalize(stmt);
        return {LeaveAlone(rc) ? Outcome::Unavailable : Outcome::Unreadable, std::move(reason)};
    }
    sqlite3_finalize(stmt);
    if (ignored > 0) {
        Log::Warning("settings: " + std::to_string(ignored) + " entries in " + path +
                     " have no usable value and read as missing");
    }
    return {};
}

std::string SettingsFile::MovedAsideName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + ".corrupt-" + stamp;

    auto taken = [](const std::string& name) {
        if (Exists(name)) return true;
        for (const char* suffix : COMPANIONS) {
            if (Exists(name + suffix)) return true;
        }
        return false;
    };
    std::string name = base;
    for (int n = 1; taken(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

Result<std::string> SettingsFile::MoveAside(const std::string& path) {
    const std::string target = MovedAsideName(path);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) return Error{"cannot move it to " + target + " (" + ec.message() + ")"};
    for (const char* suffix : COMPANIONS) {
        const std::string companion = path + suffix;
        if (!Exists(companion)) continue;
        fs::rename(companion, target + suffix, ec);
        if (ec) {
            return Error{"moved it to " + target + " but cannot move " + companion + " (" +
                         ec.message() + ")"};
        }
    }
    return target;
}

}  // namespace mn
