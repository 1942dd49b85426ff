/*
 * Calls the player's commands directly, without any button, and compares the events they announce.
 * With an enemy under control a command is announced if it is accepted, while a refused one leaves
 * the log empty. Further tests swap the gamepad's rig, check that the target and the view outlast
 * the change, and reach the same kind of swap through development keys, which work only when
 * enabled.
 */
#include "tests/player/PlayerFixture.h"

#include "platform/render/LineRenderer.h"
#include "player/Carriable.h"

namespace mn {
namespace {

using test::PlayerEventLog;
using test::PlayerFixture;

class PlayerCommandsTest : public PlayerFixture {
protected:
    /// Runs one command of the player by its name.
    void Command(const std::string& name) {
        // The 8 given to ActionB1 comes back in the log as "jump:8". An unknown name fails the
        // test, so a misspelt entry in a table can't pass for a command without events.
        Player& p = *player();
        if (name == "B1") p.ActionB1(8);
        else if (name == "B2") p.ActionB2();
        else if (name == "B3") p.ActionB3();
        else if (name == "B4") p.ActionB4();
        else if (name == "Giant") p.ActionGiantButton();
        else if (name == "Pause") p.ActionPause();
        else if (name == "Extra") p.ActionExtra();
        else if (name == "Right") p.RightArrow();
        else if (name == "Left") p.LeftArrow();
        else if (name == "Up") p.UpArrow();
        else if (name == "Down") p.DownArrow();
        else if (name == "StopRight") p.StopRightArrow();
        else if (name == "StopUp") p.StopUpArrow();
        else FAIL() << name;
    }

    PlayerEventLog log;
};

TEST_F(PlayerCommandsTest, WithoutTargetOnlyTheExtraButtonIsAnnounced) {
    StartPlaying();
    log.Listen(*player());
    for (const char* c : {"B1", "B2", "B3", "B4", "Giant", "Pause", "Right", "Left", "Up", "Down", "StopRight"}) {
        SCOPED_TRACE(c);
        Command(c);
        EXPECT_TRUE(log.events.empty());
    }
    Command("Extra");
    EXPECT_EQ(log.events, (std::vector<std::string>{"extra"}));
}

TEST_F(PlayerCommandsTest, EachCommandReachesTheTargetAndIsAnnouncedAfterwards) {
    StartPlaying();
    EnemyAhead("A", 0, 8);
    Frame();
    ASSERT_NE(player()->Target(), nullptr);
    log.Listen(*player());
    struct Case {
        const char* command;
        std::vector<std::string> events;
    };
    // Right is -1 on x and up is -1 on z. Giant gives the same event as B4, and Pause announces
    // nothing even with a target.
    const Case cases[] = {
        {"B1", {"jump:8"}},          {"B2", {"slash"}},           {"B3", {"grow"}},
        {"B4", {"interact"}},        {"Giant", {"interact"}},     {"Pause", {}},
        {"Right", {"move:-1,0,0"}},  {"Left", {"move:1,0,0"}},    {"Up", {"move:0,0,-1"}},
        {"Down", {"move:0,0,1"}},    {"StopUp", {"stop"}},        {"Pause", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        log.Clear();
        Command(c.command);
        EXPECT_EQ(log.events, c.events);
    }
}

TEST_F(PlayerCommandsTest, ACarriedObjectRefusesSlashAndGrowWithoutAnyEvent) {
    StartPlaying();
    Enemy* a = EnemyAhead("A", 0, 8);
    InteractionController* hands = GiveHands(a);
    GameObject* crate = Spawn("Interactables/Crate", a->transform().position() + Vector3(0.8f, 0.3f, 0));
    crate->GetComponent<Rigidbody>()->SetUseGravity(false);
    Frame(2);
    ASSERT_EQ(player()->Target(), a);
    player()->ActionB4();
    ASSERT_TRUE(crate->GetComponent<Carriable>()->carried());
    ASSERT_EQ(hands->lastInteraction(), crate->GetComponent<Carriable>());

    log.Listen(*player());
    struct Case {
        const char* command;
        std::vector<std::string> events;
    };
    // The order counts: the crate is carried up to B4, so slash and grow are refused while jump,
    // move and stop go through. B4 drops it, and the B2 refused at first is then accepted.
    const Case cases[] = {
        {"B2", {}}, {"B3", {}}, {"B1", {"jump:8"}}, {"Right", {"move:-1,0,0"}}, {"StopRight", {"stop"}},
        {"B4", {"interact"}},  // drops it
        {"B2", {"slash"}},     // hands free again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        log.Clear();
        Command(c.command);
        EXPECT_EQ(log.events, c.events);
    }
    EXPECT_FALSE(crate->GetComponent<Carriable>()->carried());
}

TEST_F(PlayerCommandsTest, GamepadSwitchKeepsTheTargetAndTheNewRigStartsWithItsIdleLaser) {
    StartPlaying();
    Enemy* a = EnemyAhead("A", 0, 8);
    Frame();
    ASSERT_EQ(player()->Target(), a);
    const Vector3 placed = rig().transform().position();
    log.Listen(*player());
    player()->ChangeCharacterSpecial2();
    // The swap announces only itself; a stop or any other command sent to the enemy would show up
    // here.
    EXPECT_EQ(log.events, (std::vector<std::string>{"rig"}));
    // rfind with position 0 only tests how the name starts, so whatever follows the prefix doesn't
    // matter.
    EXPECT_EQ(rig().gameObject().name.rfind("Special2", 0), 0u) << rig().gameObject().name;
    EXPECT_EQ(player()->Target(), a);
    EXPECT_EQ(a->state(), Enemy::State::Controlled);
    LineRenderer* line = player()->aimLine();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->transform().IsChildOf(rig().transform()));
    // Looked at before any frame has run: the new line starts in the idle colour although the
    // target is kept. Position 0 of the gradient is enough to tell the two apart.
    EXPECT_EQ(line->colorGradient.Evaluate(0), player()->laserNull.Evaluate(0));
    EXPECT_NE(line->colorGradient.Evaluate(0), player()->laserActif.Evaluate(0));
    EXPECT_LT(Vector3::Distance(rig().transform().position(), placed), 1e-4f) << "the view stays where it was";
    // Counted before the next frame too, so an old rig merely waiting to be removed would still be
    // found and make the count 2.
    int rigs = 0;
    for (const auto& child : player()->gameObject().children()) rigs += child->GetComponent<Character>() ? 1 : 0;
    EXPECT_EQ(rigs, 1) << "the old rig is gone at once";
    Frame();
    EXPECT_EQ(player()->Target(), a) << "the new laser still rests on the enemy";
}

TEST_F(PlayerCommandsTest, DevelopmentKeysSwitchToTheFirstThreeSpecialGamepadsOnlyWhenEnabled) {
    Start();
    InputSystem& input = scene->Service<InputSystem>();
    input.devKeysEnabled = false;
    // With the flag off the key has no effect and the first gamepad stays; the same key changes
    // the rig once the flag is on.
    input.TapKey('V');
    Frame();
    EXPECT_EQ(rig().gameObject().name.rfind("Gamepad1", 0), 0u);

    input.devKeysEnabled = true;
    const struct {
        char key;
        const char* rig;
    } cases[] = {{'V', "Special1"}, {'B', "Special2"}, {'N', "Special3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        input.TapKey(c.key);
        Frame();
        EXPECT_EQ(rig().gameObject().name.rfind(c.rig, 0), 0u) << rig().gameObject().name;
    }
}

}  // namespace
}  // namespace mn
