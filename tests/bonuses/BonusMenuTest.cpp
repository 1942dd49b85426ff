// The bonus offer on the home screen: what it draws, and the two ways an advertisement ends.
#include <set>

#include "tests/support/GameFixture.h"

#include "bonuses/BonusMenu.h"
#include "bonuses/BonusModule.h"
#include "progression/Menus.h"
#include "services/QLManager.h"
#include "services/ServicesConfig.h"

namespace mn::test {

class BonusOffer : public GameFixture {
protected:
    static constexpr const char* MENU = "Main/Canvas/MenuHome/BonusMenu";

    /// The home screen of stored level `level`, with simulated advertisements.
    void HomeAt(int level) {
        services->config().ads = AdsMode::Simulated;
        SettingsStore::Current().SetInt("LEVEL1", level);
        Start();
        Frame();
    }
    BMReward& menu() { return *static_cast<BMReward*>(game().menuHome->bonusMenu.Get()); }
    std::vector<BonusButton*> Entries() {
        return menu()._content->gameObject().GetComponentsInChildren<BonusButton>(false);
    }
    bool PlayShown() { return game().menuHome->bPlay->gameObject().activeInHierarchy(); }
    bool NoThanksShown() { return menu().bNoThanks->gameObject().activeInHierarchy(); }
    bool MenuShown() { return menu().gameObject().activeInHierarchy(); }
    AdsManager& ads() { return QLBehaviour::QLMANAGER->adsManager; }
    std::string PathOf(const Component& c) { return c.gameObject().PathFrom(); }
    void ClickEntry(BonusButton* e) { Click(e->bActivate->gameObject().PathFrom()); }
};

TEST_F(BonusOffer, NoOfferOnTheFirstLevelNorWhileABonusIsActive) {
    HomeAt(1);
    EXPECT_FALSE(MenuShown());
    EXPECT_TRUE(PlayShown());

    SettingsStore::Current().SetInt("LEVEL1", 3);
    BonusModule::UnlockBonus("Hotdog");
    game().SetState(Game::States::Playing);
    game().SetState(Game::States::Win);  // the hotdog has one play left
    game().SetState(Game::States::Home);
    Frame();
    EXPECT_FALSE(MenuShown());
    EXPECT_TRUE(PlayShown());
}

TEST_F(BonusOffer, TwoDifferentInactiveAllowedBonusesOrTheOnlyOneLeft) {
    HomeAt(3);
    ASSERT_TRUE(MenuShown());
    EXPECT_FALSE(PlayShown());
    EXPECT_TRUE(NoThanksShown());
    std::set<std::string> offeredOverall;
    for (int visit = 0; visit < 12; ++visit) {
        SCOPED_TRACE(visit);
        menu().Hide();
        Frame();
        menu().Display();
        const auto entries = Entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_NE(entries[0]->data->key, entries[1]->data->key);
        for (BonusButton* e : entries) {
            offeredOverall.insert(e->data->key);
            EXPECT_EQ(e->tName->text, e->data->key);
            EXPECT_EQ(e->iIcon->sprite, e->data->sprite);
        }
    }
    EXPECT_GE(offeredOverall.size(), 5u) << "drawn across the catalogue";

    // All but one active (for good, so that no offer is refused for that), then only that one
    // is left to draw: the menu is built with one entry (and then hidden, since bonuses are on).
    for (const char* k : {"LaserLink", "Lightning", "Meteor", "BlackHole", "SpikeBall", "Bear"})
        BonusModule::Find(k)->persistence = 2;
    menu().Hide();
    Frame();
    menu().BonusMenu::Display();
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0]->data->key, "Hotdog");
}

TEST_F(BonusOffer, ABonusTheNewMapLeavesOutIsNeverOffered) {
    HomeAt(2);
    map()->gameObject().AddComponent<ExcludeBonus>()->bonuses = {"Lightning", "Meteor", "BlackHole"};
    for (int visit = 0; visit < 10; ++visit) {
        menu().Hide();
        Frame();
        menu().Display();
        for (BonusButton* e : Entries())
            for (const char* k : {"Lightning", "Meteor", "BlackHole"}) EXPECT_NE(e->data->key, k);
    }
}

TEST_F(BonusOffer, AWatchedAdvertisementUnlocksTheEntryAndFadesNoThanksAwayThenPlayReturns) {
    HomeAt(3);
    BonusButton* first = Entries().at(0);
    BonusButton* second = Entries().at(1);
    const std::string key = first->data->key;

    // Closed early: nothing changes, and the entry can be tapped again.
    ClickEntry(first);
    ASSERT_TRUE(ads().IsVisible());
    ads().Close();
    Frame();
    EXPECT_EQ(BonusModule::Find(key)->persistence, 0);
    EXPECT_TRUE(first->bActivate->interactable);
    EXPECT_TRUE(NoThanksShown());
    EXPECT_FALSE(PlayShown());

    // Watched to the end.
    ClickEntry(first);
    ASSERT_TRUE(ads().IsVisible());
    ads().SkipToEnd();
    Frame();
    EXPECT_EQ(BonusModule::Find(key)->persistence, 2);
    EXPECT_FALSE(first->bActivate->interactable);
    EXPECT_EQ(first->bActivate->gameObject().GetComponent<Image>()->color, Color(0, 1, 0, 1));
    EXPECT_TRUE(second->bActivate->interactable) << "the other entry can still be had";
    Seconds(0.25f);
    EXPECT_TRUE(NoThanksShown()) << "fading";
    EXPECT_FALSE(PlayShown());
    Seconds(0.35f);
    EXPECT_FALSE(NoThanksShown());
    EXPECT_TRUE(PlayShown());
    EXPECT_EQ(Entries().size(), 2u) << "the offer stays until it is hidden";

    // Play starts the level with the bonus on; the next home visit offers nothing.
    Click(game().menuHome->bPlay->gameObject().PathFrom());
    if (ads().IsVisible()) ads().Close();
    Frame();
    EXPECT_EQ(game().state(), Game::States::Playing);
    EXPECT_FALSE(MenuShown());
}

TEST_F(BonusOffer, ALevelLostAndSkippedAfterATakenOfferLeavesOnlyAFreshOffer) {
    HomeAt(3);
    ClickEntry(Entries().at(0));
    ads().SkipToEnd();
    Seconds(1);
    Click(game().menuHome->bPlay->gameObject().PathFrom());
    if (ads().IsVisible()) ads().Close();
    Frame();
    ASSERT_EQ(game().state(), Game::States::Playing);
    // Lost, then skipped through an advertisement: both endings count the bonus down, so the
    // next home screen offers again, and only the two new entries, none already taken.
    game().SetState(Game::States::Lose);
    game().SetState(Game::States::Win);
    game().SetState(Game::States::Home);
    Frame();
    ASSERT_TRUE(MenuShown());
    const auto entries = Entries();
    EXPECT_EQ(entries.size(), 2u);
    for (BonusButton* e : entries) EXPECT_TRUE(e->bActivate->interactable) << e->data->key;
    EXPECT_TRUE(NoThanksShown());
}

TEST_F(BonusOffer, NoThanksStartsTheLevelAndComesBackSeenAtTheNextOffer) {
    HomeAt(3);
    Click(menu().bNoThanks->gameObject().PathFrom());
    if (ads().IsVisible()) ads().Close();
    Frame();
    EXPECT_EQ(game().state(), Game::States::Playing);
    EXPECT_TRUE(Entries().empty()) << "declining hides the offer";

    // A faded no-thanks button is whole again at the next offer.
    game().SetState(Game::States::Win);
    game().SetState(Game::States::Home);
    Frame();
    ClickEntry(Entries().at(0));
    ads().SkipToEnd();
    Seconds(1);
    for (const char* k : {"LaserLink", "Lightning", "Meteor", "BlackHole", "SpikeBall", "Bear", "Hotdog"})
        BonusModule::Find(k)->persistence = 0;
    menu().Display();
    EXPECT_TRUE(NoThanksShown());
    EXPECT_FLOAT_EQ(menu().bNoThanks->gameObject().GetComponent<Image>()->alpha(), 1);
}

}  // namespace mn::test
