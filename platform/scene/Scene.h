#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace mn {

class Scheduler;

/// A facility that lives as long as a scene (the physics world, the crowd, the tween runner).
/// Services are torn down after every object of the scene, in reverse order of creation.
class SceneService {
public:
    virtual ~SceneService() = default;
};

/// Moments of the frame that runtime facilities (physics, tweens, navigation, animation,
/// rendering, input) fill with their own work. See Scene::RunFrame for the whole order.
enum class FrameStage { Input, PhysicsStep, Tweens, Navigation, Animation, Render, Count };

/// The one live scene: root objects in scene order, the per-frame lists, the destruction
/// queue, the scheduler of delayed calls and routines, and the frame function.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene whose frame runs; the most recently created one that is still alive.
    static Scene* Current();

    /// A new active object with no components, as a root object or under `parent`.
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    /// A template object: outside the scene, never called, only copied.
    static std::unique_ptr<GameObject> CreatePrototype(const std::string& name);
    /// A template object as the last child of template object `parent`.
    static GameObject* CreatePrototypeChild(GameObject& parent, const std::string& name);

    std::vector<GameObject*> RootObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return _roots; }

    /// Copies a template or a live object under `parent` (or as a root object). The copy's
    /// placement relative to `parent` is the original's local placement. References inside the
    /// copied tree are moved onto the copy. Creation hooks run when the copy is active.
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    /// Copies at a world position and rotation, under `parent` when given.
    GameObject* Instantiate(const GameObject& original, const Vector3& position,
                            const Quaternion& rotation, GameObject* parent = nullptr);
    /// Makes template tree `child` the last child of template object `parent`.
    static GameObject* AdoptPrototype(GameObject& parent, std::unique_ptr<GameObject> child);
    /// Copies a tree into a new template object (used when templates nest other templates).
    static std::unique_ptr<GameObject> ClonePrototype(const GameObject& original);

    /// Requests destruction at the end of this frame; until then the object still answers.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    /// Destroys now: hooks run and references read empty when this returns.
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);

    /// A root object by name, or a path "Root/Child/..." from the roots. Active or not.
    GameObject* Find(const std::string& path) const;
    GameObject* FindWithTag(const std::string& tag) const;
    template <class T>
    T* FindComponent(bool includeInactive = true) const;
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = true) const;

    /// One frame of the game, in the order documented at its definition.
    void RunFrame(float realDelta);
    /// Adds work to a moment of the frame. The argument is the delta of that moment.
    void AddStageHook(FrameStage stage, std::function<void(float)> hook);
    /// Runs the quit hooks of every component, once; then IsQuitting() is true.
    void Quit();
    bool IsQuitting() const { return _quitting; }

    Scheduler& scheduler() { return *_scheduler; }

    /// The scene's service of type T, created on first use with `T(Scene&)`.
    template <class T>
    T& Service() {
        for (auto& [type, service] : _services)
            if (type == typeid(T)) return static_cast<T&>(*service);
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        _services.emplace_back(std::type_index(typeid(T)), std::move(made));
        return ref;
    }
    /// The service of type T if it exists, else null.
    template <class T>
    T* FindService() const {
        for (auto& [type, service] : _services)
            if (type == typeid(T)) return static_cast<T*>(service.get());
        return nullptr;
    }
    /// Number of frames run.
    uint64_t frameCount() const { return _frameCount; }
    /// Changes whenever the scene's make-up changes: an object or component made or destroyed
    /// (or its destruction asked for), an object activated, deactivated or re-parented. What
    /// is read off the hierarchy holds while it stays the same (not what moves, nor flags).
    uint64_t structureVersion() const { return _structureVersion; }
    void NoteStructureChange() { ++_structureVersion; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void RegisterComponent(Component& c);
    /// A component just became active and enabled: it gets its first frame if it has not yet.
    void QueueFirstFrame(Component& c) {
        if (!c._started) _pendingFirstFrame.push_back(c.Id());
    }
    void ActivateTree(GameObject& root);
    void DeactivateTree(GameObject& root);
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void FlushDestroyed();
    void RunFirstFrames();
    void RunUpdates(std::vector<ObjectId>& list, void (Component::*hook)());
    void RunStage(FrameStage stage, float dt);
    std::unique_ptr<GameObject> Detach(GameObject& object);
    struct Placement {
        Vector3 position;
        Quaternion rotation;
    };
    static std::unique_ptr<GameObject> CloneTree(const GameObject& original, Scene* scene,
                                                 bool prototype, RefRemap& remap,
                                                 std::vector<Component*>& made);
    GameObject* CloneInto(const GameObject& original, GameObject* parent, const Placement* placement);

    std::vector<std::unique_ptr<GameObject>> _roots;
    std::unique_ptr<Scheduler> _scheduler;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneService>>> _services;
    std::vector<ObjectId> _pendingFirstFrame;
    std::vector<ObjectId> _updates;
    std::vector<ObjectId> _fixedSteps;
    std::vector<ObjectId> _afterUpdates;
    std::vector<std::pair<ObjectId, bool>> _destroyQueue;  // id, is a component
    std::array<std::vector<std::function<void(float)>>, static_cast<size_t>(FrameStage::Count)>
        _stageHooks;
    float _fixedAccumulator = 0;
    uint64_t _frameCount = 0;
    uint64_t _structureVersion = 0;
    uint64_t _creationCounter = 0;
    bool _quitting = false;
    Scene* _previous = nullptr;
};

template <class T>
T* Scene::FindComponent(bool includeInactive) const {
    for (const auto& root : _roots) {
        if (T* c = root->GetComponentInChildren<T>(includeInactive)) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& root : _roots) {
        auto part = root->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

}  // namespace mn
