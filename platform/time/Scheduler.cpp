/*
 * Holds delayed calls by operation name and routines in two lists, and runs them from the frame
 * function: RunDue after the per-frame updates, RunEndOfFrame just before destroyed objects are
 * flushed. Starting or arming adds an entry, while cancelling or stopping just marks it. Marked
 * entries are erased at the end of those two passes, so indexes and entry references stay valid
 * while called code adds or stops others. Owners are kept as ids and looked up again before use,
 * because a component may be gone by the time its wait ends.
 */
#include "platform/time/Scheduler.h"

#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/time/Time.h"

namespace mn {

// Start took the handle out of its Routine, so the coroutine frames belong to the scheduler and
// must be destroyed by hand.
Scheduler::~Scheduler() {
    for (auto& e : _routines)
        if (e->coroutine) e->coroutine.destroy();
}

// The name is checked now, so a misspelt operation logs an error here rather than failing when
// due. A negative delay counts as 0, and a negative rate means a single call.
void Scheduler::Invoke(Component& owner, const std::string& operation, float delay, float rate) {
    if (!owner.Type().FindOperation(operation)) {
        Log::Error("Invoke: " + owner.Type().name + " has no operation '" + operation + "'");
        return;
    }
    _delayed.push_back({owner.Id(), operation, Time::Advance(Time::preciseTime(), delay < 0 ? 0 : delay), rate, false});
}

// A null operation cancels every delayed call of the owner. Entries are marked, not erased, since
// this may be called from an operation that RunDue is running.
void Scheduler::CancelInvoke(const Component& owner, const std::string* operation) {
    for (auto& d : _delayed)
        if (d.owner == owner.Id() && (!operation || d.operation == *operation)) d.cancelled = true;
}

bool Scheduler::IsInvoking(const Component& owner, const std::string& operation) const {
    for (const auto& d : _delayed)
        if (!d.cancelled && d.owner == owner.Id() && d.operation == operation) return true;
    return false;
}

RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
    auto e = std::make_unique<Entry>();
    e->id = ++_nextId;
    e->owner = owner.Id();
    e->coroutine = routine.Release();
    e->start = Time::preciseTime();
    e->startFrame = Time::frameCount();
    // Entries live on the heap, so this pointer survives the list growing when the routine body
    // starts other routines.
    Entry* raw = e.get();
    _routines.push_back(std::move(e));
    // A routine runs at once up to its first wait.
    Resume(*raw);
    return {raw->id};
}

RoutineHandle Scheduler::StartCallback(Component& owner, WaitSpec wait, std::function<void()> action) {
    auto e = std::make_unique<Entry>();
    e->id = ++_nextId;
    e->owner = owner.Id();
    e->callback = std::move(action);
    e->wait = wait;
    // The start must come from the same clock that Ready compares with, or a real-time wait would
    // be measured against scaled time.
    e->start = wait.kind == WaitSpec::Kind::RealSeconds ? Time::preciseUnscaledTime() : Time::preciseTime();
    e->startFrame = Time::frameCount();
    _routines.push_back(std::move(e));
    return {_nextId};
}

// Ids start at 1, so an empty handle matches nothing, and stopping a finished routine has no
// effect.
void Scheduler::Stop(RoutineHandle handle) {
    for (auto& e : _routines)
        if (e->id == handle.id) Finish(*e);
}

void Scheduler::StopAll(const Component& owner) {
    for (auto& e : _routines)
        if (e->owner == owner.Id()) Finish(*e);
}

void Scheduler::StopAllBelow(const GameObject& object) {
    for (auto& e : _routines) {
        if (e->finished) continue;
        auto* c = static_cast<Component*>(Object::Find(e->owner));
        // An owner that no longer exists has no parents to walk, so its routine ends whatever
        // `object` is.
        if (!c) {
            Finish(*e);
            continue;
        }
        for (const GameObject* o = &c->gameObject(); o; o = o->parent()) {
            if (o == &object) {
                Finish(*e);
                break;
            }
        }
    }
}

void Scheduler::CancelAll(const Component& owner) {
    CancelInvoke(owner, nullptr);
    StopAll(owner);
}

bool Scheduler::Ready(const Entry& e) const {
    // Every wait lasts at least until the next frame.
    if (Time::frameCount() <= e.startFrame) return false;
    switch (e.wait.kind) {
        case WaitSpec::Kind::None:
        case WaitSpec::Kind::NextFrame: return true;
        case WaitSpec::Kind::Seconds:
            // Scaled time must also have moved: a paused game holds even a zero wait.
            return Time::Elapsed(Time::preciseTime(), e.start) >= e.wait.seconds && Time::preciseTime() > e.start;
        case WaitSpec::Kind::RealSeconds: return Time::Elapsed(Time::preciseUnscaledTime(), e.start) >= e.wait.seconds;
        // RunDue resumes neither kind; RunEndOfFrame picks up the end-of-frame waits itself,
        // without asking Ready.
        case WaitSpec::Kind::EndOfFrame:
        case WaitSpec::Kind::Until: return false;
    }
    return false;
}

void Scheduler::Resume(Entry& e) {
    if (e.finished) return;
    if (e.callback) {
        // The callback is moved out first because Finish clears it. Finishing before the call
        // means the action may stop its own handle harmlessly.
        auto action = std::move(e.callback);
        Finish(e);
        action();
        return;
    }
    e.coroutine.promise().wait = {};
    // While the depth is above 0, Finish leaves an unfinished coroutine's frame alone, so a body
    // that stops itself can still run on to its next wait.
    ++_resumeDepth;
    e.coroutine.resume();
    --_resumeDepth;
    if (e.coroutine.done()) {
        Finish(e);
        return;
    }
    e.wait = e.coroutine.promise().wait;
    e.start = e.wait.kind == WaitSpec::Kind::RealSeconds ? Time::preciseUnscaledTime() : Time::preciseTime();
    e.startFrame = e.wait.kind == WaitSpec::Kind::EndOfFrame ? 0 : Time::frameCount();
}

void Scheduler::Finish(Entry& e) {
    if (e.finished) return;
    e.finished = true;
    if (e.coroutine) {
        // A coroutine that may be running (stopped from inside a routine body) is freed at
        // the next prune instead.
        if (e.coroutine.done() || _resumeDepth == 0) {
            e.coroutine.destroy();
            e.coroutine = {};
        }
    }
    e.callback = nullptr;
}

// Only the object's active state counts here: disabling just the component does not end its
// routines.
static bool OwnerRuns(ObjectId id) {
    auto* c = static_cast<Component*>(Object::Find(id));
    return c && c->gameObject().activeInHierarchy();
}

void Scheduler::RunDue() {
    // Delayed calls by name, in the order they were made; repeating ones are re-armed.
    const size_t delayedCount = _delayed.size();
    for (size_t i = 0; i < delayedCount; ++i) {
        if (_delayed[i].cancelled || Time::preciseTime() < _delayed[i].due) continue;
        // A copy, because the operation may call Invoke and reallocate the list.
        Delayed d = _delayed[i];
        auto* c = static_cast<Component*>(Object::Find(d.owner));
        if (!c) {
            _delayed[i].cancelled = true;
            continue;
        }
        // Re-armed before the call, so an operation that cancels itself stays cancelled. The next
        // time counts from now, not from the missed due time: due at 2.0 with rate 0.5 but run at
        // 2.1, it comes next at about 2.6. Rate 0 uses the frame's delta.
        if (d.rate >= 0) _delayed[i].due = Time::Advance(Time::preciseTime(), d.rate > 0 ? d.rate : Time::deltaTime());
        else _delayed[i].cancelled = true;
        if (const OperationInfo* op = c->Type().FindOperation(d.operation)) op->call(*c, {});
    }
    std::erase_if(_delayed, [](const Delayed& d) { return d.cancelled; });

    // Routines whose wait has ended. Routines started meanwhile wait for a later frame.
    const size_t count = _routines.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *_routines[i];
        if (e.finished) continue;
        // An inactive owner ends the routine for good; it does not resume on reactivation.
        if (!OwnerRuns(e.owner)) {
            Finish(e);
            continue;
        }
        if (Ready(e)) Resume(e);
    }
    Prune();
}

void Scheduler::RunEndOfFrame() {
    const size_t count = _routines.size();
    // Each entry is visited once, so a routine that waits for the end of frame again resumes in
    // the next frame.
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *_routines[i];
        if (e.finished || e.wait.kind != WaitSpec::Kind::EndOfFrame) continue;
        if (!OwnerRuns(e.owner)) {
            Finish(e);
            continue;
        }
        Resume(e);
    }
    Prune();
}

// Runs after the passes, when no body resumed by them is still executing, so frames that Finish
// had to leave can now be destroyed.
void Scheduler::Prune() {
    for (auto& e : _routines) {
        if (e->finished && e->coroutine) {
            e->coroutine.destroy();
            e->coroutine = {};
        }
    }
    std::erase_if(_routines, [](const std::unique_ptr<Entry>& e) { return e->finished; });
}

}  // namespace mn
