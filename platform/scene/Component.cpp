/*
 * Carries out a component's requests through its owning object and that object's scene. SetEnabled
 * records the flag, then raises the hooks if the component is in play. Delayed calls and routines
 * keep no state here: they are forwarded to the scene's scheduler. Without a scene such requests
 * are dropped, and queries answer false or an empty handle.
 */
#include "platform/scene/Component.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Scheduler.h"

namespace mn {

Transform& Component::transform() const { return _gameObject->transform(); }

bool Component::IsActiveAndEnabled() const { return _enabled && _gameObject->activeInHierarchy(); }

bool Component::IsDestroyRequested() const {
    return _destroyRequested || _gameObject->IsDestroyRequested();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    // Stored before the guard below, so a switch made on a prototype, before creation or under an
    // inactive object is kept without running a hook.
    _enabled = enabled;
    if (_gameObject->IsPrototype() || !_created || !_gameObject->activeInHierarchy()) return;
    if (enabled && !_enabledNotified) {
        // Set before the hook runs, so an OnEnabled that calls SetEnabled(false) still gets its
        // matching OnDisabled.
        _enabledNotified = true;
        _gameObject->scene()->QueueFirstFrame(*this);
        OnEnabled();
    } else if (!enabled && _enabledNotified) {
        _enabledNotified = false;
        OnDisabled();
    }
}

void Component::Invoke(const std::string& operation, float delay) {
    if (Scene* s = _gameObject->scene()) s->scheduler().Invoke(*this, operation, delay, -1);
}

void Component::InvokeRepeating(const std::string& operation, float delay, float rate) {
    // Invoke passes -1 to ask for a single call, so a negative rate is raised to 0 here to stay
    // distinct from it.
    if (Scene* s = _gameObject->scene()) s->scheduler().Invoke(*this, operation, delay, rate < 0 ? 0 : rate);
}

void Component::CancelInvoke(const std::string& operation) {
    if (Scene* s = _gameObject->scene()) s->scheduler().CancelInvoke(*this, &operation);
}

void Component::CancelInvoke() {
    if (Scene* s = _gameObject->scene()) s->scheduler().CancelInvoke(*this, nullptr);
}

bool Component::IsInvoking(const std::string& operation) const {
    Scene* s = _gameObject->scene();
    return s && s->scheduler().IsInvoking(*this, operation);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Scene* s = _gameObject->scene();
    // A routine needs a live, active owner; otherwise it never runs.
    if (!s || !_gameObject->activeInHierarchy()) return {};
    return s->scheduler().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Scene* s = _gameObject->scene()) s->scheduler().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Scene* s = _gameObject->scene()) s->scheduler().StopAll(*this);
}

}  // namespace mn
