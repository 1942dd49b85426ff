#pragma once
// Shared by the settings tests: a scratch folder per test and raw access to the SQLite file,
// so tests can damage it or hold its lock the way another process would.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace mn::test {

/// A fresh folder under the system temp folder, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mn-settings-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        _path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::string& Path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

    /// Files in the folder whose names start with `prefix`, SQLite's -wal/-shm/-journal left out.
    std::vector<std::string> Find(const std::string& prefix) const {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(_path, ec)) {
            const std::string name = entry.path().filename().string();
            auto endsWith = [&](const std::string& s) {
                return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
            };
            if (name.rfind(prefix, 0) == 0 && !endsWith("-wal") && !endsWith("-shm") &&
                !endsWith("-journal")) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }

private:
    std::string _path;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A raw connection to a database file, as another program would hold it.
class RawDb {
public:
    explicit RawDb(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &_db), SQLITE_OK);
    }
    ~RawDb() { sqlite3_close(_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    /// Runs `sql`; returns SQLite's message on failure.
    std::optional<std::string> Exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return {};
        std::string text = message ? message : "error";
        sqlite3_free(message);
        return text;
    }

private:
    sqlite3* _db = nullptr;
};

}  // namespace mn::test
