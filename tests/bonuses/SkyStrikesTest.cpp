// Lightning, meteors and the black hole on the gamepad's extra action.
#include "tests/bonuses/BonusFixture.h"

#include "bonuses/BlackHole.h"
#include "bonuses/MeteorBehaviour.h"
#include "bonuses/SkyStrikes.h"
#include "platform/physics/Collider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace mn::test {

using SkyStrikes = BonusFixture;

TEST_F(SkyStrikes, TheExtraActionShowsWithTheLastBonusIconAndGoesWhenTheyAreOff) {
    PlayWith({"Lightning", "BlackHole"});
    EXPECT_TRUE(rig().ButtonActionExtra->activeSelf());
    EXPECT_TRUE(rig().ActionExtra->activeSelf());
    EXPECT_EQ(rig().ActionExtraSprite->sprite, BonusModule::Find("BlackHole")->sprite) << "the later in the catalogue";
    // Their two plays used up, the next play switches the button off.
    for (int play = 0; play < 2; ++play) {
        game().SetState(Game::States::Win);
        game().SetState(Game::States::Home);
        Frame();
        game().SetState(Game::States::Playing);
        Frame();
    }
    EXPECT_FALSE(rig().ButtonActionExtra->activeInHierarchy());
}

TEST_F(SkyStrikes, LightningStrikesAQuarterSecondLaterAtMostEveryTwoSeconds) {
    const struct {
        float gap;
        int strikes;
    } cases[] = {{1.9f, 1}, {2.05f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        PlayWith({"Lightning"});
        Seconds(2);  // the first launch is not within two seconds of the start of time
        Lightning* bolt = BonusOf<Lightning>("Lightning");
        int struck = 0;
        for (int press = 0; press < 2; ++press) {
            Enemy* e = Foe("Foe" + std::to_string(press), BEHIND + Vector3(30.0f * press, 0, 0));
            Ref<Enemy> ref(e);
            Take(e);
            const float before = bolt->launchTime();
            player()->ActionExtra();
            if (bolt->launchTime() != before) {
                Seconds(0.2f);
                EXPECT_TRUE(ref.Alive()) << "not yet";
                Seconds(0.1f);
                if (!ref.Alive()) ++struck;
            } else {
                Seconds(0.3f);
                EXPECT_TRUE(ref.Alive());
                player()->LoseTarget();
            }
            Seconds(c.gap - 0.3f);
        }
        EXPECT_EQ(struck, c.strikes);
        TearDown();
        SetUp();
    }
}

TEST_F(SkyStrikes, LightningKillsTheTargetAndItsStepNeighboursOnceEachWithABoltApiece) {
    PlayWith({"Lightning"});
    Seconds(2);
    Enemy* target = Foe("Target", BEHIND);
    Ref<Enemy> near(Foe("Near", BEHIND + Vector3(3, 0, 0)));
    Ref<Enemy> far(Foe("Far", BEHIND + Vector3(0, 0, 15)));
    Ref<Enemy> t(target);
    Take(target);
    services->audio().Clear();
    player()->ActionExtra();
    Seconds(0.3f);
    EXPECT_FALSE(t.Alive());
    EXPECT_FALSE(near.Alive());
    EXPECT_TRUE(far.Alive());
    // The target is met again by the search: a second bolt (its second death does nothing).
    int bolts = 0;
    for (const auto& child : level().children()) bolts += child->name.rfind("Bolt", 0) == 0 ? 1 : 0;
    EXPECT_EQ(bolts, 3);

    // Pressed without a target, nothing happens and the time limit is not reset.
    Lightning* bolt = BonusOf<Lightning>("Lightning");
    const float last = bolt->launchTime();
    Seconds(2);
    player()->ActionExtra();
    EXPECT_EQ(bolt->launchTime(), last);
}

TEST_F(SkyStrikes, FiveMeteorsFallOnTheTarget) {
    PlayWith({"Meteor"});
    Seconds(2);
    Enemy* target = Foe("Target", BEHIND);
    Take(target);
    player()->ActionExtra();
    Frame();
    const auto meteors = scene->FindComponents<MeteorBehaviour>(false);
    ASSERT_EQ(meteors.size(), 5u);
    int straightAbove = 0;
    for (const MeteorBehaviour* m : meteors) {
        const Vector3 d = m->transform().position() - target->transform().position();
        EXPECT_GE(d.y, 20 - 4 - 0.5f);
        EXPECT_LE(d.y, 20 + 9 + 4 + 0.5f);
        if (std::abs(d.x) < 0.3f && std::abs(d.z) < 0.3f && d.y < 20.3f) ++straightAbove;
    }
    EXPECT_EQ(straightAbove, 1);
    player()->ActionExtra();
    Frame();
    EXPECT_EQ(scene->FindComponents<MeteorBehaviour>(false).size(), 5u) << "one volley per two seconds";
}

// A meteor still falling when its level goes (the level won, the next one built in its place)
// goes with it: it kills nothing of the new level in the frame before it is gone.
TEST_F(SkyStrikes, AMeteorGoingWithItsLevelHarmsNothing) {
    PlayWith({"Meteor"});
    Seconds(2);
    Take(Foe("Target", BEHIND));
    player()->ActionExtra();
    Frame();
    const auto meteors = scene->FindComponents<MeteorBehaviour>(false);
    ASSERT_FALSE(meteors.empty());
    const Vector3 at = meteors.front()->transform().position();
    for (MeteorBehaviour* m : meteors) scene->Destroy(&m->gameObject());
    // Right where the first one is, as the next level's enemy would stand.
    Ref<Enemy> newcomer(Foe("Newcomer", at - Vector3(0, 1, 0)));
    Frame();
    EXPECT_TRUE(newcomer.Alive());
}

TEST_F(SkyStrikes, ABlackHoleArmsGrowsSwallowsAndCloses) {
    PlayWith({"BlackHole"});
    Enemy* target = Foe("Target", BEHIND);
    Take(target);
    player()->ActionExtra();
    player()->ActionExtra();  // one hole per controlled enemy
    Frame();
    const auto holes = scene->FindComponents<BlackHoleBehaviour>(false);
    ASSERT_EQ(holes.size(), 1u);
    Ref<BlackHoleBehaviour> hole(holes[0]);
    Collider* c = hole->GetComponent<Collider>();
    EXPECT_FALSE(c->IsEnabled()) << "closed at first";
    Ref<Enemy> t(target);
    Seconds(0.25f);
    EXPECT_TRUE(c->IsEnabled());
    // The target stood in it: it shrinks towards the hole and dies 1.5 s after touching.
    Seconds(1.0f);
    ASSERT_TRUE(t.Alive());
    EXPECT_LT(t->transform().localScale().x, 0.5f);
    Seconds(0.5f);
    EXPECT_FALSE(t.Alive());
    Seconds(1.15f);  // 2.9 s
    EXPECT_NEAR(hole->transform().localScale().x, 3, 0.05f);
    Seconds(0.4f);
    EXPECT_FALSE(c->IsEnabled()) << "shrunk and closed";
    EXPECT_NEAR(hole->transform().localScale().x, 0, 1e-3f);
    Seconds(1.7f);  // 5.0 s
    ASSERT_TRUE(hole.Alive());
    Seconds(0.3f);
    EXPECT_FALSE(hole.Alive());

    // Another enemy taken: another hole.
    Take(Foe("Next", BEHIND + Vector3(10, 0, 0)));
    player()->ActionExtra();
    Frame();
    EXPECT_EQ(scene->FindComponents<BlackHoleBehaviour>(false).size(), 1u);
}

}  // namespace mn::test
