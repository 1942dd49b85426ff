/*
 * Runs the Validator over asset trees on disk and checks the list of problems it returns. The
 * unmodified assets must give an empty list. The other tests work on a private copy in the temp
 * folder: they break something there, run a new Validator over the copy and look for an expected
 * fragment in the joined report, ignoring whatever else it lists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tools/validate/Validator.h"

namespace mn {
namespace {

namespace fs = std::filesystem;

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

TEST(ValidatorTest, ShippedAssetsAreSound) {
    Validator v(MARIONETTE_SOURCE_ASSETS);
    const auto problems = v.Run();
    EXPECT_TRUE(problems.empty()) << Joined(problems);
    // A run that looked at nothing would also return an empty list, so the map count shows that
    // the check did some work.
    EXPECT_GE(v.mapsChecked(), 3);
}

/// A copy of the shipped assets that a test may break.
class BrokenAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep overlapping runs from sharing a folder.
        root = fs::temp_directory_path() / ("mn-validate-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers must go first, since fs::copy without an overwrite option fails on files that
        // already exist.
        fs::remove_all(root);
        fs::copy(MARIONETTE_SOURCE_ASSETS, root, fs::copy_options::recursive);
        fs::remove_all(root / "Sounds");
    }
    void TearDown() override { fs::remove_all(root); }
    std::string Read(const std::string& rel) {
        std::ifstream in(root / rel);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    // Changes the first occurrence only. When `from` is absent, the assertion records a failure
    // and returns from this helper alone: the file stays as it was and the caller carries on.
    void Replace(const std::string& rel, const std::string& from, const std::string& to) {
        std::string text = Read(rel);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " not in " << rel;
        text.replace(at, from.size(), to);
        Write(rel, text);
    }
    std::string Problems() { return Joined(Validator(root.string()).Run()); }
    fs::path root;
};

TEST_F(BrokenAssetsTest, EachBreakageIsNamedWithItsFileAndPath) {
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        std::string expected;
    };
    // Two cases rest on number ranges: 1e400 is beyond a double (about 1.8e308), and 99999999999
    // is beyond a 32-bit int (2147483647).
    const std::vector<Case> cases = {
        {"missing map", [&] { fs::remove(root / "Maps/Map1.json"); }, "Map1 is missing"},
        {"unknown field", [&] { Replace("Maps/Map0.json", "\"activeCharacterCTA\"", "\"activeCharacterCTX\""); },
         "Map0.json: /components/0/activeCharacterCTX: Map has no field"},
        {"dangling reference", [&] { Replace("Maps/Map2.json", "\"stepsParent\": \"Steps\"", "\"stepsParent\": \"Stairs\""); },
         "Map2.json: /components/0/stepsParent: no object at 'Stairs'"},
        {"unknown operation", [&] {
             Write("Broken.json", R"({"components": [{"type": "Button", "onClick": [
                 {"target": ".", "type": "Game", "operation": "Explode"}]}]})");
         }, "Broken.json: /components/0/onClick/0: Game has no operation 'Explode'"},
        {"bad JSON", [&] { Write("Maps/Map0.json", "{ \"name\": "); }, "Map0.json: bad JSON"},
        {"huge number", [&] { Replace("Maps/Map0.json", "\"activeCharacterCTA\"", "\"x\": 1e400, \"activeCharacterCTA\""); },
         "Map0.json: bad JSON"},
        {"map number past int", [&] { fs::copy_file(root / "Maps/Map0.json", root / "Maps/Map99999999999.json"); },
         "Map99999999999.json: not reachable"},
        {"unlock levels shared", [&] { Replace("Scenes/Main.json", "\"unlockLevel\": 7", "\"unlockLevel\": 3"); },
         "Main.json: Main/UnlockManager: UnlockManager.buttons/1: unlockLevel 3 is also the unlockLevel of entry 0"},
        {"bonus key twice", [&] { Replace("Bonuses/Bear.json", "\"key\": \"Bear\"", "\"key\": \"Hotdog\""); },
         "BonusModule.bonuses/6: key 'Hotdog' is also the key of an earlier bonus"},
        {"excluded bonus unknown", [&] { Replace("Maps/Map0.json", "\"Lightning\"", "\"Lightnin\""); },
         "Map0.json: ExcludeBonus.bonuses: no bonus 'Lightnin' in the catalogue"},
        {"no fill picture", [&] { Replace("Scenes/Main.json", "\"iUnlock\": \"Canvas/MenuUnlock/Picture\",", ""); },
         "MenuUnlock.iUnlock is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest calls SetUp once per test, not per case, so the copy is renewed by hand. Otherwise
        // breakages would pile up: "bad JSON" cuts Map0.json short, and "huge number" after it
        // would no longer find the text it replaces.
        TearDown();
        SetUp();
        c.breakIt();
        const std::string found = Problems();
        EXPECT_NE(found.find(c.expected), std::string::npos) << found;
    }
}

TEST_F(BrokenAssetsTest, AStepWithoutEnemiesIsReported) {
    std::string text = Read("Maps/Map0.json");
    // Drop the enemies of the first step.
    const std::regex enemies(R"("template": "Enemies/[A-Za-z]+")");
    // Swaps only the template strings, so the objects stay and the JSON remains well formed. The
    // report then has to come from the enemy check, not from parsing.
    text = std::regex_replace(text, enemies, R"("template": "UI/Screen")");
    Write("Maps/Map0.json", text);
    EXPECT_NE(Problems().find("has no enemies"), std::string::npos);
}

}  // namespace
}  // namespace mn
