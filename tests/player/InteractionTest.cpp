/*
 * Checks how a controlled enemy handles things within reach: crates it can carry and levers it can
 * use. The player's interact command goes to the enemy's hands, which drop what they carry or else
 * use the closest object found. Selection and hints follow as frames pass, so the tests place or
 * move an object and then let a few frames run. A lever's handlers are given 0.6 seconds to run
 * before the list of raised names is read.
 */
#include "platform/resources/Resources.h"
#include "tests/player/PlayerFixture.h"

#include "core/ResourcesManager.h"
#include "platform/animation/Animator.h"
#include "platform/base/Log.h"
#include "player/ActivatorInteractable.h"
#include "player/Activator.h"
#include "player/Carriable.h"

namespace mn {
namespace {

using test::PlayerFixture;

class InteractionTest : public PlayerFixture {
protected:
    /// A controlled enemy with hands, in the arena.
    Enemy* Worker() {
        StartPlaying();
        Enemy* e = EnemyAhead("Worker", 0, 8);
        hands = GiveHands(e);
        // Control passes to the enemy during a frame, by which time its hands are in place.
        Frame();
        EXPECT_EQ(player()->Target(), e);
        return e;
    }
    GameObject* Crate(Vector3 at) {
        GameObject* c = Spawn("Interactables/Crate", at, "Crate");
        // Without gravity the crate stays at the height it was spawned at, so it doesn't drift out
        // of reach by itself.
        c->GetComponent<Rigidbody>()->SetUseGravity(false);
        return c;
    }
    ActivatorInteractable* Lever(Vector3 at, bool oneUse, const std::string& name = "Lever") {
        GameObject* o = Spawn("Interactables/Lever", at, name);
        auto* lever = o->GetComponent<ActivatorInteractable>();
        lever->isOneUse = oneUse;
        // The name is captured by copy, as the handler runs after this method has returned.
        // `raised` collects the calls in order.
        lever->onUse.AddListener([this, name] { raised.push_back(name + ":use"); });
        return lever;
    }
    static std::string HintState(GameObject& device) {
        return device.FindChild("Hint")->GetComponent<Animator>()->CurrentStateName(0);
    }

    InteractionController* hands = nullptr;
    std::vector<std::string> raised;
};

TEST_F(InteractionTest, InteractWhileCarryingDropsTheObjectAndLeavesTheLeverAlone) {
    Enemy* worker = Worker();
    GameObject* crate = Crate(worker->transform().position() + Vector3(1, 0.3f, 0));
    Frame(2);
    LogCapture logLines;
    // The hands are empty, so the command picks the crate up. While it is carried, its collider is
    // off and its body kinematic, which leaves its movement to the carrier and not to physics.
    player()->ActionB4();
    auto* carriable = crate->GetComponent<Carriable>();
    ASSERT_TRUE(carriable->carried());
    EXPECT_TRUE(logLines.Contains("INTERACT WITH: Crate"));
    EXPECT_FALSE(crate->GetComponent<Collider>()->IsEnabled());
    EXPECT_TRUE(crate->GetComponent<Rigidbody>()->isKinematic());

    // Carrying doesn't stop the search, which now offers the lever. Even so, the next command has
    // to drop the crate, and one command must not do both.
    ActivatorInteractable* lever = Lever(worker->transform().position() + Vector3(-1, 0, 0), false);
    Frame(2);
    ASSERT_EQ(hands->GetClosestInteractable(), lever) << "the lever is in reach";
    logLines.Clear();
    player()->ActionB4();
    EXPECT_FALSE(carriable->carried());
    EXPECT_TRUE(crate->GetComponent<Collider>()->IsEnabled());
    EXPECT_FALSE(crate->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(hands->lastInteraction(), nullptr) << "hands are free";
    EXPECT_FALSE(logLines.Contains("INTERACT WITH"));
    // The time a lever is given elsewhere to raise its handler, so an unwanted use would have
    // shown by now.
    Seconds(0.6f);
    EXPECT_FALSE(lever->used());
    EXPECT_TRUE(raised.empty());

    // The dropped crate may still be in reach and closer than the lever, which would make it the
    // next thing picked up.
    crate->transform().SetPosition(crate->transform().position() + Vector3(6, 0, 0));  // out of the way
    Frame(2);
    player()->ActionB4();  // now the lever
    EXPECT_TRUE(logLines.Contains("INTERACT WITH: Lever"));
    Seconds(0.6f);
    EXPECT_EQ(raised, (std::vector<std::string>{"Lever:use"}));
    EXPECT_EQ(hands->lastInteraction(), lever);
}

TEST_F(InteractionTest, AUsedOneUseLeverIsNoLongerFoundAndShowsNoHint) {
    Enemy* worker = Worker();
    ActivatorInteractable* lever = Lever(worker->transform().position() + Vector3(-1, 0, 0), true);
    Frame(3);
    EXPECT_EQ(hands->selectedInteractable(), lever);
    EXPECT_EQ(HintState(lever->gameObject()), "Shown");

    player()->ActionB4();
    Seconds(0.6f);
    EXPECT_EQ(raised, (std::vector<std::string>{"Lever:use"}));
    // Once used, the lever is on layer 0 and the search passes it over; its selection and its hint
    // go as well.
    EXPECT_EQ(lever->gameObject().layer, 0);
    EXPECT_EQ(hands->GetClosestInteractable(), nullptr);
    EXPECT_EQ(hands->selectedInteractable(), nullptr);
    EXPECT_EQ(HintState(lever->gameObject()), "Hidden");

    lever->OnSelect();  // even if something selects it again
    Frame();
    EXPECT_EQ(HintState(lever->gameObject()), "Hidden");
    // Calling the lever directly goes round the search, so here the lever itself has to refuse.
    lever->OnInteract(worker);
    Seconds(0.6f);
    EXPECT_EQ(raised.size(), 1u) << "used once, for good";
}

TEST_F(InteractionTest, ALeverWithoutSwitchHandlersRaisesOnUseEveryTimeATwoWayOneAlternates) {
    Enemy* worker = Worker();
    const struct {
        bool twoWay;
        std::vector<std::string> expected;
    } cases[] = {{false, {"L:use", "L:use", "L:use"}}, {true, {"L:use", "L:switch", "L:use"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.twoWay);
        raised.clear();
        ActivatorInteractable* lever = Lever(worker->transform().position() + Vector3(-1, 0, 0), false, "L");
        // A handler on onSwitch is all that makes the lever two-way; no flag is set. Three
        // interactions then give use, switch, use, against three uses without it.
        if (c.twoWay) lever->onSwitch.AddListener([this] { raised.push_back("L:switch"); });
        for (int i = 0; i < 3; ++i) {
            lever->OnInteract(worker);
            Seconds(0.6f);
        }
        EXPECT_EQ(raised, c.expected);
        // Removed at once, so that the next case's lever, put on the same spot, doesn't share it
        // with this one.
        scene->DestroyImmediate(&lever->gameObject());
    }
}

TEST_F(InteractionTest, SelectionFollowsWhatIsInReachAndShowsTheHint) {
    Enemy* worker = Worker();
    GameObject* crate = Crate(worker->transform().position() + Vector3(1, 0.3f, 0));
    Frame(3);
    EXPECT_EQ(hands->selectedInteractable(), crate->GetComponent<Carriable>());
    EXPECT_EQ(HintState(*crate), "Shown");
    crate->transform().SetPosition(crate->transform().position() + Vector3(5, 0, 0));
    Frame(3);
    EXPECT_EQ(hands->selectedInteractable(), nullptr);
    EXPECT_EQ(HintState(*crate), "Hidden");

    LogCapture logLines;
    // With nothing in reach the attempt is still logged, without the crate's name, and leaves no
    // last interaction.
    hands->TryInteract();
    EXPECT_TRUE(logLines.Contains("INTERACT WITH: "));
    EXPECT_FALSE(logLines.Contains("INTERACT WITH: Crate"));
    EXPECT_EQ(hands->lastInteraction(), nullptr);
}

TEST_F(InteractionTest, ACarriedObjectFollowsItsCarrierAndFallsWhenTheCarrierIsGone) {
    Enemy* worker = Worker();
    GameObject* place = scene->CreateObject("CarryPlace", &worker->gameObject());
    place->transform().SetLocalPosition({0, 2.2f, 0.4f});
    worker->carryPlace = &place->transform();
    GameObject* crate = Crate(worker->transform().position() + Vector3(1, 0.3f, 0));
    Frame(2);
    player()->ActionB4();
    Frame();
    EXPECT_LT(Vector3::Distance(crate->transform().position(), place->transform().position()), 1e-4f);

    scene->Destroy(&worker->gameObject());
    Frame(2);
    auto* carriable = crate->GetComponent<Carriable>();
    EXPECT_FALSE(carriable->carried()) << "dropped, not left hanging out of reach";
    EXPECT_TRUE(crate->GetComponent<Collider>()->IsEnabled());
    EXPECT_FALSE(crate->GetComponent<Rigidbody>()->isKinematic());
}

TEST_F(InteractionTest, TheLevelsLeversAndButtonsSwitchWhatTheyAreWiredTo) {
    Start();
    // A group of gadgets wired as a level designer would, placed in the level being played.
    auto demo = Resources::LoadTemplate("Interactables/GadgetsDemo");
    ASSERT_TRUE(demo) << demo.ErrorMessage();
    GameObject& gadgets = *scene->Instantiate(*demo.Value(), &map()->gameObject());
    game().SetState(Game::States::Playing);
    Frame();
    auto* twoWay = gadgets.FindChild("TwoWayLever")->GetComponent<ActivatorInteractable>();
    auto* oneUse = gadgets.FindChild("OneUseLever")->GetComponent<ActivatorInteractable>();
    GameObject* light = gadgets.FindChild("Lamp/Light");
    GameObject* cloth = gadgets.FindChild("Flag/Cloth");
    GameObject* plank = gadgets.FindChild("Bridge/Plank");
    ASSERT_TRUE(twoWay && oneUse && light && cloth && plank);
    EXPECT_FALSE(light->activeSelf());
    // A lever accepts null for the one who operates it. The first interaction lights the lamp and
    // the second puts it out, each after the lever's delay.
    twoWay->OnInteract(nullptr);
    Seconds(0.6f);
    EXPECT_TRUE(light->activeSelf());
    twoWay->OnInteract(nullptr);
    Seconds(0.6f);
    EXPECT_FALSE(light->activeSelf());

    oneUse->OnInteract(nullptr);
    Seconds(0.6f);
    EXPECT_TRUE(cloth->activeSelf());

    // Activators act within the call, so no wait is needed before the check, unlike the levers.
    // ButtonA hides the plank and ButtonB brings it back.
    gadgets.FindChild("ButtonA")->GetComponent<Activator>()->Activate();
    EXPECT_FALSE(plank->activeSelf());
    gadgets.FindChild("ButtonB")->GetComponent<Activator>()->Activate();
    EXPECT_TRUE(plank->activeSelf());
    EXPECT_NE(gadgets.FindChild("Crate")->GetComponent<Carriable>(), nullptr);
}

}  // namespace
}  // namespace mn
