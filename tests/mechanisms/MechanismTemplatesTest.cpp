// The shipped mechanism templates, alone and inside a running level.
#include "mechanisms/FallingObject.h"
#include "mechanisms/MovingObject.h"
#include "mechanisms/Rotate.h"
#include "mechanisms/Shiny.h"
#include "mechanisms/Translate.h"
#include "mechanisms/Trap.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Event.h"
#include "tests/mechanisms/MechanismsTestSupport.h"
#include "tests/support/GameFixture.h"

namespace mn {
namespace {

using MechanismsTemplateTest = test::MechanismsFixture;

// Loads the shipped templates by path, checks the references and settings their behaviour depends
// on, then sets some of them going. The first two tests use a bare scene, where an instance is
// examined as spawned or driven through event bindings. The level tests start the game, place the
// instance under its map, check that it rests while at home, and only then press Play. That order
// matters, because the move is expected in the first frame of play.
TEST_F(MechanismsTemplateTest, EveryTemplateIsWiredAndCanBeSeenAndTouched) {
    struct Row {
        const char* path;
        std::function<bool(GameObject&)> wired;
    };
    const Row rows[] = {
        {"Mechanisms/SlidingDoor",
         [](GameObject& o) {
             // The tests are chained so that a missing component or reference gives false before
             // anything is read through it. The door's body must be kinematic, so that the
             // mechanism moves it and physics does not.
             auto* m = o.GetComponent<MovingObject>();
             return m && m->objectToMove.Alive() && m->endPosition.Alive() && m->quadRenderer.Alive() &&
                    m->objectToMove->GetComponent<Rigidbody>() && m->objectToMove->GetComponent<Rigidbody>()->isKinematic();
         }},
        {"Mechanisms/MovingPlatform",
         [](GameObject& o) {
             auto* m = o.GetComponent<MovingObject>();
             // Both flags are needed: automaticMove sets the platform off without a switch, and
             // infiniteMovement keeps it swinging.
             return m && m->automaticMove && m->infiniteMovement && m->objectToMove.Alive() && m->endPosition.Alive() &&
                    m->objectToMove->GetComponent<Rigidbody>() && m->objectToMove->GetComponent<Rigidbody>()->isKinematic();
         }},
        {"Mechanisms/FallingBlock",
         [](GameObject& o) {
             auto* f = o.GetComponent<FallingObject>();
             return f && f->body() && f->body()->isKinematic();
         }},
        {"Mechanisms/TrapDoors",
         [](GameObject& o) {
             auto* t = o.GetComponent<Trap>();
             return t && t->_rDoor.Alive() && t->_lDoor.Alive() && t->isClose;
         }},
        {"Mechanisms/Fan", [](GameObject& o) { return o.GetComponentInChildren<Rotate>() != nullptr; }},
        {"Mechanisms/ShinyGem",
         [](GameObject& o) {
             // The three components may sit on different objects of the template, so each is
             // looked for on its own.
             return o.GetComponentInChildren<Shiny>() && o.GetComponentInChildren<Rotate>() &&
                    o.GetComponentInChildren<Translate>();
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        GameObject* o = Spawn(r.path);
        // A template that fails to load ends the whole test here, since the checks below need the
        // object. A wiring failure is only recorded, and the remaining templates are still tried.
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(r.wired(*o));
        EXPECT_FALSE(o->GetComponentsInChildren<MeshRenderer>(true).empty());
        EXPECT_FALSE(o->GetComponentsInChildren<BoxCollider>(true).empty());
        // Runs the template for a frame before it is removed, so that its components are also
        // exercised in a running scene. Removing it leaves the next template alone.
        Frame();
        scene.DestroyImmediate(o);
    }
}

TEST_F(MechanismsTemplateTest, APressureButtonBindingOpensTheSlidingDoor) {
    GameObject* door = Spawn("Mechanisms/SlidingDoor");
    ASSERT_NE(door, nullptr);
    auto* m = door->GetComponent<MovingObject>();
    SceneEvent<> onActivate, onDeactivate;
    // The bindings hold the component and operation as text, so renaming either breaks them
    // without a compile error. The second one uses the name Activable and must still reach this
    // MovingObject.
    onActivate.persistentCalls.push_back({Ref<GameObject>(door), "MovingObject", "MoveToEnd", {}});
    onDeactivate.persistentCalls.push_back({Ref<GameObject>(door), "Activable", "Deactivate", {}});
    onActivate.Invoke();
    // movementSpeed is a duration in seconds, not a pace, so it can be added to the wait. The way
    // back below has no stopTime in its sum because only the move to the end waits first.
    Seconds(m->stopTime + m->movementSpeed + 0.1f);
    EXPECT_NEAR(Vector3::Distance(m->objectToMove->transform().localPosition(), m->endPosition->localPosition()), 0,
                1e-4f);
    onDeactivate.Invoke();
    Seconds(m->movementSpeed + 0.1f);
    EXPECT_NEAR(Vector3::Distance(m->objectToMove->transform().localPosition(), m->StartPosition()), 0, 1e-4f);
}

// Mechanisms with automaticMove wait for play, then start in its first frame.
class MechanismsAutomaticTest : public test::GameFixture {
protected:
    GameObject* SpawnInLevel(const std::string& path) {
        auto proto = Resources::LoadTemplate(path);
        // Records why loading failed and goes on, as the fatal assertions cannot be used in a
        // function that returns a value. Callers must check for null, which also comes back when
        // there is no map yet.
        EXPECT_TRUE(proto) << proto.ErrorMessage();
        if (!proto || !map()) return nullptr;
        return scene->Instantiate(*proto.Value(), {0, 20, 60}, Quaternion::Identity(), &map()->gameObject());
    }
    void Play() { Click("Main/Canvas/MenuHome/Play"); }
};

TEST_F(MechanismsAutomaticTest, AnEndlessPlatformShowsItsMarkerAtOnceAndMovesFromTheFirstFrameOfPlay) {
    Start();
    GameObject* o = SpawnInLevel("Mechanisms/MovingPlatform");
    ASSERT_NE(o, nullptr);
    auto* m = o->GetComponent<MovingObject>();
    Transform& platform = m->objectToMove->transform();
    Seconds(1.5f);
    // The marker has already faded although the platform is not activated: for an endless
    // automatic platform the fade does not wait for play.
    EXPECT_NEAR(m->quadRenderer->material().color.a, MovingObject::ACTIVE_QUAD_ALPHA, 1e-4f);
    EXPECT_FALSE(m->activated());
    EXPECT_EQ(platform.localPosition(), m->StartPosition()) << "still while at home";

    Play();
    ASSERT_EQ(game().state(), Game::States::Playing);
    Frame();
    EXPECT_TRUE(m->activated());
    EXPECT_TRUE(m->sequence.IsActive());
    // Ends just after the first arrival. The platform will turn back, so the reading has to fall
    // within the pause before its return leg.
    Seconds(m->stopTime + m->movementSpeed + 0.1f);
    EXPECT_NEAR(Vector3::Distance(platform.localPosition(), m->endPosition->localPosition()), 0, 0.05f);
}

TEST_F(MechanismsAutomaticTest, AnAutomaticFallingObjectDropsInTheFirstFrameOfPlay) {
    Start();
    GameObject* o = SpawnInLevel("Mechanisms/FallingBlock");
    ASSERT_NE(o, nullptr);
    auto* f = o->GetComponent<FallingObject>();
    // Set on the instance before Play, because the first frame of play is when it has to take
    // effect.
    f->automaticMove = true;
    Transform& block = f->objectToFall->transform();
    Seconds(1);
    // The flag alone must not release the block: a full second at home leaves it held at its base.
    EXPECT_TRUE(f->body()->isKinematic()) << "held while at home";
    EXPECT_EQ(block.localPosition(), f->basePosition());

    Play();
    Frame();
    EXPECT_FALSE(f->body()->isKinematic());
    Seconds(0.5f);
    // Half a second of free fall under ordinary gravity is about 1.2 units, so asking for 0.5
    // leaves room for a late start.
    EXPECT_LT(block.localPosition().y, f->basePosition().y - 0.5f);
}

}  // namespace
}  // namespace mn
