// What happens to the player's settings when the file is damaged, locked or taken away.
#include "platform/settings/SettingsStore.h"

#include "platform/base/Log.h"
#include "tests/platform/settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace mn {
namespace {

namespace fs = std::filesystem;
using test::RawDb;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

constexpr const char* MOVED_PREFIX = "settings.db.corrupt-";

int Lines(const LogCapture& log) {
    return static_cast<int>(std::count(log.Text().begin(), log.Text().end(), '\n'));
}

// A real settings file large enough to span many pages, closed cleanly.
void WriteLargeSettingsFile(const std::string& path) {
    auto s = SettingsStore::Open(path);
    for (int i = 0; i < 2000; ++i) s->SetString("key" + std::to_string(i), std::string(100, 'v'));
}

struct DamagedFile {
    const char* what;
    std::function<void(const std::string& path)> make;
};

const DamagedFile DAMAGED_FILES[] = {
    {"garbage bytes",
     [](const std::string& p) {
         std::string bytes;
         for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) & 0xff));
         WriteBytes(p, bytes);
     }},
    {"a settings table of another shape",
     [](const std::string& p) {
         RawDb raw(p);
         ASSERT_FALSE(raw.Exec("CREATE TABLE settings(a, b); INSERT INTO settings VALUES(1, 2);"));
     }},
    {"another program's database",
     [](const std::string& p) {
         RawDb raw(p);
         ASSERT_FALSE(raw.Exec("CREATE TABLE scores(x); INSERT INTO scores VALUES(1);"));
     }},
    {"cut short",
     [](const std::string& p) {
         WriteLargeSettingsFile(p);
         fs::resize_file(p, 8192);
     }},
    {"pages overwritten",
     [](const std::string& p) {
         WriteLargeSettingsFile(p);
         std::string bytes = ReadBytes(p);
         std::fill(bytes.begin() + 8192, bytes.begin() + 3 * 8192, '\xff');
         WriteBytes(p, bytes);
     }},
};

TEST(SettingsRecovery, UnreadableFileIsMovedAsideWithOneLineAndAFreshFileWorks) {
    for (const DamagedFile& damaged : DAMAGED_FILES) {
        SCOPED_TRACE(damaged.what);
        TempFolder dir;
        const std::string path = dir / "settings.db";
        damaged.make(path);
        const std::string original = ReadBytes(path);

        LogCapture log;
        {
            auto s = SettingsStore::Open(path);
            ASSERT_TRUE(s->IsPersistent());
            EXPECT_FALSE(s->HasKey("key1"));
            s->SetInt("level", 3);
            ASSERT_TRUE(s->Save().Ok());
        }
        const std::vector<std::string> moved = dir.Find(MOVED_PREFIX);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_TRUE(ReadBytes(moved[0]) == original) << "the moved file differs from the original";
        EXPECT_EQ(Lines(log), 1) << log.Text();
        EXPECT_EQ(log.Count(moved[0]), 1) << log.Text();

        log.Clear();
        EXPECT_EQ(SettingsStore::Open(path)->GetInt("level"), 3);
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(dir.Find(MOVED_PREFIX).size(), 1u);
    }
}

TEST(SettingsRecovery, DirectoryInPlaceOfTheFileIsMovedAside) {
    TempFolder dir;
    const std::string path = dir / "settings.db";
    fs::create_directory(path);
    WriteBytes(path + "/inside", "kept");

    LogCapture log;
    auto s = SettingsStore::Open(path);
    ASSERT_TRUE(s->IsPersistent());
    s->SetInt("level", 1);
    EXPECT_TRUE(s->Save().Ok());
    const std::vector<std::string> moved = dir.Find(MOVED_PREFIX);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadBytes(moved[0] + "/inside"), "kept");
    EXPECT_EQ(Lines(log), 1) << log.Text();
    EXPECT_EQ(log.Count(moved[0]), 1);
}

TEST(SettingsRecovery, EveryMovedAsideFileIsKept) {
    TempFolder dir;
    const std::string path = dir / "settings.db";
    LogCapture log;
    for (const char* bytes : {"first garbage", "second garbage", "third garbage"}) {
        WriteBytes(path, std::string(bytes) + std::string(200, '#'));
        SettingsStore::Open(path);
    }
    std::vector<std::string> contents;
    for (const std::string& moved : dir.Find(MOVED_PREFIX)) contents.push_back(ReadBytes(moved).substr(0, 6));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first ", "second", "third "}));
}

TEST(SettingsRecovery, FileLockedByAnotherProcessIsLeftAlone) {
    TempFolder dir;
    const std::string path = dir / "settings.db";
    {
        auto s = SettingsStore::Open(path);
        s->SetInt("level", 5);
    }
    LogCapture log;
    {
        RawDb other(path);
        ASSERT_FALSE(other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                "SELECT count(*) FROM settings;"));
        auto s = SettingsStore::Open(path);
        EXPECT_FALSE(s->IsPersistent());
        EXPECT_EQ(Lines(log), 1) << log.Text();
        EXPECT_EQ(log.Count(path), 1);
        s->SetInt("level", 6);
        EXPECT_EQ(s->GetInt("level"), 6);
        Result<void> saved = s->Save();  // nothing can be written: said so, not pretended
        ASSERT_FALSE(saved.Ok());
        EXPECT_NE(saved.ErrorMessage().find(path), std::string::npos);
        log.Clear();
    }
    EXPECT_TRUE(dir.Find(MOVED_PREFIX).empty());
    EXPECT_EQ(SettingsStore::Open(path)->GetInt("level"), 5);
}

struct SaveFailure {
    const char* what;
    bool recovers;  // whether undoing the cause lets the next Save succeed
};

TEST(SettingsSaveFailure, ReturnsAnErrorNamingTheFileAndKeepsEveryChange) {
    for (const SaveFailure failure : {SaveFailure{"data folder removed", false},
                                       SaveFailure{"another writer holds the lock", true}}) {
        SCOPED_TRACE(failure.what);
        TempFolder dir;
        const std::string folder = dir / "data";
        const std::string path = folder + "/settings.db";
        LogCapture log;
        auto s = SettingsStore::Open(path);
        s->SetInt("kept", 1);
        s->SetInt("deleted", 2);
        ASSERT_TRUE(s->Save().Ok());

        std::unique_ptr<RawDb> other;
        if (failure.recovers) {
            other = std::make_unique<RawDb>(path);
            ASSERT_FALSE(other->Exec("BEGIN IMMEDIATE;"));
        } else {
            fs::remove_all(folder);
        }
        s->SetInt("level", 9);
        s->SetString("group", "B");
        s->DeleteKey("deleted");

        for (int attempt = 0; attempt < 2; ++attempt) {
            Result<void> saved = s->Save();
            ASSERT_FALSE(saved.Ok());
            EXPECT_NE(saved.ErrorMessage().find(path), std::string::npos) << saved.ErrorMessage();
            EXPECT_TRUE(s->HasPendingChanges());
            EXPECT_EQ(s->GetInt("kept"), 1);
            EXPECT_EQ(s->GetInt("level"), 9);
            EXPECT_EQ(s->GetString("group"), "B");
            EXPECT_FALSE(s->HasKey("deleted"));
        }
        if (!failure.recovers) {
            // The destructor's last attempt fails too, and says so in the log.
            log.Clear();
            s.reset();
            EXPECT_EQ(log.Count("cannot save settings to " + path), 1) << log.Text();
            continue;
        }

        other.reset();
        ASSERT_TRUE(s->Save().Ok());
        s.reset();
        auto reopened = SettingsStore::Open(path);
        EXPECT_EQ(reopened->GetInt("kept"), 1);
        EXPECT_EQ(reopened->GetInt("level"), 9);
        EXPECT_EQ(reopened->GetString("group"), "B");
        EXPECT_FALSE(reopened->HasKey("deleted"));
    }
}

}  // namespace
}  // namespace mn
