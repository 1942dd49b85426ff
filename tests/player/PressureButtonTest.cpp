/*
 * Checks floor buttons that enemies, and on request crates, press by standing on them. Walkers are
 * moved by setting their position, and the frames that follow let the trigger contacts reach the
 * button. What the buttons raise is gathered in one shared list, so the order of events is tested
 * along with the button's state, its press count and its cap.
 */
#include "tests/player/PlayerFixture.h"

#include "platform/render/MeshRenderer.h"
#include "player/Activator.h"
#include "player/Carriable.h"

namespace mn {
namespace {

using test::PlayerFixture;

class PressureButtonTest : public PlayerFixture {
protected:
    /// A floor button in the arena, recording its events as "name:on", "name:off", "name:all".
    Activator* Button(const std::string& name, float x, bool momentary) {
        GameObject* o = Spawn("Interactables/PressureButton", ARENA + Vector3(x, -1, 6), name);
        auto* b = o->GetComponent<Activator>();
        b->isSwitchButton = momentary;
        // The name is captured by value because the listener outlives this call.
        b->onActivate.AddListener([this, name] { events.push_back(name + ":on"); });
        b->onDeactivate.AddListener([this, name] { events.push_back(name + ":off"); });
        b->onAllActivated.AddListener([this, name] { events.push_back(name + ":all"); });
        return b;
    }
    /// An enemy with a body that meets triggers, standing away from the buttons.
    Enemy* Walker(const std::string& name) {
        // The floor is built, and the rig turned away, for the first walker of a scene only.
        // Whoever replaces the scene must set _floor to null first, or the next walker would get
        // neither.
        if (!_floor) {
            // Ground under the arena, so the walkers stand (kinematic) instead of falling.
            _floor = scene->CreateObject("Floor");
            _floor->layer = Layers::FromName("Ground");
            _floor->transform().SetPosition(ARENA + Vector3(0, -1.2f, 10));  // top 0.1 below the feet
            _floor->AddComponent<BoxCollider>()->SetSize({40, 0.2f, 60});
            PlaceRig(ARENA, 180);  // the laser looks away: walkers stay free enemies
            Frame();  // in the world before anyone looks for the ground
        }
        Enemy* e = EnemyAhead(name, 0, 20);
        e->mask = Layers::Mask({"Ground"});
        auto* rb = e->gameObject().AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetKinematic(true);
        return e;
    }
    void StepOn(Enemy* e, const Activator* b) {
        e->transform().SetPosition(b->transform().position());
        Frame(6);  // entered, then staying
    }
    // Runs no frame, so the button learns of the departure only when the caller lets time pass.
    void StepOff(Enemy* e) { e->transform().SetPosition(ARENA + Vector3(0, -1, 20)); }
    static MeshRenderer& Cap(Activator* b) { return *b->gameObject().GetChild(0)->GetComponent<MeshRenderer>(); }

    std::vector<std::string> events;
    GameObject* _floor = nullptr;
};

TEST_F(PressureButtonTest, TwoLatchingButtonsRaiseBothGroupEventsWhenTheSecondIsPressed) {
    StartPlaying();
    Activator* a = Button("A", -3, false);
    Activator* b = Button("B", 3, false);
    // Each button lists its partner and not itself. A alone therefore raises just its own event;
    // once B goes down too, both groups are complete, and B, pressed last, reports before A.
    a->associatedButtons = {b};
    b->associatedButtons = {a};
    Enemy* walker = Walker("W");
    Frame();
    StepOn(walker, a);
    EXPECT_EQ(events, (std::vector<std::string>{"A:on"}));
    StepOn(walker, b);
    EXPECT_EQ(events, (std::vector<std::string>{"A:on", "B:on", "B:all", "A:all"}));
    EXPECT_TRUE(a->isActivated()) << "latching: stays down after the enemy left";
    StepOff(walker);
    Seconds(0.5f);
    EXPECT_TRUE(b->isActivated());
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(PressureButtonTest, AMomentaryButtonIsReleasedInTheFrameItsEnemyIsSeenLeaving) {
    StartPlaying();
    Activator* button = Button("M", 0, true);
    Enemy* walker = Walker("W");
    Frame();
    services->audio().Clear();
    StepOn(walker, button);
    ASSERT_TRUE(button->isActivated());
    EXPECT_EQ(button->pressCount(), 1);
    EXPECT_EQ(Cap(button).material().color, Color(0, 1, 0, 1));
    ASSERT_EQ(services->audio().Count("ButtonPush"), 1);
    EXPECT_FLOAT_EQ(services->audio().played().back().volume, 1.0f);
    Seconds(0.3f);
    EXPECT_NEAR(Cap(button).transform().localPosition().y, Activator::PRESSED_HEIGHT, 1e-4f);
    EXPECT_EQ(events, (std::vector<std::string>{"M:on", "M:all"})) << "an empty group counts as all pressed, after on";

    StepOff(walker);
    int frames = 0;
    // The count drops in the frame that notices the departure, and the loop stops right there, so
    // the checks after it see that same frame. The limit of 5 ends the loop if the count stays up.
    while (button->pressCount() > 0 && frames < 5) {
        Frame();
        ++frames;
    }
    EXPECT_LE(frames, 2);
    EXPECT_FALSE(button->isActivated()) << "released in the same frame as the departure";
    EXPECT_EQ(events.back(), "M:off");
    EXPECT_NE(Cap(button).material().color, Color(0, 1, 0, 1));
    Seconds(0.3f);
    EXPECT_NEAR(Cap(button).transform().localPosition().y, Activator::REST_HEIGHT, 1e-4f);
}

TEST_F(PressureButtonTest, TwoEnemiesLeavingNeverLeaveTheButtonStuck) {
    StartPlaying();
    Activator* button = Button("M", 0, true);
    Enemy* first = Walker("W1");
    Enemy* second = Walker("W2");
    Frame();
    StepOn(first, button);
    StepOn(second, button);
    EXPECT_EQ(button->pressCount(), 1) << "the second does not count while the first stands";
    StepOff(first);
    // Both enemies go with no frame between, so the button has to cope with two departures after
    // counting one press: the count must end at 0, not below.
    second->transform().SetPosition(ARENA + Vector3(4, -1, 20));
    Seconds(0.3f);
    EXPECT_EQ(button->pressCount(), 0);
    EXPECT_FALSE(button->isActivated());
    events.clear();
    StepOn(first, button);
    EXPECT_TRUE(button->isActivated()) << "can still be pressed";
    StepOff(first);
    Seconds(0.3f);
    EXPECT_FALSE(button->isActivated()) << "and released";
    EXPECT_EQ(events, (std::vector<std::string>{"M:on", "M:all", "M:off"}));
}

TEST_F(PressureButtonTest, OutsidePlayNothingPressesOrReleases) {
    Start();  // home
    Activator* button = Button("M", 0, true);
    // Called directly, so neither contact nor enemy plays a part: the game state alone turns the
    // press down.
    button->Activate();
    EXPECT_FALSE(button->isActivated());
    EXPECT_EQ(button->pressCount(), 0);
    EXPECT_TRUE(events.empty());
}

// A crate set down on a button presses it only when the button is made to take crates; picked
// up again, it lets a momentary button come up.
TEST_F(PressureButtonTest, ACrateSetDownPressesOnlyAButtonThatTakesCrates) {
    for (const bool takesCrates : {false, true}) {
        SCOPED_TRACE(takesCrates ? "takes crates" : "enemies only");
        // Each pass needs a fresh game, so the fixture is taken down and set up by hand; the test
        // framework's own TearDown then matches the last SetUp. _floor pointed into the old scene
        // and is cleared before Walker looks at it.
        TearDown();
        SetUp();
        _floor = nullptr;
        events.clear();
        StartPlaying();
        Activator* button = Button("M", 0, true);
        button->pressedByCrates = takesCrates;
        Enemy* carrier = Walker("W");
        GameObject* crate = Spawn("Interactables/Crate", button->transform().position() + Vector3(0, 0.5f, 0), "Crate");
        // Long enough for the crate to come to rest, and for its body to go to sleep there.
        Seconds(4);
        // The button has to stay down under a crate whose body has gone to sleep.
        EXPECT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping());
        EXPECT_EQ(button->isActivated(), takesCrates);
        if (!takesCrates) {
            EXPECT_TRUE(events.empty());
            continue;
        }
        EXPECT_EQ(events, (std::vector<std::string>{"M:on", "M:all"}));
        // The carrier stands 14 away, so the call goes straight to the crate, with no search for
        // things in reach.
        crate->GetComponent<Carriable>()->OnInteract(carrier);  // picked up from afar
        Seconds(0.5f);
        EXPECT_FALSE(button->isActivated()) << "a crate in the hands weighs on nothing";
        EXPECT_EQ(events, (std::vector<std::string>{"M:on", "M:all", "M:off"}));
    }
}

}  // namespace
}  // namespace mn
