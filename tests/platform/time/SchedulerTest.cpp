/*
 * Drives delayed calls and coroutine waits by running a scene frame by frame at a fixed step, then
 * checks a counter, flag or log to see what ran and when. Nothing sleeps: time moves only as
 * frames are run, so each frame count stands for a known stretch of game time. The last test runs
 * a random simulation twice per seed comparison to show that the seed alone decides the outcome.
 */
#include <gtest/gtest.h>

#include "platform/math/Random.h"
#include "platform/scene/Scene.h"
#include "platform/time/Routine.h"
#include "platform/time/Time.h"
#include "tests/support/Recorder.h"

namespace mn {
namespace {

using test::Recorder;

// 60 frames make about one second, so a wait of 0.5 s ends after about 30 frames.
constexpr float DT = 1.0f / 60;

class SchedulerTest : public ::testing::Test {
protected:
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) scene.RunFrame(DT);
    }
    Scene scene;
    // Must stay below scene, which its initialiser uses.
    Recorder* r = scene.CreateObject("r")->AddComponent<Recorder>();
};

TEST_F(SchedulerTest, InvokeWithNoDelayNeverRunsInsideTheCall) {
    r->Invoke("Count", 0);
    EXPECT_EQ(r->counter, 0);
    Frame();
    EXPECT_EQ(r->counter, 1);
    Frame(5);
    EXPECT_EQ(r->counter, 1) << "once only";
}

TEST_F(SchedulerTest, InvokeRepeatingAndCancel) {
    r->InvokeRepeating("Count", 0.1f, 0.25f);
    Frame(60);  // 1 s: calls at 0.1, 0.35, 0.6, 0.85
    EXPECT_EQ(r->counter, 4);
    EXPECT_TRUE(r->IsInvoking("Count"));
    // Without the cancel the next call would come at 1.1 s, inside the 60 frames below.
    r->CancelInvoke("Count");
    Frame(60);
    EXPECT_EQ(r->counter, 4);
}

TEST_F(SchedulerTest, InvokeOfUnknownOperationIsRefused) {
    r->Invoke("NoSuchOperation", 0);
    EXPECT_FALSE(r->IsInvoking("NoSuchOperation"));
}

// Both parameters are copied into the coroutine frame, so the wait outlives the caller's
// temporary. The recorder is held by pointer and must still exist when the routine resumes.
Routine WaitThenCount(Recorder* who, WaitAwaiter wait) {
    co_await wait;
    who->Count();
}

TEST_F(SchedulerTest, TimeScaleZeroStopsScaledWaitsButNotRealOnes) {
    Recorder* real = scene.CreateObject("real")->AddComponent<Recorder>();
    r->StartRoutine(WaitThenCount(r, Wait::Seconds(0.5f)));
    real->StartRoutine(WaitThenCount(real, Wait::RealSeconds(0.5f)));
    Time::SetTimeScale(0);
    Frame(60);
    EXPECT_EQ(r->counter, 0);
    EXPECT_EQ(real->counter, 1);
    // The scaled wait made no progress while the scale was 0, so it still needs its 0.5 s; 40
    // frames give about 0.67 s.
    Time::SetTimeScale(1);
    Frame(40);
    EXPECT_EQ(r->counter, 1);
}

TEST_F(SchedulerTest, RoutinesEndWithDeactivationButNotWithDisabling) {
    Recorder* disabled = scene.CreateObject("disabled")->AddComponent<Recorder>();
    r->StartRoutine(WaitThenCount(r, Wait::Seconds(0.1f)));
    disabled->StartRoutine(WaitThenCount(disabled, Wait::Seconds(0.1f)));
    r->gameObject().SetActive(false);
    disabled->SetEnabled(false);
    Frame();
    r->gameObject().SetActive(true);  // reactivated before the wait ends: still never resumes
    Frame(30);
    EXPECT_EQ(r->counter, 0);
    EXPECT_EQ(disabled->counter, 1);
}

TEST_F(SchedulerTest, EveryWaitLastsAtLeastOneFrame) {
    r->StartRoutine(WaitThenCount(r, Wait::Seconds(0)));
    EXPECT_EQ(r->counter, 0);
    Frame();
    EXPECT_EQ(r->counter, 1);
}

Routine Steps(Recorder* who, std::vector<std::string>* log) {
    log->push_back("start");
    co_await Wait::NextFrame();
    log->push_back("next frame");
    co_await Wait::EndOfFrame();
    log->push_back("end of frame");
    (void)who;
}

TEST_F(SchedulerTest, RoutineRunsAtOnceUpToItsFirstWait) {
    std::vector<std::string> log;
    r->StartRoutine(Steps(r, &log));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    Frame();
    // One frame is enough for both waits: the end-of-frame wait begins and ends within the frame
    // that resumed the routine.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "next frame", "end of frame"}));
}

// A little simulation that draws random numbers, moves objects and uses delayed calls.
class Wanderer : public Behaviour {
public:
    void OnUpdate() override {
        transform().Translate(Vector3(Random::Range(-1.f, 1.f), 0, Random::Range(-1.f, 1.f)) * Time::deltaTime());
        if (Random::Range(0, 100) == 0) Invoke("Turn", Random::Range(0.f, 0.5f));
    }
    void Turn() { transform().Rotate({0, Random::Range(0.f, 360.f), 0}); }
};
// Invoke finds operations by name, so "Turn" has to be registered before the delayed call can
// reach it.
MN_REGISTER_TYPE(Wanderer) { type.Operation("Turn", &Wanderer::Turn); }

// Seeds before any object exists, so every draw comes from the given seed. The height is left out
// of the result because moves and turns never change it.
std::vector<float> RunWanderers(uint32_t seed) {
    Random::Seed(seed);
    Scene scene;
    for (int i = 0; i < 20; ++i) scene.CreateObject("w")->AddComponent<Wanderer>();
    for (int f = 0; f < 1000; ++f) scene.RunFrame(DT);
    std::vector<float> state;
    for (GameObject* o : scene.RootObjects()) {
        const Vector3 p = o->transform().position();
        state.insert(state.end(), {p.x, p.z, o->transform().eulerAngles().y});
    }
    return state;
}

// Days into a session the clocks still move by every frame, so waits, delayed calls and real
// time waits still end.
TEST_F(SchedulerTest, WaitsStillEndAfterDaysOfPlay) {
    for (const double days : {0.0, 3.0, 400.0}) {
        SCOPED_TRACE(days);
        // At 400 days, or 34,560,000 s, neighbouring floats are 4 s apart, so a float clock would
        // lose a 1/60 s step entirely.
        Time::SetElapsed(days * 86400);
        const double start = Time::preciseTime();
        r->counter = 0;
        r->Invoke("Count", 0.5f);
        bool woke = false, realWoke = false;
        // The flag is a parameter, not a capture: captures live in the lambda object, which is
        // gone by the time the routine resumes, while the reference parameter still points to
        // woke.
        r->StartRoutine([](bool& flag) -> Routine {
            co_await Wait::Seconds(0.25f);
            flag = true;
        }(woke));
        r->StartRoutine([](bool& flag) -> Routine {
            co_await Wait::RealSeconds(0.25f);
            flag = true;
        }(realWoke));
        Frame(40);
        EXPECT_NEAR(Time::preciseTime() - start, 40.0 / 60, 1e-4);
        EXPECT_NEAR(Time::preciseUnscaledTime() - start, 40.0 / 60, 1e-4);
        EXPECT_TRUE(woke);
        EXPECT_TRUE(realWoke);
        EXPECT_EQ(r->counter, 1);
    }
}

TEST(SchedulerDeterminism, SameSeedSameState) {
    EXPECT_EQ(RunWanderers(42), RunWanderers(42));
    // A different seed must change the result, or the check above would also pass for a simulation
    // that ignored its random numbers.
    EXPECT_NE(RunWanderers(42), RunWanderers(43));
}

}  // namespace
}  // namespace mn
