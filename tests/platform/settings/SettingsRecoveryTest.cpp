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

#include <sys/wait.h>
#include <unistd.h>

namespace mn {
namespace {

namespace fs = std::filesystem;
using test::RawDb;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// The start of the name that a settings file gets when it is moved aside. The tests search the
// folder for it.
constexpr const char* MOVED_PREFIX = "settings.db.corrupt-";

// Counts line ends, so that a notice spread over two lines does not pass as one.
int Lines(const LogCapture& log) {
    return static_cast<int>(std::count(log.Text().begin(), log.Text().end(), '\n'));
}

// A real settings file large enough to span many pages, closed cleanly.
void WriteLargeSettingsFile(const std::string& path) {
    auto s = SettingsStore::Open(path);
    // The values alone take 2000 * 100 = 200000 bytes, far more than the offsets at which the
    // cases below cut or overwrite the file. The store writes them when it is destroyed at the end
    // of the function.
    for (int i = 0; i < 2000; ++i) s->SetString("key" + std::to_string(i), std::string(100, 'v'));
}

// One way for a settings file to be unusable. The function creates the file at the given path,
// which must not exist yet.
struct DamagedFile {
    const char* what;
    std::function<void(const std::string& path)> make;
};

const DamagedFile DAMAGED_FILES[] = {
    {"garbage bytes",
     [](const std::string& p) {
         std::string bytes;
         // A fixed pattern instead of random bytes, so a failure can be repeated. It begins 11,
         // 48, 85.
         for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) & 0xff));
         WriteBytes(p, bytes);
     }},
    {"a settings table of another shape",
     [](const std::string& p) {
         RawDb raw(p);
         // Exec gives a false result when the statements ran. An assertion inside a lambda leaves
         // just the lambda, so the test itself goes on.
         ASSERT_FALSE(raw.Exec("CREATE TABLE settings(a, b); INSERT INTO settings VALUES(1, 2);"));
     }},
    {"another program's database",
     [](const std::string& p) {
         RawDb raw(p);
         // This is a sound database without a settings table. It counts as unusable too, so that
         // nobody else's data is written to.
         ASSERT_FALSE(raw.Exec("CREATE TABLE scores(x); INSERT INTO scores VALUES(1);"));
     }},
    {"cut short",
     [](const std::string& p) {
         WriteLargeSettingsFile(p);
         // The file header is still in place, so the loss shows only when the content behind it is
         // examined.
         fs::resize_file(p, 8192);
     }},
    {"pages overwritten",
     [](const std::string& p) {
         WriteLargeSettingsFile(p);
         std::string bytes = ReadBytes(p);
         // Overwrites bytes 8192 to 24575 and leaves the start and the length as they were. A
         // check of the header or the size alone would not notice.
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
        // Read before the store touches the file, to compare it later with the file that was moved
        // aside.
        const std::string original = ReadBytes(path);

        LogCapture log;
        {
            // The inner scope closes the store, so its destructor has run before the folder and
            // the log are examined.
            auto s = SettingsStore::Open(path);
            ASSERT_TRUE(s->IsPersistent());
            // The cases built from a large file did contain key1. The fresh store must start empty
            // and not with what could be rescued.
            EXPECT_FALSE(s->HasKey("key1"));
            s->SetInt("level", 3);
            ASSERT_TRUE(s->Save().Ok());
        }
        const std::vector<std::string> moved = dir.Find(MOVED_PREFIX);
        ASSERT_EQ(moved.size(), 1u);
        // Compared outside the macro, so that a difference does not print the whole binary file.
        EXPECT_TRUE(ReadBytes(moved[0]) == original) << "the moved file differs from the original";
        EXPECT_EQ(Lines(log), 1) << log.Text();
        EXPECT_EQ(log.Count(moved[0]), 1) << log.Text();

        log.Clear();
        // The second opening finds a sound file: the value is there, nothing is logged and nothing
        // more is moved.
        EXPECT_EQ(SettingsStore::Open(path)->GetInt("level"), 3);
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(dir.Find(MOVED_PREFIX).size(), 1u);
    }
}

TEST(SettingsRecovery, DirectoryInPlaceOfTheFileIsMovedAside) {
    TempFolder dir;
    const std::string path = dir / "settings.db";
    fs::create_directory(path);
    // A file inside shows that the directory is moved with its content and not deleted.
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
        // Replaces the fresh file that the round before left at this path. The padding makes the
        // garbage longer than the 100 bytes of an SQLite header.
        WriteBytes(path, std::string(bytes) + std::string(200, '#'));
        // The store is destroyed at the end of the statement, so the file is closed before the
        // next round. The moves follow each other at once, and their names must still differ.
        SettingsStore::Open(path);
    }
    std::vector<std::string> contents;
    // Six characters are enough to tell the files apart. They are sorted below because the order
    // in which the folder lists them does not matter.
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
        // A second connection stands in for the other process. It keeps the file locked against
        // readers and writers until it is closed at the end of the scope.
        ASSERT_FALSE(other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                "SELECT count(*) FROM settings;"));
        // The file cannot be read now, but that does not mean it is damaged. The store works in
        // memory and says so in one line.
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
    // The 6 lived in memory only and is gone. The file still holds what was saved before the lock.
    EXPECT_EQ(SettingsStore::Open(path)->GetInt("level"), 5);
}

struct SaveFailure {
    const char* what;
    bool recovers;  // whether undoing the cause lets the next Save succeed
};

// Makes saving fail in two ways. After each failed attempt all changes must still be pending and
// readable, and where the cause can be undone the next Save must write them all.
TEST(SettingsSaveFailure, ReturnsAnErrorNamingTheFileAndKeepsEveryChange) {
    for (const SaveFailure failure : {SaveFailure{"data folder removed", false},
                                       SaveFailure{"another writer holds the lock", true}}) {
        SCOPED_TRACE(failure.what);
        TempFolder dir;
        const std::string folder = dir / "data";
        const std::string path = folder + "/settings.db";
        LogCapture log;
        // The folder "data" does not exist at this point, so opening has to create it.
        auto s = SettingsStore::Open(path);
        s->SetInt("kept", 1);
        s->SetInt("deleted", 2);
        ASSERT_TRUE(s->Save().Ok());

        std::unique_ptr<RawDb> other;
        if (failure.recovers) {
            other = std::make_unique<RawDb>(path);
            // Takes the write lock at once and holds it, so the store's own write cannot begin.
            ASSERT_FALSE(other->Exec("BEGIN IMMEDIATE;"));
        } else {
            fs::remove_all(folder);
        }
        // A changed number, a new string and a deletion, so that each kind of pending change is
        // covered.
        s->SetInt("level", 9);
        s->SetString("group", "B");
        s->DeleteKey("deleted");

        // The second attempt shows that the first failure neither dropped the changes nor marked
        // them as saved.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Result<void> saved = s->Save();
            ASSERT_FALSE(saved.Ok());
            EXPECT_NE(saved.ErrorMessage().find(path), std::string::npos) << saved.ErrorMessage();
            EXPECT_TRUE(s->HasPendingChanges());
            EXPECT_EQ(s->GetInt("kept"), 1);
            EXPECT_EQ(s->GetInt("level"), 9);
            EXPECT_EQ(s->GetString("group"), "B");
            // A failed save must not bring a deleted key back from the file.
            EXPECT_FALSE(s->HasKey("deleted"));
        }
        if (!failure.recovers) {
            // The destructor's last attempt fails too, and says so in the log.
            log.Clear();
            s.reset();
            EXPECT_EQ(log.Count("cannot save settings to " + path), 1) << log.Text();
            continue;
        }

        // Closing the connection ends its open transaction and with it the lock.
        other.reset();
        ASSERT_TRUE(s->Save().Ok());
        // Destroyed before the file is opened again, so the values below come from disk and not
        // from this store's memory.
        s.reset();
        auto reopened = SettingsStore::Open(path);
        EXPECT_EQ(reopened->GetInt("kept"), 1);
        EXPECT_EQ(reopened->GetInt("level"), 9);
        EXPECT_EQ(reopened->GetString("group"), "B");
        EXPECT_FALSE(reopened->HasKey("deleted"));
    }
}


// Runs `play` as a player without special rights (a child process as "nobody" when the tests
// run as root, who could read and write anything) and returns what it printed.
std::string AsPlayer(const std::function<std::string()>& play) {
    // Without root rights the permissions already apply, and the function can run in this process.
    if (::geteuid() != 0) return play();
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The group is changed first, because after giving up the user id the process may no
        // longer change its group. If either call fails, the text says so and the caller's checks
        // fail on it.
        std::string out = (::setgid(65534) == 0 && ::setuid(65534) == 0) ? play() : "cannot drop rights";
        // The child leaves through _exit, so it does not run the exit handlers of the copied test
        // program or go on with the tests.
        if (::write(pipeEnds[1], out.data(), out.size()) < 0) _exit(2);
        _exit(0);
    }
    ::close(pipeEnds[1]);
    std::string out;
    char buffer[512];
    // Reading ends when no write end is open any more, which is why the parent closed its own copy
    // first. It reads before it waits, since a child with more text than the pipe holds would
    // otherwise block forever.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return out;
}

// Permissions are the player's business: such a file is never moved aside, and whatever can be
// read of it is shown, with a word that changes will not be kept.
TEST(SettingsRecovery, FilesThePlayerMayNotWriteOrReadAreLeftWhereTheyAre) {
    struct Case {
        const char* what;
        fs::perms folder, file;
        const char* start;  // the level read, whether a save worked
        const char* said;   // the notice at opening
    };
    const auto all = fs::perms::all, readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // A folder needs the execute bit for the files in it to be reached at all. Without it this
    // case would look like a file that cannot be opened.
    const auto folderReadOnly = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // The bits for others count here, because under root the player runs as a different user. A
    // level of 1 is the default passed to GetInt and shows that nothing was read.
    const Case cases[] = {
        {"read-only file", all, readOnly, "level 5, saved 0", "is read-only: progress is shown"},
        {"read-only folder", folderReadOnly, readOnly, "level 5, saved 0", "can be read but not written"},
        {"file the player may not open", all, fs::perms::none, "level 1, saved 0", "the file is left as it is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string path = dir / "settings.db";
        // The store is destroyed at the end of the statement and writes the level while the
        // permissions still allow it.
        SettingsStore::Open(path)->SetInt("level", 5);
        const std::string original = ReadBytes(path);
        fs::permissions(path, c.file);
        fs::permissions(dir.Path(), c.folder);
        // This may run in a child process, where changes to captured variables would be lost to
        // the test. Everything to be checked therefore goes into the returned text.
        const std::string got = AsPlayer([&] {
            LogCapture log;
            auto s = SettingsStore::Open(path);
            std::string out = "level " + std::to_string(s->GetInt("level", 1));
            s->SetInt("level", 6);
            out += ", saved " + std::to_string(s->SaveNow() ? 1 : 0);
            s->SetInt("level", 7);
            s->SaveNow();  // the failure was said already
            out += ", " + log.Text();
            // Two saves have failed by now, but the log must mention it once. The count is taken
            // before the store is destroyed, so its last attempt is not part of it.
            out += "\ncannot save: " + std::to_string(log.Count("cannot save settings")) +
                   ", failed: " + std::to_string(s->saveFailed());
            s.reset();
            return out;
        });
        // Full rights are put back before the checks, so the file can be read again and the
        // scratch folder can be removed. The folder comes first, since the file is reached through
        // it.
        fs::permissions(dir.Path(), all);
        fs::permissions(path, all);
        // Searching backwards from position 0 can match only at the very beginning, so this tests
        // how the text starts.
        EXPECT_EQ(got.rfind(c.start, 0), 0u) << got;
        EXPECT_NE(got.find(c.said), std::string::npos) << got;
        EXPECT_NE(got.find("cannot save: 1, failed: 1"), std::string::npos) << "said once: " << got;
        EXPECT_TRUE(dir.Find(MOVED_PREFIX).empty());
        EXPECT_TRUE(ReadBytes(path) == original) << "the player's file was changed";
        // Neither the 6 nor the 7 reached the file.
        EXPECT_EQ(SettingsStore::Open(path)->GetInt("level"), 5);
    }
}

}  // namespace
}  // namespace mn
