/*
 * Checks the buttons that trigger powers on the controlled enemy: how often they may fire, what
 * they create and when they are refused. A test puts an enemy under the laser, or sets the target
 * by hand, presses a button through its handlers and compares the scene before and after. New
 * effects exist as soon as the press returns, so they are counted without a frame in between;
 * destroyed objects, by contrast, leave at the end of a frame. Time limits are measured in game
 * time from a remembered moment, because frames do not land exactly on the wanted second.
 */
#include "tests/powers/PowersFixture.h"

#include "bonuses/MeteorBehaviour.h"
#include "enemies/PowerActions.h"
#include "platform/animation/Animator.h"
#include "player/PowerButtons.h"
#include "player/RigParts.h"

namespace mn {
namespace {

using test::PowersFixture;

class PowerButtonsTest : public PowersFixture {
protected:
    /// An enemy ahead of the rig, under the laser, on a floor: it is taken over at the next frame.
    Enemy* Controlled(const std::string& name) {
        const Vector3 feet = ARENA + Vector3(0, -1, 8);
        if (!_floor.Alive()) _floor = Floor(feet);
        Enemy* e = Foe(name, feet, 0);
        // One frame is enough for the laser to take the enemy, provided the game is in play and
        // nothing else stands in its way.
        Frame();
        EXPECT_EQ(player()->Target(), e);
        return e;
    }
    /// Gives `e` a head and every power effect of the shipped enemy template.
    void Equip(Enemy& e) {
        GameObject* head = scene->CreateObject("Head", &e.gameObject());
        head->transform().SetLocalPosition({0, 1.7f, 0});
        e.Head = head;
        e.FxExplodeHead = Template("Effects/FxExplodeHead");
        e.Genkidama = Template("Effects/Genkidama");
        e.Pulse = Template("Effects/Pulse");
        e.Attract = Template("Effects/Attract");
        e.FxPopAlly = Template("Effects/FxPopAlly");
        e.allys = {Ref<AllyIA>(Template("Allies/Ally")->GetComponent<AllyIA>())};
    }
    // The head powers are not recognised by a new object, so a running tween on an enemy's head
    // stands for the effect.
    int HeadsSwelling() {
        int n = 0;
        for (Enemy* e : scene->FindComponents<Enemy>(false))
            if (e->Head.Alive() && Tween::IsTweening(e->Head->transform())) ++n;
        return n;
    }
    /// Removes what earlier powers left in the level (allies kill, attractors pull).
    void ClearEffects() {
        for (AllyIA* a : scene->FindComponents<AllyIA>(false)) scene->Destroy(&a->gameObject());
        for (AttractPower* a : scene->FindComponents<AttractPower>(false)) scene->Destroy(&a->gameObject());
        for (PulsePower* p : scene->FindComponents<PulsePower>(false)) scene->Destroy(&p->gameObject());
    }
    /// Runs frames until `seconds` of game time have passed since `since`.
    void Until(float since, float seconds) {
        while (Time::time() - since < seconds) Frame();
    }

    Ref<GameObject> _floor;
};

// ---- spinner -----------------------------------------------------------------------------

TEST_F(PowerButtonsTest, SpinnerSpinsAtMostOncePerSecondOnlyWithATargetAndNotBeforeOneSecondOfPlay) {
    Start();  // the game has run for one frame; the spinner counts from time 0
    GameObject* o = scene->CreateObject("Spinner");
    auto* button = o->AddComponent<CustomButton>();
    auto* spinner = o->AddComponent<SpinnerAction>();
    spinner->_button = button;
    EXPECT_EQ(spinner->_rate, 1);
    Enemy* e = MakeEnemy("E", {0, 50, 0});
    GameObject* model = scene->CreateObject("Model", &e->gameObject());
    GameObject* sword = scene->CreateObject("Sword", model);
    sword->SetActive(false);
    sword->transform().SetLocalScale({0.1f, 1, 0.1f});
    e->_swords = {Ref<GameObject>(sword)};
    Frame();
    Ref<Enemy> spun(e);

    struct Press {
        float at;  // game time of the press
        bool withTarget;
        bool spins;
    };
    // The rows build on one another. Had the press at 1.1 s restarted the timer, the one at 1.2 s
    // would be refused; 2.1 s is 0.9 s after that spin and so comes too early.
    const Press presses[] = {
        {0.5f, true, false},   // the game has not run for a second yet
        {1.1f, false, false},  // no controlled enemy: nothing, and the timer is not restarted
        {1.2f, true, true},
        {2.1f, true, false},   // within a second of the spin
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.at);
        while (Time::time() < p.at) Frame();
        if (p.withTarget) player()->SetTarget(e);
        else player()->LoseTarget();
        const float before = spinner->lastSpinTime();
        button->OnClick.Invoke();
        // Once drawn, the sword stays out, so it is also active for a refused press that follows a
        // spin.
        EXPECT_EQ(sword->activeSelf(), p.spins || before > 0);
        EXPECT_EQ(spinner->lastSpinTime() != before, p.spins);
    }
    const float spunAt = spinner->lastSpinTime();
    ASSERT_GT(spunAt, 1);

    // The model turns at 300 degrees a second (one spin only) and the enemy dies at two seconds.
    Until(spunAt, 0.5f);
    const float yaw = model->transform().localEulerAngles().y;
    // Half a second at 300 degrees a second is about 150. The real elapsed time is used, as the
    // last frame may overshoot, and the 6 degrees allow for 0.02 s; a second spin running at once
    // would double the angle.
    EXPECT_NEAR(yaw, 300 * (Time::time() - spunAt), 6);
    EXPECT_EQ(sword->transform().localScale(), Vector3(0.1f, 1, 0.1f)) << "blades out in 0.2 s";
    Until(spunAt, 1.95f);
    EXPECT_FALSE(Gone(spun));
    Until(spunAt, 2.05f);
    Frame();
    EXPECT_TRUE(Gone(spun));
}

// ---- meteors -------------------------------------------------------------------------------

TEST_F(PowerButtonsTest, MeteorVolleysComeAtMostEveryTwoSeconds) {
    StartPlaying();
    Seconds(1);
    Enemy* target = Controlled("Target");
    // Meteors that only count: no body and no collider, so the target outlives the volleys.
    GameObject* dummy = scene->CreateObject("Dummy meteor");
    // The dummy stays outside the level object, so the count below, which looks under the level,
    // leaves out the template itself.
    dummy->transform().SetPosition({-500, 0, 0});
    dummy->AddComponent<MeteorBehaviour>();
    auto* meteors = scene->CreateObject("MeteorButton")->AddComponent<BAction5>();
    meteors->_meteorPrefab = dummy;
    EXPECT_EQ(meteors->_rate, 2);
    const Vector3 above = target->transform().position() + Vector3(0, 20, 0);

    auto fallen = [&] {
        std::vector<MeteorBehaviour*> out;
        for (MeteorBehaviour* m : scene->FindComponents<MeteorBehaviour>(false))
            if (m->transform().IsChildOf(level().transform())) out.push_back(m);
        return out;
    };
    auto press = [&] {
        // No frame runs between the two counts, so the difference is what this press made, and the
        // laser has no chance to change the target.
        const size_t before = fallen().size();
        meteors->OnPointerDownHandler();
        meteors->OnPointerUpHandler();
        return static_cast<int>(fallen().size() - before);
    };
    ASSERT_EQ(press(), 5);
    // The first falls straight above the target, the others around it and higher.
    std::vector<MeteorBehaviour*> volley = fallen();
    ASSERT_EQ(volley.size(), 5u);
    EXPECT_LT(Vector3::Distance(volley[0]->transform().position(), above), 1e-3f);
    for (size_t k = 1; k < volley.size(); ++k) {
        const Vector3 d = volley[k]->transform().position() - above;
        // The bounds allow a scatter of 4 around heights from 1 to 9 over the first meteor, so the
        // others may hang as low as 3 below it or as high as 13 above; the extra 0.001 is for
        // rounding.
        EXPECT_LE(Vector3(d.x, 0, d.z).Magnitude(), 4.001f);
        EXPECT_GE(d.y, 1 - 4.001f);
        EXPECT_LE(d.y, 9 + 4.001f);
    }
    const float first = Time::time();
    Until(first, 1.5f);
    EXPECT_EQ(press(), 0) << "1.5 s after the last volley";
    // The refused press at 1.5 s must not count as a volley, or this one would come only half a
    // second later and be refused too.
    Until(first, 2);
    EXPECT_EQ(press(), 5) << "2 s after the last volley";

    // Waiting longer than the 2 s between volleys leaves the missing target as the sole reason for
    // a refusal.
    Seconds(2.5f);
    player()->LoseTarget();
    EXPECT_EQ(press(), 0) << "nothing falls without a controlled enemy";
    Frame();
    EXPECT_TRUE(rig().animator()->IsInState("PressAction5")) << "the model's button still goes down";
}

TEST_F(PowerButtonsTest, AMeteorExplodesOnTheGroundNotOnAnotherMeteorAndKillsAround) {
    StartPlaying();
    const Vector3 c = BEHIND;
    Floor(c);
    // Near stands at 1.8 and Far at 6, on either side of the blast's reach of 3. Near belongs to
    // step 1, which shows that the step makes no difference.
    Ref<Enemy> near(Foe("Near", c + Vector3(1.8f, 0, 0), 1));
    Ref<Enemy> far(Foe("Far", c + Vector3(6, 0, 0), 0));
    GameObject* meteor = Template("Effects/Meteor");
    Ref<MeteorBehaviour> a(scene->Instantiate(*meteor, c + Vector3(0, 6, 0), Quaternion::Identity(), &level())
                               ->GetComponent<MeteorBehaviour>());
    // This one starts 0.3 aside and 0.2 higher, about 0.36 from the first, so the two would soon
    // set each other off if meteors reacted to meteors.
    Ref<MeteorBehaviour> b(scene->Instantiate(*meteor, c + Vector3(0.3f, 6.2f, 0), Quaternion::Identity(), &level())
                               ->GetComponent<MeteorBehaviour>());
    Frame(3);
    EXPECT_FALSE(a->exploded()) << "meteors pass through each other";
    EXPECT_FALSE(b->exploded());
    EXPECT_LT(a->GetComponent<Rigidbody>()->velocity().y, -9.9f) << "they fall at their start speed at least";

    for (int i = 0; i < 120 && !(a->exploded() && b->exploded()); ++i) Frame();
    ASSERT_TRUE(a->exploded());
    ASSERT_TRUE(b->exploded());
    EXPECT_LT(a->transform().position().y, c.y + 2) << "on the ground";
    EXPECT_TRUE(a->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(a->GetComponent<Collider>()->IsEnabled());
    Frame();
    EXPECT_TRUE(Gone(near)) << "within three units of the blast, whatever its step";
    EXPECT_FALSE(Gone(far));
    EXPECT_GE(services->audio().Count("Meteor"), 1);
    const Vector3 stopped = a->transform().position();
    // Together with the 0.6 s below this makes 2.1 s: at 1.5 s the meteor still lies where it
    // stopped, past 2 s it is gone.
    Seconds(1.5f);
    ASSERT_TRUE(a.Alive());
    EXPECT_EQ(a->transform().position(), stopped);
    Seconds(0.6f);
    EXPECT_FALSE(a.Alive()) << "removed two seconds after the blast";
}

TEST_F(PowerButtonsTest, AMeteorTouchingTwoThingsInOneStepExplodesOnce) {
    StartPlaying();
    const Vector3 c = BEHIND;
    GameObject* floor = Floor(c);
    Ref<Enemy> standing(Foe("Standing", c, 0));
    MeteorBehaviour* m = scene->Instantiate(*Template("Effects/Meteor"), c + Vector3(0, 0.5f, 0), Quaternion::Identity(),
                                            &level())->GetComponent<MeteorBehaviour>();
    auto blasts = [&] {
        int n = 0;
        // rfind with position 0 matches at the start of the name only, so a suffix on an
        // instance's name does no harm.
        for (const auto& child : level().children()) n += child->name.rfind("MeteorExplosion", 0) == 0 ? 1 : 0;
        return n;
    };
    const int before = blasts();
    // Both contacts of one physics step arrive after the first has set the meteor off.
    m->OnTriggerEnter(*floor->GetComponent<Collider>());
    m->OnTriggerEnter(*standing->GetComponent<Collider>());
    EXPECT_TRUE(m->exploded());
    EXPECT_EQ(blasts() - before, 1);
    Frame();
    EXPECT_TRUE(Gone(standing)) << "caught by the blast";
}

// ---- the power buttons and commands --------------------------------------------------------

/// A held interaction that refuses every action.
class RefusingInteraction : public Component, public IInteractable {
public:
    InteractableTypes Type() override { return InteractableTypes::Basic; }
    bool AllowedAction(PlayerActions) override { return false; }
    void OnInteract(Enemy*) override {}
    void OnSelect() override {}
    void OnDeselect() override {}
};

TEST_F(PowerButtonsTest, EachPowerButtonReachesItsPowerThroughTheInteractGate) {
    StartPlaying();
    Seconds(1);
    struct Case {
        const char* name;
        std::function<void(GameObject&)> add;  // puts the button on an object
        const char* rigState;
        std::function<int()> effects;          // how many of the power's effects exist
    };
    // Buttons of this kind get their CustomButton before their first frame, because that is when
    // they subscribe to its click.
    auto withClick = [](GameObject& o, auto* action) { action->button = o.AddComponent<CustomButton>(); };
    const Case cases[] = {
        {"BPulse2", [](GameObject& o) { o.AddComponent<BPulse2>(); }, "PressAction6", [&] { return Count<PulsePower>(); }},
        {"RepulseAction", [&](GameObject& o) { withClick(o, o.AddComponent<RepulseAction>()); }, "PressAction5",
         [&] { return Count<PulsePower>(); }},
        {"AttractAction", [&](GameObject& o) { withClick(o, o.AddComponent<AttractAction>()); }, "PressAction6",
         [&] { return Count<AttractPower>(); }},
        {"BGenkidama", [](GameObject& o) { o.AddComponent<BGenkidama>(); }, "PressAction2",
         [&] { return Count<Genkidama>(); }},
        {"BAlly", [](GameObject& o) { o.AddComponent<BAlly>(); }, "PressAction3", [&] { return Count<AllyIA>(); }},
        {"BAlly2", [](GameObject& o) { o.AddComponent<BAlly2>(); }, "PressAction4", [&] { return Count<AllyIA>(); }},
        {"BExplodeHEad", [](GameObject& o) { o.AddComponent<BExplodeHEad>(); }, "PressAction3",
         [&] { return HeadsSwelling(); }},
        {"BExplosionHead", [](GameObject& o) { o.AddComponent<BExplosionHead>(); }, "PressAction5",
         [&] { return HeadsSwelling(); }},
    };
    for (const Case& c : cases) {
        for (bool refused : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (refused ? " refused" : ""));
            Ref<Enemy> e(Controlled(std::string("Target ") + c.name));
            ASSERT_TRUE(e.Alive());
            Equip(*e);
            if (refused) {
                // The gate asks the thing the enemy last interacted with; one that refuses must
                // stop the power before it creates anything.
                auto* held = e->gameObject().AddComponent<RefusingInteraction>();
                GiveHands(e.Get())->SetLastInteraction(held);
            }
            GameObject* o = scene->CreateObject(std::string("Button ") + c.name);
            c.add(*o);
            Frame();  // the click buttons subscribe on their first frame
            const int before = c.effects();
            // A button with a CustomButton is pressed through it, as its action listens for the
            // click; the others take the pointer event themselves.
            if (CustomButton* b = o->GetComponent<CustomButton>()) b->OnPointerDownHandler();
            else o->GetComponent<BAction>()->OnPointerDownHandler();
            EXPECT_EQ(c.effects() - before, refused ? 0 : 1);
            Frame();
            // Checked for the refused press as well: the model's button goes down whether or not
            // the power runs.
            EXPECT_TRUE(rig().animator()->IsInState(c.rigState)) << rig().animator()->CurrentStateName();
            scene->Destroy(o);
            // A target left standing here could catch the laser before the next one, and leftover
            // allies or attractors would act on it; the half second lets the removals finish. A
            // power may already have removed the enemy, hence the check.
            if (e.Alive()) scene->Destroy(&e->gameObject());
            ClearEffects();
            Seconds(0.5f);
        }
    }
}

}  // namespace
}  // namespace mn
