#pragma once
#include <functional>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace mn {

/// One state of a StateMachine.
class IState {
public:
    virtual ~IState() = default;
    virtual void Enter() = 0;
    virtual void Exit() = 0;
    virtual void Tick() = 0;
};

/// A way to another state, taken when its condition holds.
class Transition {
public:
    Transition(IState* to, std::function<bool()> condition) : _to(to), _condition(std::move(condition)) {}

    IState* to() const { return _to; }
    const std::function<bool()>& condition() const { return _condition; }

private:
    IState* _to;
    std::function<bool()> _condition;
};

/// A small state machine ticked by its owner once per frame. Transitions are kept per state
/// class: two states of the same class share the transitions that leave them. Any-transitions
/// are tried first, then the current class's, each list in the order added. The machine does
/// not own its states.
class StateMachine {
public:
    /// The active state, or null before the first SetState.
    IState* currentState() const { return _currentState; }

    /// Exits the current state and enters `newState`; nothing when it is already current.
    void SetState(IState* newState);
    /// Adds a transition leaving every state of `from`'s class.
    void AddTransition(IState* from, IState* to, std::function<bool()> condition);
    /// Adds a transition that may fire from any state.
    void AddAnyTransition(IState* state, std::function<bool()> condition);
    /// Takes the first transition whose condition holds, then ticks the current state.
    void Tick();
    /// The first transition whose condition holds now, or null.
    const Transition* GetTransition() const;

private:
    static const std::vector<Transition> EMPTY_TRANSITIONS;

    IState* _currentState = nullptr;
    std::unordered_map<std::type_index, std::vector<Transition>> _transitions;
    const std::vector<Transition>* _currentTransitions = &EMPTY_TRANSITIONS;
    std::vector<Transition> _anyTransitions;
};

}  // namespace mn
