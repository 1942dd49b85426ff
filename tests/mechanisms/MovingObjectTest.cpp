// Doors and platforms that slide between their start and an end marker.
#include "mechanisms/MovingObject.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Event.h"
#include "tests/mechanisms/MechanismsTestSupport.h"

namespace mn {
namespace {

class MechanismsMovingObjectTest : public test::MechanismsFixture {
protected:
    static constexpr float TRAVEL = 2.0f;  // seconds for the whole way
    static constexpr float STOP = 0.5f;
    const Vector3 END{0, 0, 4};

    /// A mechanism that moves a separate "Door" object to the "End" marker (both under "Room"),
    /// with a marker quad at full opacity.
    MovingObject* Build(bool infinite = false, bool automatic = false) {
        GameObject* room = Object("Room", {5, 0, 0});
        door = Object("Door", {}, room);
        Object("End", END, room);
        GameObject* quadObject = Object("Quad", {}, room);
        quad = quadObject->AddComponent<MeshRenderer>();
        quad->SetMaterial(Material::Colored(Color(1, 0.5f, 0, 1)));

        GameObject* o = Held("Mechanism");
        auto* m = o->AddComponent<MovingObject>();
        m->objectToMove = door;
        m->endPosition = &room->FindChild("End")->transform();
        m->quadRenderer = quad;
        m->movementSpeed = TRAVEL;
        m->stopTime = STOP;
        m->infiniteMovement = infinite;
        m->automaticMove = automatic;
        o->SetActive(true);
        return m;
    }
    void Clear() {
        for (const char* name : {"Room", "Mechanism"})
            if (GameObject* o = scene.Find(name)) scene.DestroyImmediate(o);
    }
    Vector3 At() const { return door->transform().localPosition(); }

    GameObject* door = nullptr;
    MeshRenderer* quad = nullptr;
};

// The time of a move is the distance still to go at the pace of a full travel; only the move
// to the end waits `stopTime` first.
TEST_F(MechanismsMovingObjectTest, MovesTakeTimeInProportionToTheDistanceLeft) {
    struct Row {
        const char* name;
        bool toEnd;
        float from;  // fraction of the way where the door stands when asked
        float delay;
        float duration;
    };
    const Row rows[] = {
        {"to the end from the start", true, 0.0f, STOP, TRAVEL},
        {"to the end from half-way", true, 0.5f, STOP, TRAVEL * 0.5f},
        {"to the end from a quarter", true, 0.25f, STOP, TRAVEL * 0.75f},
        {"to the start from the end", false, 1.0f, 0, TRAVEL},
        {"to the start from half-way", false, 0.5f, 0, TRAVEL * 0.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Clear();
        MovingObject* m = Build();
        door->transform().SetLocalPosition(END * r.from);
        r.toEnd ? m->MoveToEnd() : m->MoveToStart();
        const Motion motion = Track(door->transform(), r.toEnd ? END : Vector3(), 5);
        EXPECT_NEAR(motion.departure, r.delay, SLACK);
        EXPECT_NEAR(motion.arrival, r.delay + r.duration, SLACK);
    }
}

TEST_F(MechanismsMovingObjectTest, ActivateStepGoesToTheClampedFractionInAFewTenths) {
    struct Row {
        float asked;
        float reached;
    };
    for (const Row& r : {Row{0.5f, 0.5f}, Row{2, 1}, Row{1, 1}, Row{-3, 0}, Row{0.25f, 0.25f}}) {
        SCOPED_TRACE(r.asked);
        Clear();
        MovingObject* m = Build();
        door->transform().SetLocalPosition(END * 0.75f);
        m->ActivateStep(r.asked);
        EXPECT_FLOAT_EQ(m->Progression(), r.reached);
        const Vector3 target = END * r.reached;
        const Motion motion = Track(door->transform(), target, 2);
        if (r.reached != 0.75f) {
            EXPECT_NEAR(motion.departure, 0, SLACK);
        }
        EXPECT_NEAR(motion.arrival, MovingObject::STEP_TIME, SLACK);
    }
}

TEST_F(MechanismsMovingObjectTest, ActivateStepReplacesAMoveUnderWay) {
    MovingObject* m = Build();
    m->MoveToEnd();
    Seconds(STOP + 0.5f);
    m->ActivateStep(0.5f);
    Seconds(3);
    EXPECT_NEAR(Vector3::Distance(At(), END * 0.5f), 0, 1e-4f) << "the move to the end is stopped";
}

TEST_F(MechanismsMovingObjectTest, ActivationFadesTheMarkerAndDeactivationBringsItBack) {
    MovingObject* m = Build();
    EXPECT_FLOAT_EQ(m->InitialQuadAlpha(), 1);
    m->Activate();
    Seconds(MovingObject::QUAD_FADE_TIME + 0.05f);
    EXPECT_NEAR(quad->material().color.a, MovingObject::ACTIVE_QUAD_ALPHA, 1e-4f);
    EXPECT_FLOAT_EQ(quad->material().color.r, 1) << "only the opacity changes";
    EXPECT_FLOAT_EQ(quad->material().color.g, 0.5f);
    Seconds(STOP + TRAVEL);
    EXPECT_NEAR(Vector3::Distance(At(), END), 0, 1e-4f);

    m->Deactivate();
    const Motion back = Track(door->transform(), Vector3(), 5);
    EXPECT_NEAR(back.departure, 0, SLACK) << "going back does not wait";
    EXPECT_NEAR(back.arrival, TRAVEL, SLACK);
    EXPECT_NEAR(quad->material().color.a, 1, 1e-4f);
}

TEST_F(MechanismsMovingObjectTest, DeactivationWithoutGoingBackStopsWhereItIs) {
    MovingObject* m = Build();
    m->goToStartOnDeactivate = false;
    m->Activate();
    Seconds(STOP + TRAVEL / 2);
    m->Deactivate();
    const Vector3 stopped = At();
    EXPECT_GT(stopped.z, 0.5f);
    EXPECT_LT(stopped.z, 3.5f);
    Seconds(3);
    EXPECT_EQ(At(), stopped);
}

// With the door a separate object, a move started while the opposite one runs must win: the
// two would otherwise fight over the door until the older one ends.
TEST_F(MechanismsMovingObjectTest, TheNewestMoveWins) {
    MovingObject* m = Build();
    m->MoveToEnd();
    Seconds(STOP + TRAVEL / 2);
    m->MoveToStart();
    Seconds(TRAVEL + 0.5f);
    EXPECT_NEAR(Vector3::Distance(At(), Vector3()), 0, 1e-4f);
}

TEST_F(MechanismsMovingObjectTest, EndlessTravelSwingsAndStopsWhereItIsOnDeactivation) {
    MovingObject* m = Build(/*infinite*/ true);
    m->Activate();
    const float leg = STOP + TRAVEL;
    const Motion out = Track(door->transform(), END, 10);
    EXPECT_NEAR(out.departure, STOP, SLACK);
    EXPECT_NEAR(out.arrival, leg, SLACK);
    const Motion back = Track(door->transform(), Vector3(), 10);
    EXPECT_NEAR(back.departure, STOP, SLACK) << "each leg waits stopTime";
    EXPECT_NEAR(back.arrival, leg, SLACK);
    const Motion again = Track(door->transform(), END, 10);
    EXPECT_NEAR(again.arrival, leg, SLACK) << "and it starts over";

    Seconds(STOP + TRAVEL / 2);
    m->Deactivate();
    const Vector3 stopped = At();
    EXPECT_FALSE(m->sequence.IsActive());
    Seconds(2 * leg);
    EXPECT_EQ(At(), stopped);
}

// A second activation starts a second travel beside the first; releasing the switch once must
// still stop the object.
TEST_F(MechanismsMovingObjectTest, DeactivationStopsEveryEndlessTravel) {
    MovingObject* m = Build(/*infinite*/ true);
    m->Activate();
    Seconds(STOP + 0.7f);
    m->Activate();
    Seconds(STOP + 0.4f);
    m->Deactivate();
    const Vector3 stopped = At();
    Seconds(2 * (STOP + TRAVEL));
    EXPECT_EQ(At(), stopped);
}

TEST_F(MechanismsMovingObjectTest, DestroyingTheMechanismStopsTheObjectItMoves) {
    MovingObject* m = Build();
    m->MoveToEnd();
    Seconds(STOP + TRAVEL / 2);
    scene.Destroy(&m->gameObject());
    Frame();
    const Vector3 stopped = At();
    Seconds(TRAVEL);
    EXPECT_EQ(At(), stopped);
}

// An end marker placed on the start leaves no pace to keep (0 / 0): the object, wherever it has
// been pushed, only snaps back into place, and never gets a position that is not a number.
TEST_F(MechanismsMovingObjectTest, AnEndOnTheStartGoesNowhere) {
    struct Row {
        const char* name;
        void (MovingObject::*call)();
        float wait;
    };
    for (const Row& r : {Row{"to the end", &MovingObject::MoveToEnd, STOP}, Row{"to the start", &MovingObject::MoveToStart, 0},
                         Row{"activated", &MovingObject::Activate, STOP}}) {
        SCOPED_TRACE(r.name);
        Clear();
        MovingObject* m = Build();
        scene.Find("Room/End")->transform().SetLocalPosition({});
        door->transform().SetLocalPosition({0, 0, 1});
        (m->*r.call)();
        Seconds(r.wait + 0.1f);
        EXPECT_EQ(At(), Vector3());
    }
}

// Switches reach the mechanism through template bindings by type and operation name.
TEST_F(MechanismsMovingObjectTest, SwitchBindingsCallTheOperationsByName) {
    Build();
    GameObject* mechanism = scene.Find("Mechanism");
    SceneEvent<> onActivate;
    onActivate.persistentCalls.push_back({Ref<GameObject>(mechanism), "MovingObject", "MoveToEnd", {}});
    onActivate.Invoke();
    Seconds(STOP + TRAVEL + 0.1f);
    EXPECT_NEAR(Vector3::Distance(At(), END), 0, 1e-4f);

    SceneEvent<> onSwitch;
    onSwitch.persistentCalls.push_back({Ref<GameObject>(mechanism), "Activable", "ActivateStep", Argument(0.25f)});
    onSwitch.Invoke();
    Seconds(0.4f);
    EXPECT_NEAR(Vector3::Distance(At(), END * 0.25f), 0, 1e-4f);
}

}  // namespace
}  // namespace mn
