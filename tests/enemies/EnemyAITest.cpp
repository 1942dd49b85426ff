/*
 * Checks the state machine by itself and then the enemy AI that runs on it in a real level. The
 * machine tests use states that write each Enter, Exit and Tick into a shared journal, so that the
 * order of the calls can be compared as a whole. The AI tests bring step 0 to the point where its
 * enemies are awake, change the enemy's range or the state of the game, and look at which state
 * the next frame leaves the machine in.
 */
#include <cmath>

#include "enemies/AIEnemy.h"
#include "enemies/EnemyStates.h"
#include "enemies/StateMachine.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "tests/support/GameFixture.h"

namespace mn {
namespace {

// ---- the machine ---------------------------------------------------------------------------

struct Journal {
    std::vector<std::string> lines;
};

class NamedState : public IState {
public:
    // Only a reference to the journal is kept, so the journal must be declared before the states
    // and outlive them.
    NamedState(Journal& j, std::string name) : _j(j), _name(std::move(name)) {}
    void Enter() override { _j.lines.push_back("enter " + _name); }
    void Exit() override { _j.lines.push_back("exit " + _name); }
    void Tick() override { _j.lines.push_back("tick " + _name); }

private:
    Journal& _j;
    std::string _name;
};
// Adds nothing but a class of its own. The machine files transitions by the class of a state, so
// the tests need two classes that otherwise act alike.
class WalkState : public NamedState {
    using NamedState::NamedState;
};
class RestState : public NamedState {
    using NamedState::NamedState;
};

TEST(EnemyStateMachineTest, StatesOfOneClassShareTheirTransitions) {
    Journal j;
    WalkState walkA(j, "walkA"), walkB(j, "walkB");
    RestState rest(j, "rest");
    StateMachine m;
    bool tired = false;
    m.AddTransition(&walkA, &rest, [&] { return tired; });
    m.SetState(&walkB);  // never given a transition of its own
    m.Tick();
    EXPECT_EQ(m.currentState(), &walkB);
    tired = true;
    // One tick does the whole change: the condition is tested first, then come exit and enter, and
    // the new state is ticked at once. That is why the journal shows no second tick of walkB.
    m.Tick();
    EXPECT_EQ(m.currentState(), &rest) << "walkB leaves by walkA's transition";
    EXPECT_EQ(j.lines, (std::vector<std::string>{"enter walkB", "tick walkB", "exit walkB", "enter rest", "tick rest"}));
}

TEST(EnemyStateMachineTest, AnyTransitionsWinAndTheCurrentStateIsNeverReentered) {
    Journal j;
    WalkState walk(j, "walk");
    RestState rest(j, "rest");
    StateMachine m;
    m.AddAnyTransition(&rest, [] { return true; });
    // True from the start as well, but the any-transition is looked at first. On the second tick
    // it points to rest, which is already current, so nothing is left or entered and rest is just
    // ticked again.
    m.AddTransition(&rest, &walk, [] { return true; });
    m.SetState(&walk);
    m.Tick();
    m.Tick();
    m.SetState(&rest);
    EXPECT_EQ(m.currentState(), &rest);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"enter walk", "exit walk", "enter rest", "tick rest", "tick rest"}));
    // A class without a list when its state became current keeps the shared empty list until
    // the state is entered again.
    StateMachine fresh;
    fresh.SetState(&walk);
    fresh.AddTransition(&walk, &rest, [] { return true; });
    fresh.Tick();
    EXPECT_EQ(fresh.currentState(), &walk) << "the class had no list when entered: it keeps the shared empty one";
    fresh.SetState(&rest);
    // Entering walk anew picks up the list that its class has by now, so the next tick can leave
    // for rest.
    fresh.SetState(&walk);
    fresh.Tick();
    EXPECT_EQ(fresh.currentState(), &rest);
}

// ---- the enemy's AI in a level ------------------------------------------------------------

class EnemyAITest : public test::GameFixture {
protected:
    /// Plays up to the moment step 0's enemies are awake; returns its first enemy.
    Enemy* PlayStep0() {
        Start();
        // The laser looks away, so that it takes no enemy over.
        player()->character()->transform().SetRotation(Quaternion::Euler({0, 180, 0}));
        game().SetState(Game::States::Playing);
        Seconds(2.1f);
        Frame();  // the AI builds its machine on its first frame
        return map()->currentStep()->enemies[0].Get();
    }
    template <class S>
    static bool In(Enemy* e) {
        // The machine does not exist before the AI's first frame, and a null here then counts as
        // not being in the state.
        StateMachine* m = e->GetComponent<AIEnemy>()->stateMachine.get();
        return m && dynamic_cast<S*>(m->currentState()) != nullptr;
    }
    Vector3 RigPosition() { return player()->character()->transform().position(); }
};

TEST_F(EnemyAITest, AttacksWithThePlayerExactlyAtRangeAndTheHitLosesTheLevel) {
    Enemy* e = PlayStep0();
    ASSERT_TRUE(In<ChasingState>(e));
    NavMeshAgent* agent = e->GetComponent<AIEnemy>()->navMeshAgent.Get();
    // Nothing moves between frames, and the AI tests before the crowd moves.
    const float d = Vector3::Distance(e->transform().position(), RigPosition());
    // The largest float below the distance, so the enemy is out of reach by the smallest step
    // there is.
    e->range = std::nextafter(d, 0.0f);
    Frame();
    EXPECT_TRUE(In<ChasingState>(e)) << "just out of reach";
    // Measured again, since the enemy moved in the frame just run. With range equal to the
    // distance the attack must begin: the limit itself is within reach.
    e->range = Vector3::Distance(e->transform().position(), RigPosition());
    Frame();
    EXPECT_TRUE(In<AttackState>(e)) << "exactly in reach";
    EXPECT_TRUE(agent->isStopped());
    // Time for the attack clip to reach its hit, which is what loses the level, not the change of
    // state.
    Seconds(1);
    EXPECT_EQ(game().state(), Game::States::Lose) << "the attack clip's hit";
}

TEST_F(EnemyAITest, LeavingPlayTurnsEveryAIIdleForGood) {
    Enemy* e = PlayStep0();
    ASSERT_TRUE(In<ChasingState>(e));
    game().Lose();
    Frame();
    EXPECT_TRUE(In<IdleState>(e));
    const Vector3 held = e->transform().position();
    // Play is set again on purpose: the condition for chasing is back, but idle has no way out.
    game().SetState(Game::States::Playing);
    Seconds(1);
    EXPECT_TRUE(In<IdleState>(e)) << "no transition leaves idle";
    EXPECT_LT(Vector3::Distance(e->transform().position(), held), 0.3f);
}

TEST_F(EnemyAITest, AReenabledAIThatWasAttackingChasesAgainWhenThePlayerIsOutOfReach) {
    Enemy* e = PlayStep0();
    // The hit comes from the attack clip, so with the animator off the enemy can stay in its
    // attack without ending the level.
    e->animator()->SetEnabled(false);  // no hit lands in this test
    e->range = 100;
    Frame();
    ASSERT_TRUE(In<AttackState>(e));
    // Turning physics on switches the AI off. The machine keeps its state but is not ticked, so it
    // is still in the attack half a second later.
    e->EnablePhysics(true);
    Seconds(0.5f);
    EXPECT_TRUE(In<AttackState>(e)) << "frozen while off";
    // Changed while the AI is off, so that its first tick afterwards finds the player out of
    // reach.
    e->range = 0.5f;
    e->EnablePhysics(false);
    Frame();
    EXPECT_TRUE(In<ChasingState>(e));
    // The attack had stopped the agent. Chasing has to release it, or the enemy would be in the
    // right state and stand still.
    EXPECT_FALSE(e->GetComponent<AIEnemy>()->navMeshAgent->isStopped());
    EXPECT_EQ(game().state(), Game::States::Playing);
}

}  // namespace
}  // namespace mn
