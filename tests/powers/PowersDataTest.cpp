/*
 * Checks the shipped enemy and meteor templates, then plays the powers through the buttons that
 * launch them. The first test only reads the loaded templates and needs no scene in play. The
 * second switches the player through the four special rigs, gathers the power buttons of each, and
 * for each button puts a fresh enemy under the laser, clicks and looks for a visible result. A
 * table of button kinds joins the two halves of that work: one function recognises the button,
 * others measure its effect. Each round clears up before the next.
 */
#include "tests/powers/PowersFixture.h"

#include <map>

#include "bonuses/MeteorBehaviour.h"
#include "enemies/PowerActions.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "player/PowerButtons.h"
#include "player/RigParts.h"

namespace mn {
namespace {

using test::PowersFixture;

class PowersDataTest : public PowersFixture {};

// Pointers and handles that later lines dereference are asserted, which ends the test at once;
// plain facts are only expected, so one run can report several missing pieces.
TEST_F(PowersDataTest, TheEnemyTemplateCarriesEveryPowerEffect) {
    Enemy* e = Template("Enemies/Enemy")->GetComponent<Enemy>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Head.Alive());
    ASSERT_TRUE(e->Pulse.Alive());
    EXPECT_NE(e->Pulse->GetComponent<PulsePower>(), nullptr);
    // The head burst is checked for the same component as the pulse, since both effects strike
    // through PulsePower.
    ASSERT_TRUE(e->FxExplodeHead.Alive());
    EXPECT_NE(e->FxExplodeHead->GetComponent<PulsePower>(), nullptr);
    ASSERT_TRUE(e->Attract.Alive());
    EXPECT_NE(e->Attract->GetComponent<AttractPower>(), nullptr);
    ASSERT_TRUE(e->Genkidama.Alive());
    Genkidama* ball = e->Genkidama->GetComponent<Genkidama>();
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->Vortex.Alive());
    EXPECT_TRUE(ball->Explosion.Alive());
    // The ball carries both other effects on its own object: it attracts while it lives and pulses
    // when it bursts.
    EXPECT_NE(e->Genkidama->GetComponent<AttractPower>(), nullptr);
    EXPECT_NE(e->Genkidama->GetComponent<PulsePower>(), nullptr);
    EXPECT_TRUE(e->FxPopAlly.Alive());
    // An empty list would let the loop below pass without checking a single ally.
    ASSERT_FALSE(e->allys.empty());
    for (const auto& ally : e->allys) {
        ASSERT_TRUE(ally.Alive());
        GameObject& o = ally->gameObject();
        EXPECT_NE(o.GetComponent<NavMeshAgent>(), nullptr);
        EXPECT_NE(o.GetComponent<Animator>(), nullptr);
        Collider* volume = o.GetComponent<Collider>();
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->isTrigger());
        EXPECT_FALSE(o.CompareTag("Enemy")) << "allies are not taken for enemies";
    }
    EXPECT_FALSE(e->_swords.empty());
    // Children are counted from 0, so child 1 exists only when there are at least two.
    ASSERT_GT(e->gameObject().childCount(), 1u);
    EXPECT_EQ(e->gameObject().GetChild(1)->name, "Body") << "the spinner turns child 1: the body";

    MeteorBehaviour* meteor = Template("Effects/Meteor")->GetComponent<MeteorBehaviour>();
    ASSERT_NE(meteor, nullptr);
    EXPECT_TRUE(meteor->_fxExplosion.Alive());
    EXPECT_NE(meteor->GetComponent<Rigidbody>(), nullptr);
    ASSERT_NE(meteor->GetComponent<Collider>(), nullptr);
    EXPECT_TRUE(meteor->GetComponent<Collider>()->isTrigger());
}

/// Every power, pressed on the special gamepad that carries it, with a shipped enemy under the
/// laser: the button goes through the real pointer path and the power happens.
TEST_F(PowersDataTest, EveryPowerIsOnASpecialGamepadAndWorksFromIt) {
    StartPlaying();
    Seconds(2);  // the meteors need two seconds of play
    // Eight units along positive z, where the laser can reach, unlike the fixture's BEHIND at -60.
    // The floor's top is at the same point, so the enemy stands on it.
    const Vector3 feet = ARENA + Vector3(0, -1, 8);
    Floor(feet);
    GameObject* enemyTemplate = Template("Enemies/Enemy");
    ASSERT_NE(enemyTemplate, nullptr);

    // How each kind of button shows that its power happened.
    auto headSwelling = [&](Enemy& e) { return e.Head.Alive() && Tween::IsTweening(e.Head->transform()); };
    // The three functions work as a set: `is` recognises a button by its components, `count` is
    // read just before the click, and `happened` gets that number back to compare with the state
    // after it.
    struct Kind {
        std::function<bool(GameObject&)> is;
        std::function<bool(Enemy&, int before)> happened;
        std::function<int()> count;
    };
    // Powers that create objects are judged by a growing count; with none before, one pulse is
    // enough but the meteor button must add at least five. Head and spin change the enemy itself,
    // so their count is a constant 0 and `happened` ignores it. Some kinds accept either of two
    // components, because different buttons launch the same power.
    const std::map<std::string, Kind> kinds = {
        {"pulse", {[](GameObject& o) { return o.GetComponent<BPulse2>() || o.GetComponent<RepulseAction>(); },
                   [&](Enemy&, int before) { return Count<PulsePower>() > before; }, [&] { return Count<PulsePower>(); }}},
        {"attract", {[](GameObject& o) { return o.GetComponent<AttractAction>() != nullptr; },
                     [&](Enemy&, int before) { return Count<AttractPower>() > before; },
                     [&] { return Count<AttractPower>(); }}},
        {"ball", {[](GameObject& o) { return o.GetComponent<BGenkidama>() != nullptr; },
                  [&](Enemy&, int before) { return Count<Genkidama>() > before; }, [&] { return Count<Genkidama>(); }}},
        {"ally", {[](GameObject& o) { return o.GetComponent<BAlly>() || o.GetComponent<BAlly2>(); },
                  [&](Enemy&, int before) { return Count<AllyIA>() > before; }, [&] { return Count<AllyIA>(); }}},
        {"head", {[](GameObject& o) { return o.GetComponent<BExplodeHEad>() || o.GetComponent<BExplosionHead>(); },
                  [&](Enemy& e, int) { return headSwelling(e); }, [] { return 0; }}},
        {"spin", {[](GameObject& o) { return o.GetComponent<SpinnerAction>() != nullptr; },
                  [&](Enemy& e, int) { return !e._swords.empty() && e._swords[0].Alive() && e._swords[0]->activeSelf(); },
                  [] { return 0; }}},
        {"meteor", {[](GameObject& o) { return o.GetComponent<BAction5>() != nullptr; },
                    [&](Enemy&, int before) { return Count<MeteorBehaviour>() >= before + 5; },
                    [&] { return Count<MeteorBehaviour>(); }}},
    };
    // Tallies the buttons tried for each kind over all four rigs, so a kind may be missing from
    // one rig as long as another has it.
    std::map<std::string, int> found;
    void (Player::*switches[])() = {&Player::ChangeCharacterSpecial1, &Player::ChangeCharacterSpecial2,
                                    &Player::ChangeCharacterSpecial3, &Player::ChangeCharacterSpecial4};
    for (int n = 1; n <= 4; ++n) {
        (player()->*switches[n - 1])();
        // The rig is read only after the switch and a frame, so the name and the buttons come from
        // the character now in use.
        Frame();
        const std::string rigName = rig().gameObject().name;
        // Buttons are kept as text, not pointers, because the rounds below run many frames. An
        // object matching two kinds gives two entries and is pressed once for each.
        std::vector<std::string> paths;
        for (Button* b : rig().gameObject().GetComponentsInChildren<Button>(false)) {
            GameObject& o = b->gameObject();
            for (const auto& [name, kind] : kinds)
                if (kind.is(o)) {
                    std::string path = o.name;
                    // Walks up to the root, putting each parent's name in front, so a button C
                    // under B under A gives "A/B/C", the form that Click takes.
                    for (Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
                    paths.push_back(name + "|" + path);
                }
        }
        for (const std::string& entry : paths) {
            // Splits at the first bar. No kind name contains one, so a bar inside an object's name
            // would stay in the path.
            const std::string name = entry.substr(0, entry.find('|'));
            const std::string path = entry.substr(entry.find('|') + 1);
            SCOPED_TRACE(rigName + ": " + path);
            // Counted before the press: the tally proves that the button exists, while the
            // expectation below proves that it works.
            ++found[name];
            // The laser waits until the new body has been through a fixed step: a kinematic body
            // reads as moving by its collider's centre offset in its first step, and an enemy
            // taken over then would keep that speed.
            player()->SetEnabled(false);
            // Each button gets its own enemy, since the power tried before may have killed or
            // altered the last one.
            Enemy* e = scene->Instantiate(*enemyTemplate, feet, Quaternion::Identity(), &level())->GetComponent<Enemy>();
            // A template instance belongs to no step until it is joined, and the powers choose
            // their victims from the current step's members.
            Join(e, 0);
            Ref<Enemy> target(e);
            Frame(3);
            player()->SetEnabled(true);
            Frame();
            // Without this target the click would have no enemy to act on, so the test stops here
            // instead of blaming the button.
            ASSERT_EQ(player()->Target(), e);
            const int before = kinds.at(name).count();
            Click(path);
            EXPECT_TRUE(kinds.at(name).happened(*e, before));
            Frame();
            // The power may already have destroyed the enemy, so the handle is asked first.
            if (target.Alive()) scene->Destroy(&target->gameObject());
            // Leftover allies, attractors and meteors could act on the next enemy and disturb its
            // round.
            for (AllyIA* a : scene->FindComponents<AllyIA>(false)) scene->Destroy(&a->gameObject());
            for (AttractPower* a : scene->FindComponents<AttractPower>(false)) scene->Destroy(&a->gameObject());
            for (MeteorBehaviour* m : scene->FindComponents<MeteorBehaviour>(false)) scene->Destroy(&m->gameObject());
            Seconds(2.1f);
        }
    }
    // Indexing the map creates a 0 for a kind that was never met, so the missing kind fails here
    // under its own name.
    for (const auto& [name, kind] : kinds) EXPECT_GT(found[name], 0) << name << " is on no special gamepad";
}

}  // namespace
}  // namespace mn
