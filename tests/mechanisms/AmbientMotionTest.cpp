// Decorations that turn, slide, shine and vanish on their own.
#include <cmath>
#include <set>

#include "mechanisms/AutoDestroy.h"
#include "mechanisms/Rotate.h"
#include "mechanisms/Shiny.h"
#include "mechanisms/Translate.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "tests/mechanisms/MechanismsTestSupport.h"

namespace mn {
namespace {

// Steps a headless scene one sixtieth of a second at a time and compares where self-moving
// decorations stand with where plain arithmetic puts them. Objects made by Held get their fields
// set before activation, so their components start with the final values; those made by Object are
// active from the outset and get their fields set before the next frame runs. Yaw and AngleGap
// turn rotations into degrees that can be compared across the full turn. The time scale is global
// and outlives the scene, so TearDown puts it back to 1 for whatever runs next.
class MechanismsAmbientTest : public test::MechanismsFixture {
protected:
    void TearDown() override {
        Time::SetTimeScale(1);
        MechanismsFixture::TearDown();
    }
    /// Heading of the object's forward axis about the vertical, in degrees (0..360).
    static float Yaw(const Transform& t) {
        // Passing x before z makes +z heading 0 and +x heading 90. atan2 gives negative angles for
        // the other half, so -90 is returned as 270.
        const Vector3 f = t.localRotation() * Vector3::Forward();
        float yaw = std::atan2(f.x, f.z) * 180 / 3.14159265f;
        return yaw < 0 ? yaw + 360 : yaw;
    }
    // The shorter way round between two headings, so that passing 360 does not look like a jump:
    // 359 and 1 differ by 358, which becomes 2.
    static float AngleGap(float a, float b) {
        float d = std::fmod(std::abs(a - b), 360.f);
        return d > 180 ? 360 - d : d;
    }
};

TEST_F(MechanismsAmbientTest, RotateTurnsAQuarterPerPeriodForever) {
    GameObject* o = Held("Fan");
    auto* r = o->AddComponent<Rotate>();
    r->_direction = {0, 2, 0};  // length does not matter
    r->speed = 1;
    o->SetActive(true);
    float time = 0;
    float last = Yaw(o->transform());
    // A steady 90 degrees a second, on across many periods.
    for (int i = 0; i < 60 * 7; ++i) {
        Frame();
        time += DT;
        const float yaw = Yaw(o->transform());
        // The first three frames are left out because the tween may set off late. After that each
        // frame must add 90 / 60 = 1.5 degrees.
        if (i > 2) {
            EXPECT_NEAR(AngleGap(yaw, last), 90 * DT, 0.05f) << "frame " << i;
        }
        last = yaw;
    }
    // Small errors per frame could still add up, so the total is checked too: 7 s at 90 degrees is
    // 630, which leaves 270. The tolerance is 2.5 frames of turning, 3.75 degrees.
    EXPECT_NEAR(AngleGap(Yaw(o->transform()), std::fmod(90 * time, 360.f)), 0, 90 * SLACK);
    const Vector3 up = o->transform().localRotation() * Vector3::Up();
    EXPECT_NEAR(up.y, 1, 1e-4f) << "about the vertical axis only";
}

TEST_F(MechanismsAmbientTest, RotatesWithADelayStartOutOfStep) {
    std::vector<Transform*> fans;
    for (int i = 0; i < 12; ++i) {
        GameObject* o = Held("Fan" + std::to_string(i));
        auto* r = o->AddComponent<Rotate>();
        r->_direction = {0, 1, 0};
        r->speed = 1;
        r->delay = true;
        o->SetActive(true);
        fans.push_back(&o->transform());
    }
    // Waits past the longest start delay, so that differing headings come from different starting
    // moments and not from fans that are still waiting.
    Seconds(Rotate::MAX_START_DELAY + 0.1f);
    std::set<int> headings;
    // Whole degrees in a set merge fans that stand within the same degree. Asking for 8 of 12
    // leaves room for a few such coincidences.
    for (Transform* t : fans) headings.insert(static_cast<int>(Yaw(*t)));
    EXPECT_GE(headings.size(), 8u) << "twelve fans, nearly all at different headings";
}

TEST_F(MechanismsAmbientTest, TranslateSwingsBetweenWhereItStandsAndTheFarEnd) {
    struct Row {
        const char* name;
        Vector3 placed;
    };
    const Vector3 far{3, 0, 0};
    for (const Row& r : {Row{"at the origin", {}}, Row{"placed elsewhere", {-1, 0.5f, 0}}}) {
        SCOPED_TRACE(r.name);
        GameObject* o = Held(std::string("Slider ") + r.name);
        o->transform().SetLocalPosition(r.placed);
        auto* t = o->AddComponent<Translate>();
        // Only the direction's heading counts: {5, 0, 0} with distance 3 ends at x = 3, not 15.
        // The far end is also a fixed local position, not an offset from the placement, so the
        // slider placed at -1 still goes to 3.
        t->direction = {5, 0, 0};
        t->distance = 3;
        t->speed = 2;
        o->SetActive(true);
        for (int leg = 0; leg < 4; ++leg) {
            SCOPED_TRACE(leg);
            const Vector3 target = leg % 2 == 0 ? far : r.placed;
            // Each leg is timed from the arrival of the one before. It takes `speed` seconds
            // whatever its length, 3 units in the first row and about 4.03 in the second. A leg
            // that never arrives leaves arrival at -1 and fails.
            const Motion m = Track(o->transform(), target, 5);
            EXPECT_NEAR(m.arrival, 2, SLACK);
        }
        // Half-way through a leg it is half-way: linear easing.
        Seconds(1);
        const Vector3 mid = Vector3::Lerp(r.placed, far, 0.5f);
        // Four legs end back at the placement, so this is one second into a leg towards the far
        // end. The tolerance of 0.1 units is about three frames of travel.
        EXPECT_LT(Vector3::Distance(o->transform().localPosition(), mid), 3 * DT * 2);
        scene.DestroyImmediate(o);
    }
}

TEST_F(MechanismsAmbientTest, DestroyingRotateOrTranslateStopsTheTween) {
    GameObject* o = Object("Deco");
    auto* r = o->AddComponent<Rotate>();
    r->_direction = {0, 1, 0};
    r->speed = 1;
    Frame(2);
    // Only the component goes; the object stays, so its rotation can still be read. The two frames
    // before this let the turning get under way, otherwise there would be nothing to stop.
    scene.Destroy(r);
    Frame();
    const Quaternion stopped = o->transform().localRotation();
    Seconds(0.5f);
    EXPECT_EQ(o->transform().localRotation(), stopped);
}

TEST_F(MechanismsAmbientTest, ShinySweepsWorldXAndStartsOverEachTime) {
    GameObject* parent = Object("Holder", {2, 0, 0});
    GameObject* o = Object("Shine", {1, 5, 0}, parent);  // world x 3
    auto* s = o->AddComponent<Shiny>();
    s->speed = 2;
    // A world position: taken as local to the holder at x 2, it would end at world 13 and miss
    // every sample.
    s->destinationX = 11;
    // World x runs 3 -> 11 over 2 s (4 a second), then starts again from 3.
    struct Sample {
        float at;
        float x;
    };
    float time = 0;
    // The last sample shows that the sweep keeps repeating: 5 s is two full sweeps and one second
    // of the third, 3 + 4 = 7.
    for (const Sample& p : {Sample{1, 7}, Sample{1.9f, 10.6f}, Sample{2.1f, 3.4f}, Sample{5, 7}}) {
        SCOPED_TRACE(p.at);
        Seconds(p.at - time);
        time = p.at;
        EXPECT_NEAR(o->transform().position().x, p.x, 4 * SLACK);
    }
    EXPECT_FLOAT_EQ(o->transform().position().y, 5);
}

TEST_F(MechanismsAmbientTest, ShinyOnAnInterfaceElementSweepsItsScreenX) {
    scene.Service<UISystem>().SetScreenSize(621, 1344);  // half the reference size
    GameObject* canvas = Object("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = Object("Panel", {}, canvas);
    auto* panelRect = panel->AddComponent<UIRect>();
    panelRect->sizeDelta = {800, 400};
    panel->transform().SetLocalScale({1.5f, 1.5f, 1});
    GameObject* shine = Object("Shine", {}, panel);
    auto* rect = shine->AddComponent<UIRect>();
    rect->sizeDelta = {40, 300};
    rect->anchoredPosition = {-300, 0};
    auto* s = shine->AddComponent<Shiny>();
    s->speed = 1;
    s->destinationX = 500;
    // Read from the component, because the starting value depends on the canvas and on the panel's
    // scale. The check below makes sure that there is a real distance left to sweep.
    const float startX = s->SweepX();
    EXPECT_LT(startX, 200);
    Seconds(0.5f);
    EXPECT_NEAR(s->SweepX(), (startX + 500) / 2, 500 * SLACK);
    Seconds(0.45f);
    EXPECT_GT(s->SweepX(), 460);
    Seconds(0.1f);
    // At 1.05 s the second sweep is a twentieth of the way along, which is less than 60 for a
    // start above -700.
    EXPECT_LT(s->SweepX(), startX + 60) << "the next sweep starts over";
}

TEST_F(MechanismsAmbientTest, AutoDestroyRemovesItsObjectAfterItsDelayInGameTime) {
    struct Row {
        const char* name;
        float delay;  // < 0: the default
        float timeScale;
        float realSeconds;
    };
    const Row rows[] = {
        {"default five seconds", -1, 1, 5},
        {"a short delay", 0.5f, 1, 0.5f},
        {"half-speed game time", 1, 0.5f, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Time::SetTimeScale(r.timeScale);
        GameObject* o = Held("Debris");
        auto* a = o->AddComponent<AutoDestroy>();
        if (r.delay >= 0) a->_delay = r.delay;
        GameObject* child = Object("Shard", {}, o);
        // Refs can be asked whether their object is still alive; the raw pointers must not be used
        // once it has been destroyed.
        Ref<GameObject> ref(o), childRef(child);
        o->SetActive(true);
        Frame();  // its first frame
        // With the frame above, this stops two frames short of the deadline, and the next wait
        // ends two frames past it. For 0.5 s, which is 30 frames, the checks fall at frames 28 and
        // 32.
        Seconds(r.realSeconds - 3 * DT);
        EXPECT_TRUE(ref.Alive()) << "still there just before";
        Seconds(4 * DT);
        EXPECT_FALSE(ref.Alive());
        EXPECT_FALSE(childRef.Alive()) << "with everything under it";
        Time::SetTimeScale(1);
    }
}

}  // namespace
}  // namespace mn
