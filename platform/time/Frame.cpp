// The frame function: one frame of the game, in a fixed order that every component relies on.
#include "platform/scene/Scene.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"

namespace mn {

void Scene::RunFirstFrames() {
    // The list may grow while it runs: a first-frame call that creates objects gives those
    // their first frame in the same pass. A component that is not active and enabled now
    // leaves the list; it comes back when it is enabled or its object activated, so idle
    // components cost nothing here.
    for (size_t i = 0; i < _pendingFirstFrame.size(); ++i) {
        auto* c = static_cast<Component*>(Object::Find(_pendingFirstFrame[i]));
        if (!c || c->_started || !c->_created || !c->IsActiveAndEnabled() || c->IsDestroyRequested()) continue;
        c->_started = true;
        c->OnFirstFrame();
    }
    _pendingFirstFrame.clear();
}

void Scene::RunUpdates(std::vector<ObjectId>& list, void (Component::*hook)()) {
    // Components added during this pass wait for the next frame (and their first frame).
    const size_t count = list.size();
    size_t gone = 0;
    for (size_t i = 0; i < count; ++i) {
        auto* c = static_cast<Component*>(Object::Find(list[i]));
        if (!c) {
            ++gone;
            continue;
        }
        if (!c->_started || !c->_enabled || c->IsDestroyRequested() || !c->gameObject().activeInHierarchy())
            continue;
        (c->*hook)();
    }
    if (gone > 0) std::erase_if(list, [](ObjectId id) { return Object::Find(id) == nullptr; });
}

void Scene::RunFrame(float realDelta) {
    Time::State& clock = Time::S();

    // 1. Advance time. Scaled time stops at time scale 0 and while paused; real time goes on.
    clock.frame += 1;
    clock.unscaledDelta = realDelta;
    clock.frameDelta = clock.paused ? 0.0f : realDelta * clock.scale;
    clock.delta = clock.frameDelta;
    clock.time = Time::Advance(clock.time, clock.frameDelta);
    clock.unscaledTime = Time::Advance(clock.unscaledTime, realDelta);
    ++_frameCount;

    // 2. Input: gestures and interface pointer events, before anything reacts to them.
    RunStage(FrameStage::Input, realDelta);

    // 3. First-frame calls come before the fixed steps, so a component is set up before the
    //    physics step calls it.
    RunFirstFrames();

    // 4. Fixed steps at 50 Hz while the accumulator allows, at most a few per frame.
    _fixedAccumulator += clock.frameDelta;
    int steps = 0;
    clock.inFixedStep = true;
    clock.delta = Time::FIXED_DELTA;
    while (_fixedAccumulator >= Time::FIXED_DELTA - 1e-6f && steps < Time::MAX_FIXED_STEPS) {
        RunUpdates(_fixedSteps, &Component::OnFixedStep);
        RunStage(FrameStage::PhysicsStep, Time::FIXED_DELTA);
        _fixedAccumulator -= Time::FIXED_DELTA;
        ++steps;
    }
    if (steps == Time::MAX_FIXED_STEPS && _fixedAccumulator > Time::FIXED_DELTA) _fixedAccumulator = 0;
    clock.inFixedStep = false;
    clock.delta = clock.frameDelta;

    // 5. Per-frame updates, in creation order.
    RunUpdates(_updates, &Component::OnUpdate);

    // 6. Delayed calls by name and routines whose wait has ended.
    _scheduler->RunDue();

    // 7-9. Tweens, then navigation moves its agents, then animation advances.
    RunStage(FrameStage::Tweens, clock.frameDelta);
    RunStage(FrameStage::Navigation, clock.frameDelta);
    RunStage(FrameStage::Animation, clock.frameDelta);

    // 10. After-update calls see everything this frame moved.
    RunUpdates(_afterUpdates, &Component::OnAfterUpdate);

    // 11. End of frame. Destruction is last: references to objects destroyed this frame stay
    //     valid for everything above, and read empty from here on.
    _scheduler->RunEndOfFrame();
    FlushDestroyed();

    // 12. Render what is left.
    RunStage(FrameStage::Render, realDelta);
}

}  // namespace mn
