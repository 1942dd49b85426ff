#pragma once
#include <string>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace mn {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;
class Routine;
struct RoutineHandle;

/// A piece of behaviour attached to a scene object. The runtime calls the hooks a component
/// overrides, and only those: a component that does not override a per-frame moment costs
/// nothing at that moment.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    /// The registered type of this component (its designer fields and operations).
    const TypeInfo& Type() const { return *_type; }

    /// Own enabled flag. A disabled component gets no per-frame calls; its routines go on.
    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    /// True once destruction of the component or its object has been requested.
    bool IsDestroyRequested() const;

    template <class T>
    T* GetComponent() const;

    // Lifecycle hooks, in the order the runtime may call them.
    /// Creation hook: the object was instantiated active, or first activated.
    virtual void OnCreate() {}
    /// The component became active and enabled.
    virtual void OnEnabled() {}
    /// The component stopped being active and enabled (also just before destruction).
    virtual void OnDisabled() {}
    /// First frame: called once, before the first per-frame update, while active and enabled.
    virtual void OnFirstFrame() {}
    /// Every frame, in creation order.
    virtual void OnUpdate() {}
    /// Every fixed step (50 Hz), before the physics step.
    virtual void OnFixedStep() {}
    /// Every frame, after all per-frame updates.
    virtual void OnAfterUpdate() {}
    /// The component is being destroyed (only components whose creation hook ran).
    virtual void OnDestroyed() {}
    /// The application is quitting; called before the scene is torn down.
    virtual void OnQuit() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    // Delayed calls by operation name (the operation registry of the component's type).
    /// Calls the named operation after `delay` seconds of scaled time; never inside this call.
    void Invoke(const std::string& operation, float delay);
    /// Calls the named operation after `delay`, then every `rate` seconds.
    void InvokeRepeating(const std::string& operation, float delay, float rate);
    void CancelInvoke(const std::string& operation);
    void CancelInvoke();
    bool IsInvoking(const std::string& operation) const;

    /// Starts a timed routine owned by this component. It runs at once up to its first wait.
    /// It ends when the object is destroyed or deactivated, not when the component is disabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

private:
    friend class GameObject;
    friend class Scene;

    GameObject* _gameObject = nullptr;
    const TypeInfo* _type = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _enabledNotified = false;  // OnEnabled was the last of OnEnabled/OnDisabled called
    bool _destroyRequested = false;
    uint64_t _creationOrder = 0;
};

/// A component with an enabled flag that designers switch; same as Component in this runtime.
class Behaviour : public Component {};

}  // namespace mn
