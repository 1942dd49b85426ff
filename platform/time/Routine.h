#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace mn {

/// What a routine waits for before it resumes.
struct WaitSpec {
    enum class Kind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until };
    Kind kind = Kind::None;
    float seconds = 0;
};

/// A timed routine: a coroutine that waits with `co_await Wait::Seconds(1)`, `Wait::RealSeconds`,
/// `Wait::NextFrame()` or `Wait::EndOfFrame()`. Start it with Component::StartRoutine.
/// Careful: a lambda coroutine must not capture by reference what dies before it ends;
/// pass what it needs as parameters (they live in the coroutine frame).
class Routine {
public:
    struct promise_type {
        WaitSpec wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ~Routine() {
        if (_h) _h.destroy();
    }
    Handle Release() { return std::exchange(_h, {}); }

private:
    Handle _h;
};

/// Awaitables for routines.
struct WaitAwaiter {
    WaitSpec what;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = what; }
    void await_resume() const noexcept {}
};

namespace Wait {
/// At least `s` seconds of scaled game time, and at least one frame.
inline WaitAwaiter Seconds(float s) { return {{WaitSpec::Kind::Seconds, s}}; }
/// At least `s` seconds of real time, and at least one frame.
inline WaitAwaiter RealSeconds(float s) { return {{WaitSpec::Kind::RealSeconds, s}}; }
inline WaitAwaiter NextFrame() { return {{WaitSpec::Kind::NextFrame, 0}}; }
/// The end of this frame, before the destroyed objects go.
inline WaitAwaiter EndOfFrame() { return {{WaitSpec::Kind::EndOfFrame, 0}}; }
}  // namespace Wait

/// Names a started routine, to stop it.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace mn
