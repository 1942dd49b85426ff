// The facade itself and its smaller services: analytics, A/B groups, the settings panel,
// the connectivity notice, the command line.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/services/ServicesTestSupport.h"

namespace mn {
namespace {

// Parses with exceptions turned off, so a bad line becomes a discarded value and a test failure
// that quotes it. It is still kept in the result, so line counts stay true. A file that cannot be
// opened gives an empty list.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
        EXPECT_FALSE(lines.back().is_discarded()) << "not JSON: " << line;
    }
    return lines;
}

class ServicesFacadeTest : public ::testing::Test, protected test::ServicesFixture {};

TEST_F(ServicesFacadeTest, LevelStartsAndEndsAreAppendedAsJsonLines) {
    const std::string path = data / "analytics.jsonl";
    // The line ends with a newline so that the first event appended starts on a line of its own.
    test::WriteFile(path, "{\"event\":\"earlier run\"}\n");
    EXPECT_EQ(Analytics::FilePath(), path);

    ql->OnGameStarted(3);
    Step(2.0f);
    ql->OnGameFinished(false);
    ql->OnGameStarted(3);
    ql->OnGameFinished(true, 12.5f);

    const auto lines = ReadLines(path);
    // One earlier line plus two starts and two ends.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["event"], "earlier run") << "appended, never rewritten";
    EXPECT_EQ(lines[1]["event"], "level_start");
    EXPECT_EQ(lines[1]["level"], 3);
    EXPECT_EQ(lines[2]["event"], "level_end");
    EXPECT_EQ(lines[2]["level"], 3);
    EXPECT_EQ(lines[2]["levelComplete"], false);
    // The first end was reported without a score, which is written as 0.
    EXPECT_EQ(lines[2]["score"], 0);
    EXPECT_NEAR(lines[2]["seconds"].get<float>(), 2.0f, 0.05f);
    EXPECT_EQ(lines[4]["levelComplete"], true);
    EXPECT_FLOAT_EQ(lines[4]["score"].get<float>(), 12.5f);
    // Starts at 1 because the line written by hand carries no time.
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string stamp = lines[i]["time"].get<std::string>();
        EXPECT_EQ(stamp.size(), 20u) << stamp;  // 2026-12-22T18:57:52Z
        EXPECT_EQ(stamp.back(), 'Z');
    }
}

TEST_F(ServicesFacadeTest, ALostLevelSkippedThroughAnAdvertisementEndsAgainWithItsLevel) {
    const std::string path = data / "analytics.jsonl";
    ql->OnGameStarted(4);
    ql->OnGameFinished(false);  // caught
    // No new start comes before this second end, so its level has to be remembered from the start
    // of level 4. One start and two ends make the three lines expected below.
    ql->OnGameFinished(true);   // the lose screen's skip, watched to the reward
    const auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]["event"], "level_end");
    EXPECT_EQ(lines[2]["level"], 4);
    EXPECT_EQ(lines[2]["levelComplete"], true);
}

TEST_F(ServicesFacadeTest, AnalyticsThatCannotBeWrittenWarnOnceAndPlayGoesOn) {
    test::WriteFile(data / "blocker", "a file where the folder should be");
    // The data folder now names an ordinary file, so no analytics file can be created beneath it.
    // Two events are then attempted, and one warning is expected for both.
    services.config().dataFolder = data / "blocker";
    LogCapture log;
    ql->OnGameStarted(1);
    ql->OnGameFinished(true);
    EXPECT_EQ(log.Count("analytics: cannot append"), 1) << log.Text();
}

TEST_F(ServicesFacadeTest, FacadeIsTheInstanceFromCreationToDestruction) {
    EXPECT_EQ(QLManager::instance, ql);
    // A template names it by type; a second facade leaves the first in place.
    const TypeInfo* type = TypeRegistry::Get().FindByName("QLManager");
    ASSERT_NE(type, nullptr);
    LogCapture log;
    // Adding by TypeInfo returns a plain Component, so the cast below is what proves that the
    // registered name produced the right class.
    Component* second = scene.CreateObject("Second")->AddComponent(*type);
    EXPECT_NE(dynamic_cast<QLManager*>(second), nullptr);
    EXPECT_EQ(QLManager::instance, ql);
    EXPECT_TRUE(log.Contains("second services facade")) << log.Text();

    // Destroy takes effect with the frame, unlike DestroyImmediate, so the instance pointer must
    // stay valid until RunFrame has finished.
    scene.Destroy(&ql->gameObject());
    EXPECT_EQ(QLManager::instance, ql) << "still there until the end of the frame";
    scene.RunFrame(test::ServicesFixture::FRAME);
    EXPECT_EQ(QLManager::instance, nullptr);
}

TEST_F(ServicesFacadeTest, SettingsPanelOpensAndItsSwitchesAreStored) {
    test::ScratchFolder folder;
    const std::string file = folder / "settings.db";
    // Swaps the fixture's in-memory store for one backed by a file, since this test has to read
    // the values back through a second store.
    SettingsStore::SetCurrent(SettingsStore::Open(file));
    EXPECT_TRUE(SettingManager::IsSoundOn() && SettingManager::IsMusicOn() && SettingManager::IsVibrationOn())
        << "all on for a new player";

    EXPECT_FALSE(ql->settingManager.IsVisible());
    ql->settingManager.Show();
    EXPECT_TRUE(ql->settingManager.IsVisible());
    ql->settingManager.SetSound(false);
    ql->settingManager.SetMusic(false);
    // Vibration is on by default, so setting it to true shows that a value equal to the default is
    // written as well.
    ql->settingManager.SetVibration(true);
    ql->settingManager.Hide();
    EXPECT_FALSE(ql->settingManager.IsVisible());

    // Read back from the file by a store opened afresh, as after a restart.
    SettingsStore::SetCurrent(nullptr);
    auto reopened = SettingsStore::Open(file);
    // The fallback of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(reopened->GetInt(SettingManager::SOUND, -1), 0);
    EXPECT_EQ(reopened->GetInt(SettingManager::MUSIC, -1), 0);
    EXPECT_EQ(reopened->GetInt(SettingManager::VIBRATION, -1), 1);
}

TEST_F(ServicesFacadeTest, NoConnectionNoticeFollowsTheProbe) {
    ql->noInternetManager.CheckInternet();
    EXPECT_FALSE(ql->noInternetManager.IsNoticeVisible()) << "connected by default";
    // The test keeps its own shared pointer to the probe, so it can flip the answer later without
    // installing another one.
    auto probe = std::make_shared<FixedConnectivity>(false);
    ql->noInternetManager.SetProbe(probe);
    ql->noInternetManager.CheckInternet();
    EXPECT_TRUE(ql->noInternetManager.IsNoticeVisible());
    probe->connected = true;
    ql->noInternetManager.CheckInternet();
    EXPECT_FALSE(ql->noInternetManager.IsNoticeVisible());
}

// Group names can come from the stored setting or from the configuration, and either source is
// enough to make the player a member.
struct SampleCase {
    const char* label;
    const char* stored;  ///< AB_GROUPS, or null when not stored
    std::vector<std::string> configured;
    const char* name;
    bool member;
};
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.label; }


class ServicesABTest : public ::testing::TestWithParam<SampleCase>, protected test::ServicesFixture {};

TEST_P(ServicesABTest, PlayerSampleFromSettingOrCommandLine) {
    const SampleCase& c = GetParam();
    // A null leaves the key unset, which is a different case from storing an empty string.
    if (c.stored) SettingsStore::Current().SetString(ABTestingManager::GROUPS_KEY, c.stored);
    services.config().abGroups = c.configured;
    EXPECT_EQ(ql->abTestingManager.IsPlayerSample(c.name), c.member);
}

// Names in the stored list are separated by commas, trimmed of spaces and compared whole and by
// case. So " NoPermanentUnlock " between commas matches, but the same name with an X added does
// not. The empty pieces of ",," do not make an empty name a member.
INSTANTIATE_TEST_SUITE_P(
    Services, ServicesABTest,
    ::testing::Values(SampleCase{"none", nullptr, {}, "NoPermanentUnlock", false},
                      SampleCase{"stored", "NoPermanentUnlock", {}, "NoPermanentUnlock", true},
                      SampleCase{"stored_in_list", "A, NoPermanentUnlock ,B", {}, "NoPermanentUnlock", true},
                      SampleCase{"stored_other", "A,B", {}, "NoPermanentUnlock", false},
                      SampleCase{"no_prefix_match", "NoPermanentUnlockX", {}, "NoPermanentUnlock", false},
                      SampleCase{"case_matters", "nopermanentunlock", {}, "NoPermanentUnlock", false},
                      SampleCase{"configured", nullptr, {"X", "NoPermanentUnlock"}, "NoPermanentUnlock", true},
                      SampleCase{"empty_name", ",,", {}, "", false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ServicesConfig, CommandLineOptionsAreTakenOut) {
    // The configuration is shared by whatever runs in this process, so it is copied here and put
    // back at the end.
    const ServicesConfig saved = ServicesConfig::Current();
    ServicesConfig::Current() = ServicesConfig{};

    // The seed option and its value are not known here and come back in their order. The ads and
    // ab options are removed with their values; a repeated ab adds to the list, so "G1, G2" and
    // then "G3" give three groups.
    auto rest = ServicesConfig::TakeOptions({"--seed", "4", "--ads", "none", "--ab", "G1, G2", "--ab", "G3"});
    ASSERT_TRUE(rest.Ok()) << rest.ErrorMessage();
    EXPECT_EQ(rest.Value(), (std::vector<std::string>{"--seed", "4"}));
    EXPECT_EQ(ServicesConfig::Current().ads, AdsMode::None);
    EXPECT_EQ(ServicesConfig::Current().abGroups, (std::vector<std::string>{"G1", "G2", "G3"}));

    // An unknown value, a missing value, and a list with nothing left after trimming. Each must
    // fail with a message that names the option.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--ads", "sometimes"},
                                                std::vector<std::string>{"--ads"},
                                                std::vector<std::string>{"--ab", " , "}}) {
        // The second element is read only when there is one, as the case with a missing value
        // holds just the option.
        SCOPED_TRACE(bad.front() + (bad.size() > 1 ? " " + bad[1] : ""));
        // Reset on each round, so the check for Simulated below compares against the default and
        // not against the None set earlier.
        ServicesConfig::Current() = ServicesConfig{};
        auto result = ServicesConfig::TakeOptions(bad);
        ASSERT_FALSE(result.Ok());
        EXPECT_NE(result.ErrorMessage().find(bad.front()), std::string::npos) << result.ErrorMessage();
        EXPECT_EQ(ServicesConfig::Current().ads, AdsMode::Simulated) << "left as it was";
    }
    ServicesConfig::Current() = saved;
}

TEST_F(ServicesFacadeTest, RecordingServicesPlaySilentEffectsAndAnswerAdsAtOnce) {
    // Lets "Win" be found and counted although the fixture's resource root has no such sound.
    services.AddSilentEffects({"Win"});
    ql->soundManager.PlayEffect("Win", 1, 1.1f);
    ql->vibrationManager.HeavyImpact();
    // Starts as true, so finding false afterwards proves that the callback ran before ShowRewarded
    // returned.
    bool paid = true;
    ql->adsManager.ShowRewarded([&](bool watched) { paid = watched; });
    EXPECT_EQ(services.audio().Count("Win"), 1);
    EXPECT_EQ(services.haptics().Count(HapticImpact::Heavy), 1);
    EXPECT_FALSE(paid);
    // The fixture has already added a facade to this scene, so a second call must hand back the
    // same one.
    EXPECT_EQ(&services.AddFacade(scene), ql) << "one facade per scene";
}

}  // namespace
}  // namespace mn
