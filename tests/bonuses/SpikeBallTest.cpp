// The spike ball: the controlled enemy mutates once, rolls with the controls, kills by touch,
// and dies once it is left alone for two seconds.
#include "tests/bonuses/BonusFixture.h"

#include "bonuses/SpikeBall.h"
#include "enemies/Kill.h"
#include "platform/physics/CapsuleCollider.h"

namespace mn::test {

using SpikeBallTest = BonusFixture;

TEST_F(SpikeBallTest, TheTargetMutatesOnceLosingItsKillZonesAndGrowingItsCapsule) {
    PlayWith({"SpikeBall"});
    SpikeBall* bonus = BonusOf<SpikeBall>("SpikeBall");
    bonus->_hiddenChild = "Model";
    Enemy* e = Foe("Mutant", BEHIND);
    GameObject* blade = scene->CreateObject("Blade", &e->gameObject());
    blade->AddComponent<Kill>();
    Take(e);
    player()->ActionExtra();
    player()->ActionExtra();
    Frame(2);
    EXPECT_EQ(e->gameObject().GetComponentsInChildren<SpikeBallBehaviour>(true).size(), 1u) << "once";
    EXPECT_FALSE(e->transform().Find("Model")->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(e->GetComponent<CapsuleCollider>()->radius(), 1.0f);
    EXPECT_TRUE(e->gameObject().GetComponentsInChildren<Kill>(true).empty());
    EXPECT_EQ(services->audio().Count("Mutation"), 1);

    // Pressed with nothing held, the last mutant is forgotten: taken again, it mutates again.
    player()->LoseTarget();
    player()->ActionExtra();
    Take(e);
    player()->ActionExtra();
    Frame();
    EXPECT_EQ(e->gameObject().GetComponentsInChildren<SpikeBallBehaviour>(true).size(), 2u);
}

TEST_F(SpikeBallTest, ALeftAloneBallKillsItsEnemyAfterTwoSecondsAndRollingHoldsTheClock) {
    PlayWith({"SpikeBall"});
    Ref<Enemy> e(Foe("Mutant", BEHIND));
    Take(e.Get());
    player()->ActionExtra();
    Frame();
    player()->LoseTarget();
    // A jump keeps it rolling for 0.75 s, which holds the clock.
    Take(Foe("Other", BEHIND + Vector3(20, 0, 0)));
    player()->ActionB1(1);
    Seconds(1.9f);
    EXPECT_TRUE(e.Alive()) << "0.75 s rolling, then 1.15 s alone";
    Seconds(1.0f);
    EXPECT_FALSE(e.Alive());
}

TEST_F(SpikeBallTest, TheBallKillsOtherEnemiesItTouchesButNeverItsOwn) {
    PlayWith({"SpikeBall"});
    Enemy* mutant = Foe("Mutant", BEHIND);
    Take(mutant);
    player()->ActionExtra();
    Frame(3);
    Ref<Enemy> victim(Foe("Victim", BEHIND + Vector3(1.2f, 0, 0)));
    Frame(5);
    EXPECT_FALSE(victim.Alive());
    EXPECT_EQ(player()->Target(), mutant) << "its own enemy lives on";
}

}  // namespace mn::test
