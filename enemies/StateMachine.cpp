/*
 * Each tick looks for a transition that holds, switches at most once through it, then ticks the
 * state that is current, so a newly entered state is ticked in the same pass. SetState keeps a
 * pointer to the list of the new state's class, which spares a map lookup per tick.
 */
#include "enemies/StateMachine.h"

namespace mn {

const std::vector<Transition> StateMachine::EMPTY_TRANSITIONS;

void StateMachine::SetState(IState* newState) {
    if (newState == _currentState) return;
    if (_currentState) _currentState->Exit();
    _currentState = newState;
    // Never null: a class without a list gets the shared empty one, which GetTransition can loop
    // over unchecked.
    _currentTransitions = &EMPTY_TRANSITIONS;
    if (newState) {
        // The stored list itself (the map's nodes never move), so transitions added later to
        // a class that already has a list apply at once.
        auto it = _transitions.find(std::type_index(typeid(*newState)));
        if (it != _transitions.end()) _currentTransitions = &it->second;
        newState->Enter();
    }
}

void StateMachine::AddTransition(IState* from, IState* to, std::function<bool()> condition) {
    if (!from) return;
    _transitions[std::type_index(typeid(*from))].emplace_back(to, std::move(condition));
}

void StateMachine::AddAnyTransition(IState* state, std::function<bool()> condition) {
    _anyTransitions.emplace_back(state, std::move(condition));
}

// An empty condition counts as false, because calling an empty std::function throws.
const Transition* StateMachine::GetTransition() const {
    for (const Transition& t : _anyTransitions)
        if (t.condition() && t.condition()()) return &t;
    for (const Transition& t : *_currentTransitions)
        if (t.condition() && t.condition()()) return &t;
    return nullptr;
}

void StateMachine::Tick() {
    if (const Transition* t = GetTransition()) SetState(t->to());
    if (_currentState) _currentState->Tick();
}

}  // namespace mn
