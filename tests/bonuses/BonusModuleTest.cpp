// The catalogue: counters across level endings and plays, permanent unlocks kept in the
// stored settings, maps that leave bonuses out.
#include "tests/support/GameFixture.h"

#include "bonuses/Bonus.h"
#include "bonuses/BonusModule.h"
#include "platform/base/Log.h"

namespace mn::test {

using BonusCatalogue = GameFixture;

std::vector<std::string> Keys(const std::vector<Bonus*>& list) {
    std::vector<std::string> keys;
    for (const Bonus* b : list) keys.push_back(b->key);
    return keys;
}

TEST_F(BonusCatalogue, LiveCopiesUnderTheGameInCatalogueOrderAllInactive) {
    SettingsStore::Current().SetInt("LEVEL1", 3);
    Start();
    BonusModule* m = BonusModule::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Keys(BonusModule::GetInactiveBonuses()),
              (std::vector<std::string>{"LaserLink", "Lightning", "Meteor", "BlackHole", "SpikeBall", "Bear", "Hotdog"}));
    EXPECT_TRUE(BonusModule::GetActiveBonuses().empty());
    for (const Ref<Bonus>& b : m->bonuses) {
        ASSERT_TRUE(b.Alive());
        EXPECT_EQ(b->transform().parent(), &game().transform()) << b->key << " is a copy under the Game object";
        EXPECT_FALSE(b->sprite.empty()) << b->key;
    }
}

// One bonus unlocked with the default two plays, followed through the level endings.
TEST_F(BonusCatalogue, CountersDropAtEveryEndingAndPlaysActivateWhatIsLeft) {
    LogCapture log;
    Start();
    BonusModule::UnlockBonus("Bear");
    Bonus* bear = BonusModule::Find("Bear");
    ASSERT_NE(bear, nullptr);
    const struct {
        Game::States to;
        int counter;          // after the change
        int activations;      // "bear activated" lines so far
    } steps[] = {
        {Game::States::Playing, 2, 1}, {Game::States::Win, 1, 1},  {Game::States::Home, 1, 1},
        {Game::States::Playing, 1, 2}, {Game::States::Lose, 0, 2}, {Game::States::Home, 0, 2},
        {Game::States::Playing, 0, 2}, {Game::States::Win, 0, 2},
    };
    int deactivations = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(StateName(s.to));
        game().SetState(s.to);
        Frame();
        if (s.to == Game::States::Playing) ++deactivations;
        EXPECT_EQ(bear->persistence, s.counter);
        EXPECT_EQ(log.Count("bear activated"), s.activations);
        // Every play switches every bonus off first, active or not.
        EXPECT_EQ(log.Count("bear deactivated"), deactivations);
        EXPECT_EQ(log.Count("hotdog deactivated"), deactivations);
        EXPECT_EQ(log.Count("hotdog activated"), 0);
    }
}

TEST_F(BonusCatalogue, OnlyAStoredMinusOneUnlocksAtStartUpAndAnUnlockForGoodIsStored) {
    SettingsStore::Current().SetInt("LEVEL1", 3);
    SettingsStore::Current().SetInt("BONUSHotdog", -1);
    SettingsStore::Current().SetInt("BONUSBear", 2);
    Start();
    EXPECT_EQ(BonusModule::Find("Hotdog")->persistence, -1);
    EXPECT_EQ(BonusModule::Find("Bear")->persistence, 0) << "a stored counted unlock means nothing";

    BonusModule::UnlockBonus("Meteor", 3);
    EXPECT_FALSE(SettingsStore::Current().HasKey("BONUSMeteor")) << "counted unlocks last for the run";
    BonusModule::UnlockBonus("Lightning", BonusModule::FULLY_UNLOCK);
    EXPECT_EQ(SettingsStore::Current().GetInt("BONUSLightning", 0), -1);
    EXPECT_FALSE(SettingsStore::Current().HasPendingChanges()) << "an unlock for good is saved at once";

    // An unknown key changes no counter; for good it is stored all the same.
    BonusModule::UnlockBonus("Unicorn", -1);
    EXPECT_EQ(SettingsStore::Current().GetInt("BONUSUnicorn", 0), -1);
    EXPECT_EQ(BonusModule::Find("Unicorn"), nullptr);

    // Permanent bonuses stay on, play after play.
    for (int play = 0; play < 3; ++play) {
        game().SetState(Game::States::Playing);
        game().SetState(Game::States::Win);
        game().SetState(Game::States::Home);
        Frame();
    }
    EXPECT_EQ(Keys(BonusModule::GetActiveBonuses()), (std::vector<std::string>{"Lightning", "Hotdog"}));
}

TEST_F(BonusCatalogue, AMapThatExcludesABonusNeitherListsNorActivatesItButItStillCountsDown) {
    LogCapture log;
    SettingsStore::Current().SetInt("LEVEL1", 3);
    Start();
    BonusModule::UnlockBonus("Bear");
    map()->gameObject().AddComponent<ExcludeBonus>()->bonuses = {"Bear", "Meteor"};
    BonusModule::Reset();
    EXPECT_EQ(Keys(BonusModule::GetActiveBonuses()), std::vector<std::string>{});
    EXPECT_EQ(Keys(BonusModule::GetInactiveBonuses()),
              (std::vector<std::string>{"LaserLink", "Lightning", "BlackHole", "SpikeBall", "Hotdog"}));
    EXPECT_FALSE(BonusModule::IsBonusActive("Bear"));
    game().SetState(Game::States::Playing);
    EXPECT_EQ(log.Count("bear deactivated"), 1);
    EXPECT_EQ(log.Count("bear activated"), 0);
    game().SetState(Game::States::Lose);
    EXPECT_EQ(BonusModule::Find("Bear")->persistence, 1);
    // Back home on a map with no exclusion, the bear is allowed (and active) again.
    game().SetState(Game::States::Home);
    Frame();
    EXPECT_EQ(Keys(BonusModule::GetActiveBonuses()), std::vector<std::string>{"Bear"});
}

TEST_F(BonusCatalogue, ThePlantedMapLeavesOutTheBonusesItCannotUse) {
    // Somewhere in the shipped maps a bonus that makes no sense is left out (the first
    // lesson, walking one enemy off the edge, is no place for strikes from the sky).
    int excluded = 0;
    for (int i = 0; Resources::Exists("Maps/Map" + std::to_string(i)); ++i) {
        auto proto = Resources::LoadTemplate("Maps/Map" + std::to_string(i));
        ASSERT_TRUE(proto) << proto.ErrorMessage();
        if (const ExcludeBonus* e = proto.Value()->GetComponent<ExcludeBonus>()) excluded += static_cast<int>(e->bonuses.size());
    }
    EXPECT_GT(excluded, 0);
}

}  // namespace mn::test
