/*
 * Checks that an ally hunts the enemies of the current step, kills on touch and can take the place
 * of an enemy. The first test sets foes around the ally and changes them one at a time, the second
 * throws one at it, and the third runs on the level's own ground, where the end of a step moves
 * the ally on to the next enemies. Enemies and allies are held through Ref, because they may be
 * destroyed while a test still asks about them.
 */
#include "tests/powers/PowersFixture.h"

#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/ParticleSystem.h"

namespace mn {
namespace {

using test::PowersFixture;

class AllyTest : public PowersFixture {
protected:
    AllyIA* SpawnAlly(Vector3 at) {
        GameObject* t = Template("Allies/Ally");
        if (!t) return nullptr;
        GameObject* o = scene->Instantiate(*t, at, Quaternion::Identity(), &level());
        return o->GetComponent<AllyIA>();
    }
};

TEST_F(AllyTest, ChasesTheNearestEnemyOfTheStepInNavigationModeAndTheEarlierOneOnATie) {
    StartPlaying();
    const Vector3 c = BEHIND;
    Floor(c);
    Ref<Enemy> otherStep(Foe("Other step", c + Vector3(0, 0, 2), 1));
    Ref<Enemy> thrown(Foe("Thrown", c + Vector3(0, 0, -2), 0));
    Ref<Enemy> first(Foe("First", c + Vector3(-3, 0, 0), 0));
    Ref<Enemy> second(Foe("Second", c + Vector3(3, 0, 0), 0));
    // The level's own enemies of step 0 would also be candidates, so they go; the three foes added
    // before keep the step from being empty.
    RemoveLevelEnemies(0);
    thrown->EnablePhysics(true);
    Ref<AllyIA> ally(SpawnAlly(c));
    ASSERT_TRUE(ally.Alive());
    Frame();
    EXPECT_EQ(ally->target(), first.Get()) << "nearer ones are in another step or out of navigation mode";

    struct Change {
        const char* what;
        std::function<void()> apply;
        Enemy* expected;
    };
    // The changes add up, so their order matters: with First and Second gone, the thrown enemy is
    // what is left of the step, and it does not count until it walks again. The last row then
    // shows that the mode matters for the choice and not for the chase.
    const Change changes[] = {
        {"the first goes", [&] { scene->Destroy(&first->gameObject()); }, second.Get()},
        {"the second goes", [&] { scene->Destroy(&second->gameObject()); }, nullptr},
        {"the thrown one walks again", [&] { thrown->EnablePhysics(false); }, thrown.Get()},
        {"once chosen, chased in any mode", [&] { thrown->EnablePhysics(true); }, thrown.Get()},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        Frame(2);
        EXPECT_EQ(ally->target(), change.expected);
    }
    EXPECT_FALSE(Gone(otherStep));
}

TEST_F(AllyTest, AnEnemyThrownIntoTheAllyDiesOnContact) {
    StartPlaying();
    const Vector3 c = BEHIND;
    Floor(c);
    // Step 1 is not the current step, and physics mode keeps the enemy from being chosen, so the
    // ally does not chase it and contact alone explains the death.
    Ref<Enemy> thrown(Foe("Thrown", c + Vector3(6, 0.2f, 0), 1));
    Ref<AllyIA> ally(SpawnAlly(c));
    Frame();
    thrown->EnablePhysics(true);
    thrown->rb()->SetVelocity({-8, 0, 0});
    for (int i = 0; i < 120 && !Gone(thrown); ++i) Frame();
    EXPECT_TRUE(Gone(thrown)) << "any enemy, of any step, dies on contact";
    EXPECT_TRUE(ally.Alive());
}

TEST_F(AllyTest, TheTransformationReplacesTheEnemyByAnAllyThatClearsTheLevelStepByStep) {
    StartPlaying();
    // An enemy of the first step on the level's ground, where the navigation mesh is.
    Step* first = StepAt(0);
    ASSERT_FALSE(first->enemies.empty());
    Ref<Enemy> chased = first->enemies.front();
    // The offset of 3 and 4 puts the newcomer 5 away from the enemy to be chased.
    const Vector3 where = chased->transform().position() + Vector3(3, 0, 4);
    GameObject* enemyTemplate = Template("Enemies/Enemy");
    ASSERT_NE(enemyTemplate, nullptr);
    Enemy* turncoat = scene->Instantiate(*enemyTemplate, where, Quaternion::Identity(), &level())->GetComponent<Enemy>();
    Join(turncoat, 0);
    turncoat->allys = {Ref<AllyIA>(Template("Allies/Ally")->GetComponent<AllyIA>())};
    turncoat->FxPopAlly = Template("Effects/FxPopAlly");
    Frame();
    Ref<Enemy> gone(turncoat);
    services->audio().Clear();

    turncoat->Ally();
    std::vector<AllyIA*> allies = scene->FindComponents<AllyIA>(false);
    ASSERT_EQ(allies.size(), 1u);
    Ref<AllyIA> ally(allies[0]);
    EXPECT_LT(Vector3::Distance(ally->transform().position(), where), 1e-4f);
    EXPECT_TRUE(ally->transform().IsChildOf(level().transform()));
    Frame();
    EXPECT_TRUE(Gone(gone));
    // The ally appears on the enemy it replaces, which still stands there until the end of the
    // frame: it vanishes in the puff all the same, with no ragdoll and no sound.
    EXPECT_EQ(services->audio().total(), 0u);
    for (const auto& child : level().children()) EXPECT_FALSE(child->name == "Ragdoll" && child->activeSelf());
    EXPECT_EQ(Count<ParticleSystem>() > 0, true) << "the puff";
    EXPECT_EQ(ally->target(), chased.Get());

    for (int i = 0; i < 60 * 8 && !Gone(chased); ++i) Frame();
    EXPECT_TRUE(Gone(chased)) << "caught and killed";
    // For the step to end here, the enemy turned into an ally must no longer count as one of its
    // members.
    EXPECT_GT(map()->actualStep, 0) << "the step ended with it";
    Frame(2);
    Enemy* next = ally->target();
    ASSERT_NE(next, nullptr) << "it turns to the next step's enemies at once";
    EXPECT_EQ(next->hisStep(), StepAt(1));
}

}  // namespace
}  // namespace mn
