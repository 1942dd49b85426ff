#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Argument.h"
#include "platform/scene/Object.h"
#include "platform/time/Routine.h"

namespace mn {

class Component;
class GameObject;

/// Delayed calls by operation name and timed routines, both owned by a component.
class Scheduler {
public:
    ~Scheduler();

    void Invoke(Component& owner, const std::string& operation, float delay, float rate);
    void CancelInvoke(const Component& owner, const std::string* operation);
    bool IsInvoking(const Component& owner, const std::string& operation) const;

    RoutineHandle Start(Component& owner, Routine routine);
    /// A callback after a wait, as a routine: ends with its owner's object like any routine.
    RoutineHandle StartCallback(Component& owner, WaitSpec wait, std::function<void()> action);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    /// Ends the routines of every component on `object` and below (deactivated or destroyed).
    void StopAllBelow(const GameObject& object);
    void CancelAll(const Component& owner);

    /// Frame step: delayed calls due, then routines whose wait has ended.
    void RunDue();
    /// End of frame: routines waiting for it.
    void RunEndOfFrame();
    size_t RoutineCount() const { return _routines.size(); }

private:
    struct Delayed {
        ObjectId owner;
        std::string operation;
        double due = 0;
        float rate = -1;  // < 0: once
        bool cancelled = false;
    };
    struct Entry {
        uint64_t id = 0;
        ObjectId owner;
        Routine::Handle coroutine;        // either a coroutine ...
        std::function<void()> callback;   // ... or a plain callback
        WaitSpec wait;
        double start = 0;
        uint64_t startFrame = 0;
        bool finished = false;
    };

    bool Ready(const Entry& e) const;
    void Resume(Entry& e);
    void Finish(Entry& e);
    void Prune();

    std::vector<Delayed> _delayed;
    std::vector<std::unique_ptr<Entry>> _routines;
    uint64_t _nextId = 0;
    int _resumeDepth = 0;  // > 0 while a coroutine body runs
};

}  // namespace mn
