/*
 * Checks that a typed key-value store gives back what was put in, first in memory and then through
 * an SQLite file. The file tests mostly write through one store, let its scope end and read
 * through a second store on the same path, so the values checked must come from disk. Rows with
 * unusable values are inserted through a raw SQLite connection. The last test swaps the
 * process-wide current store and checks that the replaced one was saved.
 */
#include "platform/settings/SettingsStore.h"

#include "platform/base/Log.h"
#include "tests/platform/settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace mn {
namespace {

using test::RawDb;
using test::TempFolder;

enum class Kind { Int, Float, String };

// Each value differs from the -1, -1.0f and "def" that the caller passes as defaults, so a stored
// value can't be mistaken for a default.
void Store(SettingsStore& s, Kind kind, const std::string& name) {
    switch (kind) {
        case Kind::Int: s.SetInt(name, 42); break;
        case Kind::Float: s.SetFloat(name, 2.5f); break;
        case Kind::String: s.SetString(name, "forty-two"); break;
    }
}

TEST(SettingsStore, ReadsEachTypeBackAndMissingKeysGiveTheDefault) {
    auto s = SettingsStore::InMemory();
    EXPECT_EQ(s->GetInt("level"), 0);
    EXPECT_EQ(s->GetInt("level", 7), 7);
    EXPECT_EQ(s->GetFloat("volume"), 0.0f);
    EXPECT_EQ(s->GetFloat("volume", 0.8f), 0.8f);
    EXPECT_EQ(s->GetString("group"), "");
    EXPECT_EQ(s->GetString("group", "A"), "A");

    s->SetInt("level", 12);
    s->SetFloat("volume", 0.25f);
    s->SetString("group", "B");
    EXPECT_EQ(s->GetInt("level", 7), 12);
    EXPECT_EQ(s->GetFloat("volume", 0.8f), 0.25f);
    EXPECT_EQ(s->GetString("group", "A"), "B");

    s->SetInt("level", 13);  // overwriting a key of the same type
    EXPECT_EQ(s->GetInt("level"), 13);
}

TEST(SettingsStore, ReadingAsAnotherTypeGivesTheDefault) {
    for (Kind stored : {Kind::Int, Kind::Float, Kind::String}) {
        SCOPED_TRACE(static_cast<int>(stored));
        // A new store each round keeps the type set in the previous round from affecting this one.
        auto s = SettingsStore::InMemory();
        Store(*s, stored, "key");
        EXPECT_EQ(s->GetInt("key", -1), stored == Kind::Int ? 42 : -1);
        EXPECT_EQ(s->GetFloat("key", -1.0f), stored == Kind::Float ? 2.5f : -1.0f);
        EXPECT_EQ(s->GetString("key", "def"), stored == Kind::String ? "forty-two" : "def");
        EXPECT_TRUE(s->HasKey("key"));
    }
    // Setting another type replaces the value and its type.
    auto s = SettingsStore::InMemory();
    s->SetInt("key", 3);
    s->SetString("key", "3");
    // The text "3" is not converted to a number, so the int read falls back to -1.
    EXPECT_EQ(s->GetInt("key", -1), -1);
    EXPECT_EQ(s->GetString("key"), "3");
}

TEST(SettingsStore, HasKeyDeleteKeyAndDeleteAll) {
    auto s = SettingsStore::InMemory();
    EXPECT_FALSE(s->HasKey("a"));
    s->SetInt("a", 1);
    s->SetFloat("b", 1.0f);
    s->SetString("c", "");  // an empty string is still a value
    EXPECT_TRUE(s->HasKey("a"));
    EXPECT_TRUE(s->HasKey("c"));

    s->DeleteKey("a");
    // Deleting a key that was never set is accepted and leaves the others alone, as the check on
    // "b" shows.
    s->DeleteKey("missing");
    EXPECT_FALSE(s->HasKey("a"));
    EXPECT_EQ(s->GetInt("a", 9), 9);
    EXPECT_TRUE(s->HasKey("b"));

    s->DeleteAll();
    EXPECT_FALSE(s->HasKey("b"));
    EXPECT_FALSE(s->HasKey("c"));
    s->SetInt("a", 2);
    EXPECT_EQ(s->GetInt("a"), 2);
}

// GoogleTest builds a new fixture for each test, so each one starts with its own empty folder.
// Stores local to a test body are destroyed before the fixture removes that folder.
class SettingsFileStore : public ::testing::Test {
protected:
    TempFolder _dir;
    // Must stay below _dir: members are initialised in declaration order and this one reads _dir.
    std::string _path = _dir / "settings.db";
};

TEST_F(SettingsFileStore, ValuesSurviveSaveAndReopenExactly) {
    const float denormal = std::numeric_limits<float>::denorm_min();
    const float inf = std::numeric_limits<float>::infinity();
    // The length is given because construction from the bare literal would stop at the NUL and
    // keep only "a".
    const std::string withNul("a\0b", 3);
    {
        auto s = SettingsStore::Open(_path);
        ASSERT_TRUE(s->IsPersistent());
        EXPECT_EQ(s->Path(), _path);
        s->SetInt("min", INT_MIN);
        s->SetInt("max", INT_MAX);
        s->SetFloat("denormal", denormal);
        s->SetFloat("inf", -inf);
        s->SetFloat("nan", std::nanf(""));
        s->SetFloat("tenth", 0.1f);
        s->SetString("nul", withNul);
        s->SetString("utf8", "Marionnette \xC3\xA9\xE2\x9C\x93");
        s->SetString("empty", "");
        s->SetInt("", 5);                              // the empty name is a key like any other
        s->SetInt("x'); DROP TABLE settings; --", 6);  // names go in as parameters
        s->SetInt("retyped", 1);
        s->SetString("retyped", "now a string");
        ASSERT_TRUE(s->Save().Ok());
        EXPECT_FALSE(s->HasPendingChanges());
    }
    auto s = SettingsStore::Open(_path);
    EXPECT_EQ(s->GetInt("min"), INT_MIN);
    EXPECT_EQ(s->GetInt("max"), INT_MAX);
    // Compares bit patterns, because a float comparison could take the denormal for zero on a CPU
    // set to treat denormals as zero.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s->GetFloat("denormal")), std::bit_cast<std::uint32_t>(denormal));
    EXPECT_EQ(s->GetFloat("inf"), -inf);
    // NaN is unequal even to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(s->GetFloat("nan")));
    EXPECT_EQ(s->GetFloat("tenth"), 0.1f);
    EXPECT_EQ(s->GetString("nul"), withNul);
    EXPECT_EQ(s->GetString("utf8"), "Marionnette \xC3\xA9\xE2\x9C\x93");
    EXPECT_TRUE(s->HasKey("empty"));
    EXPECT_EQ(s->GetInt(""), 5);
    EXPECT_EQ(s->GetInt("x'); DROP TABLE settings; --"), 6);
    EXPECT_EQ(s->GetInt("retyped", -1), -1);
    EXPECT_EQ(s->GetString("retyped"), "now a string");
}

TEST_F(SettingsFileStore, ClosingWithoutSaveStillKeepsSetsDeletesAndDeleteAll) {
    {
        auto s = SettingsStore::Open(_path);
        s->SetInt("old", 1);
        s->SetInt("gone", 2);
        // Puts both keys in the file, so the next store has to delete a row that an earlier store
        // wrote.
        ASSERT_TRUE(s->Save().Ok());
    }
    {
        auto s = SettingsStore::Open(_path);
        s->SetInt("level", 4);
        s->DeleteKey("gone");
    }  // no Save: the destructor writes
    {
        auto s = SettingsStore::Open(_path);
        EXPECT_EQ(s->GetInt("old"), 1);
        EXPECT_EQ(s->GetInt("level"), 4);
        EXPECT_FALSE(s->HasKey("gone"));
        // A delete-all followed by new sets: only the new sets remain.
        s->DeleteAll();
        s->SetInt("unlock", 1);
    }
    auto s = SettingsStore::Open(_path);
    EXPECT_FALSE(s->HasKey("old"));
    EXPECT_FALSE(s->HasKey("level"));
    EXPECT_EQ(s->GetInt("unlock"), 1);
}

TEST_F(SettingsFileStore, SavedValuesSurviveTheGameBeingKilled) {
    // The child saves, changes more without saving, and dies without running any destructor.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // GoogleTest failures recorded in the child would not reach the parent, so the child reports
    // through its exit code: 1 if Save failed, 0 if it got to the end.
    if (child == 0) {
        auto s = SettingsStore::Open(_path);
        s->SetInt("level", 11);
        s->SetString("unlocks", "1,2,3");
        if (!s->Save().Ok()) _exit(1);
        s->SetInt("level", 12);
        s->SetInt("unsaved", 1);
        // _exit skips the destructor of s, which would otherwise write level 12 and "unsaved". It
        // also keeps the child from running the rest of the test.
        _exit(0);
    }
    int status = 0;
    // Waiting first means the child has ended, and its hold on the file with it, before the parent
    // opens the same path.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    LogCapture log;
    auto s = SettingsStore::Open(_path);
    EXPECT_EQ(s->GetInt("level"), 11);
    EXPECT_EQ(s->GetString("unlocks"), "1,2,3");
    EXPECT_FALSE(s->HasKey("unsaved"));
    EXPECT_EQ(log.Text(), "");
}

TEST_F(SettingsFileStore, CreatesMissingFoldersAndStartsEmpty) {
    const std::string nested = _dir / "a/b/settings.db";
    LogCapture log;
    {
        auto s = SettingsStore::Open(nested);
        EXPECT_TRUE(s->IsPersistent());
        EXPECT_FALSE(s->HasKey("level"));
        s->SetInt("level", 2);
    }
    // The temporary store lives until the end of the full expression, long enough for the read.
    EXPECT_EQ(SettingsStore::Open(nested)->GetInt("level"), 2);
    EXPECT_EQ(log.Text(), "");  // a new file is not worth a warning
}

TEST_F(SettingsFileStore, RowsWithoutAUsableValueReadAsMissing) {
    {
        auto s = SettingsStore::Open(_path);
        s->SetInt("good", 1);
    }
    {
        // The store above is closed by now, and this connection closes at the end of the block,
        // before the store reopens the file.
        RawDb raw(_path);
        // One row has type 9. The others have type 1 with a value that is no usable int:
        // 1099511627776 is 2^40, beyond 32 bits, and the last two hold NULL and text. Exec returns
        // an empty optional on success, so ASSERT_FALSE means the inserts worked.
        ASSERT_FALSE(raw.Exec("INSERT INTO settings VALUES('unknownType', 9, 1, NULL, NULL);"
                              "INSERT INTO settings VALUES('hugeInt', 1, 1099511627776, NULL, NULL);"
                              "INSERT INTO settings VALUES('nullInt', 1, NULL, NULL, NULL);"
                              "INSERT INTO settings VALUES('textInt', 1, 'seven', NULL, NULL);"));
    }
    LogCapture log;
    auto s = SettingsStore::Open(_path);
    EXPECT_TRUE(s->IsPersistent());
    EXPECT_EQ(s->GetInt("good"), 1);
    for (const char* name : {"unknownType", "hugeInt", "nullInt", "textInt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(s->HasKey(name));
        EXPECT_EQ(s->GetInt(name, -1), -1);
    }
    // The bad rows are reported together as one count, which leaves out "good".
    EXPECT_EQ(log.Count("4 entries"), 1);
    EXPECT_TRUE(_dir.Find("settings.db.corrupt-").empty());  // not treated as a damaged file
}

TEST(SettingsCurrent, IsInMemoryUntilSetAndSavesThePreviousStore) {
    TempFolder dir;
    const std::string path = dir / "settings.db";
    // The current store is shared by the whole process, so the test first drops whatever was set
    // before it.
    SettingsStore::SetCurrent(nullptr);
    EXPECT_FALSE(SettingsStore::Current().IsPersistent());
    EXPECT_EQ(SettingsStore::Current().Path(), "");

    SettingsStore::SetCurrent(SettingsStore::Open(path));
    EXPECT_EQ(SettingsStore::Current().Path(), path);
    SettingsStore::Current().SetInt("level", 8);
    SettingsStore::SetCurrent(nullptr);  // the file store is saved as it goes
    EXPECT_FALSE(SettingsStore::Current().HasKey("level"));

    EXPECT_EQ(SettingsStore::Open(path)->GetInt("level"), 8);
}

}  // namespace
}  // namespace mn
