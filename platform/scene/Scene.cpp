/*
 * Owns the root objects and runs their life cycle: creation, copying, activation, deferred or
 * immediate destruction, and quitting. New components are entered in the update lists by
 * RegisterComponent, and ActivateTree then calls their hooks once the object is active in the
 * hierarchy. Destroy only marks and queues; FlushDestroyed later passes the queue to DestroyNow,
 * which runs the closing hooks and frees the memory. Hooks can change the tree while it is being
 * walked, so the walks that call them first collect ids and look each one up again before use.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/base/Assert.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"

namespace mn {
namespace {
Scene* gCurrent = nullptr;
}

// The newest scene becomes the current one and remembers its predecessor, which the destructor
// puts back.
Scene::Scene() : _scheduler(std::make_unique<Scheduler>()), _previous(gCurrent) {
    gCurrent = this;
    Time::Reset();
}

Scene::~Scene() {
    // The order matters: quit hooks need the objects alive, and DestroyNow still calls the
    // scheduler, so the scheduler goes last.
    if (!_quitting) Quit();
    while (!_roots.empty()) DestroyNow(*_roots.back());
    while (!_services.empty()) _services.pop_back();
    _scheduler.reset();
    // A scene that is no longer current leaves the pointer alone, so a newer scene stays current.
    if (gCurrent == this) gCurrent = _previous;
}

Scene* Scene::Current() { return gCurrent; }

GameObject* Scene::CreateObject(const std::string& name, GameObject* parent) {
    MN_ASSERT(!parent || !parent->IsPrototype(), "scene objects go under scene objects");
    std::unique_ptr<GameObject> object(new GameObject(this, name, false));
    GameObject* raw = object.get();
    RegisterComponent(raw->transform());
    raw->transform()._creationOrder = ++_creationCounter;
    if (parent) {
        raw->_parent = parent;
        parent->_children.push_back(std::move(object));
    } else {
        _roots.push_back(std::move(object));
    }
    // No hooks are run here: the object has only its transform so far, and components added later
    // get theirs from Attach.
    raw->RefreshActiveInHierarchy();
    return raw;
}

std::unique_ptr<GameObject> Scene::CreatePrototype(const std::string& name) {
    // Without a scene and with the prototype flag set, the object is not registered and gets no
    // hooks; the caller owns the whole tree.
    return std::unique_ptr<GameObject>(new GameObject(nullptr, name, true));
}

GameObject* Scene::CreatePrototypeChild(GameObject& parent, const std::string& name) {
    MN_ASSERT(parent.IsPrototype(), "template children go under template objects");
    std::unique_ptr<GameObject> object(new GameObject(nullptr, name, true));
    GameObject* raw = object.get();
    raw->_parent = &parent;
    parent._children.push_back(std::move(object));
    raw->RefreshActiveInHierarchy();
    return raw;
}

GameObject* Scene::AdoptPrototype(GameObject& parent, std::unique_ptr<GameObject> child) {
    // The child must be a root without a parent, because ownership arrives through the unique_ptr
    // and no old child list is updated.
    MN_ASSERT(parent.IsPrototype() && child->IsPrototype() && !child->_parent, "templates adopt template roots");
    GameObject* raw = child.get();
    raw->_parent = &parent;
    raw->transform().MarkStale();
    parent._children.push_back(std::move(child));
    raw->RefreshActiveInHierarchy();
    return raw;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    out.reserve(_roots.size());
    for (const auto& r : _roots) out.push_back(r.get());
    return out;
}

// Gives the component its creation number and enters it in the lists its type asks for. The lists
// hold ids, so an entry for a destroyed component reads as null instead of dangling.
void Scene::RegisterComponent(Component& c) {
    NoteStructureChange();
    c._creationOrder = ++_creationCounter;
    const TypeInfo& t = c.Type();
    if (t.hasUpdate) _updates.push_back(c.Id());
    if (t.hasFixedStep) _fixedSteps.push_back(c.Id());
    if (t.hasAfterUpdate) _afterUpdates.push_back(c.Id());
    if (&t != &TypeRegistry::Get().Of<Transform>()) _pendingFirstFrame.push_back(c.Id());
}

// ---- copies ------------------------------------------------------------------------------

std::unique_ptr<GameObject> Scene::CloneTree(const GameObject& original, Scene* scene, bool prototype,
                                             RefRemap& remap, std::vector<Component*>& made) {
    // Copies a tree without running hooks, registering components or refreshing the active flags;
    // the callers do that on the finished copy. Each original id is paired with its copy in remap,
    // and made lists the new components, transforms included, with parents before children.
    std::unique_ptr<GameObject> copy(new GameObject(scene, original.name, prototype));
    copy->tag = original.tag;
    copy->layer = original.layer;
    copy->_activeSelf = original._activeSelf;
    const Transform& from = original.transform();
    Transform& to = copy->transform();
    to._localPosition = from._localPosition;
    to._localRotation = from._localRotation;
    to._localScale = from._localScale;
    remap.Add(original.Id(), copy.get());
    remap.Add(from.Id(), &to);
    made.push_back(&to);

    for (const auto& c : original._components) {
        // The constructor already made the copy's transform, whose local values are set above;
        // components due for destruction are left out.
        if (c.get() == original._transform || c->_destroyRequested) continue;
        const TypeInfo& type = c->Type();
        MN_ASSERT(type.create, "component type cannot be copied");
        std::unique_ptr<Component> dup = type.create();
        dup->_gameObject = copy.get();
        dup->_type = &type;
        dup->_enabled = c->_enabled;
        type.ForEachField([&](const FieldInfo& f) { f.copy(*c, *dup); });
        remap.Add(c->Id(), dup.get());
        made.push_back(dup.get());
        copy->_components.push_back(std::move(dup));
    }
    for (const auto& child : original._children) {
        if (child->_destroyRequested) continue;
        auto dupChild = CloneTree(*child, scene, prototype, remap, made);
        dupChild->_parent = copy.get();
        copy->_children.push_back(std::move(dupChild));
    }
    return copy;
}

static void RemapAll(const std::vector<Component*>& made, const RefRemap& remap) {
    // Runs only when the whole tree is copied, since a field may name an object that is cloned
    // later than its holder, such as a parent's field naming its child.
    for (Component* c : made)
        c->Type().ForEachField([&](const FieldInfo& f) {
            if (f.remap) f.remap(*c, remap);
        });
}

std::unique_ptr<GameObject> Scene::ClonePrototype(const GameObject& original) {
    RefRemap remap;
    std::vector<Component*> made;
    auto copy = CloneTree(original, nullptr, true, remap, made);
    copy->RefreshActiveInHierarchy();
    RemapAll(made, remap);
    return copy;
}

// The order is what hooks rely on: references are remapped, components registered, the parent
// linked and the placement set before ActivateTree runs the first OnCreate. A null placement keeps
// the local values copied from the original.
GameObject* Scene::CloneInto(const GameObject& original, GameObject* parent, const Placement* placement) {
    MN_ASSERT(!parent || !parent->IsPrototype(), "copies go into the scene");
    RefRemap remap;
    std::vector<Component*> made;
    std::unique_ptr<GameObject> copy = CloneTree(original, this, false, remap, made);
    RemapAll(made, remap);
    for (Component* c : made) {
        // Transforms only take a creation number here; the other components are fully registered,
        // in the order they were cloned.
        if (c == &c->gameObject().transform()) c->_creationOrder = ++_creationCounter;
        else RegisterComponent(*c);
    }
    GameObject* raw = copy.get();
    if (parent) {
        raw->_parent = parent;
        parent->_children.push_back(std::move(copy));
    } else {
        _roots.push_back(std::move(copy));
    }
    raw->RefreshActiveInHierarchy();
    if (placement) raw->transform().SetPositionAndRotation(placement->position, placement->rotation);
    if (raw->activeInHierarchy()) ActivateTree(*raw);
    return raw;
}

GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent) {
    return CloneInto(original, parent, nullptr);
}

GameObject* Scene::Instantiate(const GameObject& original, const Vector3& position,
                               const Quaternion& rotation, GameObject* parent) {
    Placement p{position, rotation};
    return CloneInto(original, parent, &p);
}

// ---- activation --------------------------------------------------------------------------

static void CollectActive(GameObject& o, std::vector<ObjectId>& out) {
    // An object switched off itself cuts off its whole branch; those below get their hooks when it
    // is activated later.
    if (!o.activeSelf()) return;
    out.push_back(o.Id());
    for (const auto& child : o.children()) CollectActive(*child, out);
}

// Finishes one component, OnCreate and then OnEnabled, before going on to the next, parents before
// children. Objects that hooks add to the tree meanwhile are not in the collected list.
void Scene::ActivateTree(GameObject& root) {
    std::vector<ObjectId> objects;
    CollectActive(root, objects);
    for (ObjectId id : objects) {
        auto* o = static_cast<GameObject*>(Object::Find(id));
        if (!o || !o->activeInHierarchy()) continue;
        std::vector<ObjectId> comps;
        for (const auto& c : o->_components) comps.push_back(c->Id());
        for (ObjectId cid : comps) {
            auto* c = static_cast<Component*>(Object::Find(cid));
            // Earlier hooks may have destroyed this component or deactivated its object, so both
            // are tested for each component.
            if (!c || c->_destroyRequested || !o->activeInHierarchy()) continue;
            // OnCreate runs once in a component's life; a later reactivation finds _created set
            // and calls OnEnabled only.
            if (!c->_created) {
                c->_created = true;
                c->OnCreate();
            }
            // The flag pairs each OnEnabled with one OnDisabled: it is set before the hook, so a
            // nested activation does not call OnEnabled twice.
            if (c->_enabled && !c->_enabledNotified && !c->_destroyRequested && o->activeInHierarchy()) {
                c->_enabledNotified = true;
                QueueFirstFrame(*c);
                c->OnEnabled();
            }
        }
    }
}

static void CollectAll(GameObject& o, std::vector<ObjectId>& out) {
    out.push_back(o.Id());
    for (const auto& child : o.children()) CollectAll(*child, out);
}

void Scene::DeactivateTree(GameObject& root) {
    std::vector<ObjectId> objects;
    // Takes inactive branches too, as their own flags no longer matter here; _enabledNotified
    // picks out the components that are owed an OnDisabled.
    CollectAll(root, objects);
    for (ObjectId id : objects) {
        auto* o = static_cast<GameObject*>(Object::Find(id));
        if (!o) continue;
        std::vector<ObjectId> comps;
        for (const auto& c : o->_components) comps.push_back(c->Id());
        for (ObjectId cid : comps) {
            auto* c = static_cast<Component*>(Object::Find(cid));
            if (c && c->_enabledNotified) {
                c->_enabledNotified = false;
                c->OnDisabled();
            }
        }
    }
    // Routines belong to active objects only: a deactivated object's routines never resume.
    _scheduler->StopAllBelow(root);
}

// ---- destruction -------------------------------------------------------------------------

void Scene::Destroy(GameObject* object) {
    if (!object || object->_destroyRequested) return;
    MN_ASSERT(!object->IsPrototype(), "templates are not destroyed through the scene");
    NoteStructureChange();
    // The whole subtree goes with it: nothing below runs again this frame.
    object->VisitDepthFirst([](GameObject& o) { o._destroyRequested = true; });
    // Only the top object is queued, because DestroyNow collects everything below it.
    _destroyQueue.push_back({object->Id(), false});
}

void Scene::Destroy(Component* component) {
    if (!component || component->_destroyRequested) return;
    MN_ASSERT(component != &component->gameObject().transform(), "a transform goes with its object");
    NoteStructureChange();
    // The component stays attached until the flush, but the mark keeps ActivateTree from calling
    // its hooks and CloneTree from copying it.
    component->_destroyRequested = true;
    _destroyQueue.push_back({component->Id(), true});
}

void Scene::DestroyImmediate(GameObject* object) {
    if (object) DestroyNow(*object);
}

void Scene::DestroyImmediate(Component* component) {
    if (component) DestroyNow(*component);
}

// Takes the object out of its owner's list and hands ownership to the caller. The pointer is moved
// out before the erase, so the object's destructor does not run while the list is being changed.
std::unique_ptr<GameObject> Scene::Detach(GameObject& object) {
    auto& list = object._parent ? object._parent->_children : _roots;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &object; });
    MN_ASSERT(it != list.end(), "object not found under its parent");
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    return owned;
}

// Works in passes over the whole tree: every OnDisabled owed comes first, then the OnDestroyed
// hooks, and only then is memory freed, so hooks can still reach the rest of the tree.
void Scene::DestroyNow(GameObject& object) {
    NoteStructureChange();
    // Kept by value because a hook may free the object, after which the reference must not be
    // touched.
    const ObjectId selfId = object.Id();
    object._destroyRequested = true;
    std::vector<ObjectId> objects;
    CollectAll(object, objects);
    std::vector<ObjectId> comps;
    for (ObjectId id : objects)
        if (auto* o = static_cast<GameObject*>(Object::Find(id))) {
            // Marked before any hook runs, so a Destroy call on part of this tree returns at once
            // and queues nothing.
            o->_destroyRequested = true;
            for (const auto& c : o->_components) comps.push_back(c->Id());
        }
    for (ObjectId cid : comps) {
        auto* c = static_cast<Component*>(Object::Find(cid));
        if (c && c->_enabledNotified) {
            c->_enabledNotified = false;
            c->OnDisabled();
        }
    }
    for (ObjectId cid : comps) {
        auto* c = static_cast<Component*>(Object::Find(cid));
        if (!c) continue;
        _scheduler->CancelAll(*c);
        // A component that never got OnCreate, such as one on an object that was never active,
        // gets no OnDestroyed either.
        if (c->_created) {
            c->_created = false;
            c->OnDestroyed();
        }
    }
    // A hook may already have destroyed the object itself.
    if (auto* still = static_cast<GameObject*>(Object::Find(selfId))) {
        std::unique_ptr<GameObject> owned = Detach(*still);
        owned.reset();
    }
}

void Scene::DestroyNow(Component& component) {
    MN_ASSERT(&component != &component.gameObject().transform(), "a transform goes with its object");
    NoteStructureChange();
    const ObjectId id = component.Id();
    component._destroyRequested = true;
    if (component._enabledNotified) {
        component._enabledNotified = false;
        component.OnDisabled();
    }
    _scheduler->CancelAll(component);
    if (component._created) {
        component._created = false;
        component.OnDestroyed();
    }
    // Looked up again by id, since OnDisabled or OnDestroyed may already have removed the
    // component.
    auto* still = static_cast<Component*>(Object::Find(id));
    if (!still) return;
    auto& list = still->_gameObject->_components;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == still; });
    if (it != list.end()) list.erase(it);
}

void Scene::FlushDestroyed() {
    // Destruction comes last in the frame so that everything that ran this frame could still
    // see the objects it was told about; hooks that destroy more are served in the same flush.
    while (!_destroyQueue.empty()) {
        // Moved out so that hooks can add to _destroyQueue without disturbing the loop below; the
        // outer loop picks up what they added.
        auto queue = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (auto [id, isComponent] : queue) {
            Object* o = Object::Find(id);
            // An entry may be gone already: when a child and then its parent are queued, the child
            // goes first, but in the other order the child's id reads null here.
            if (!o) continue;
            if (isComponent) DestroyNow(*static_cast<Component*>(o));
            else DestroyNow(*static_cast<GameObject*>(o));
        }
    }
}

// ---- lookup ------------------------------------------------------------------------------

GameObject* Scene::Find(const std::string& path) const {
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (const auto& r : _roots) {
        if (r->name != head) continue;
        if (slash == std::string::npos) return r.get();
        // Roots may share a name, so when the rest of the path is absent below one, the next is
        // tried.
        if (GameObject* found = r->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

static GameObject* FindTagged(GameObject& o, const std::string& tag) {
    // Depth-first with the object itself before its children; inactive objects are found too,
    // while those due for destruction are passed over.
    if (o.tag == tag && !o.IsDestroyRequested()) return &o;
    for (const auto& child : o.children())
        if (GameObject* f = FindTagged(*child, tag)) return f;
    return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (const auto& r : _roots)
        if (GameObject* f = FindTagged(*r, tag)) return f;
    return nullptr;
}

// ---- quitting ----------------------------------------------------------------------------

void Scene::Quit() {
    if (_quitting) return;
    std::vector<ObjectId> comps;
    for (const auto& r : _roots)
        r->VisitDepthFirst([&](GameObject& o) {
            for (const auto& c : o.components()) comps.push_back(c->Id());
        });
    for (ObjectId id : comps) {
        auto* c = static_cast<Component*>(Object::Find(id));
        // Components whose OnCreate never ran are not told about quitting.
        if (c && c->_created) c->OnQuit();
    }
    // Makes a later Quit return at once, so the destructor does not repeat the hooks after an
    // explicit call.
    _quitting = true;
}

void Scene::AddStageHook(FrameStage stage, std::function<void(float)> hook) {
    _stageHooks[static_cast<size_t>(stage)].push_back(std::move(hook));
}

void Scene::RunStage(FrameStage stage, float dt) {
    // Hooks of one stage run in the order they were added.
    for (auto& hook : _stageHooks[static_cast<size_t>(stage)]) hook(dt);
}

}  // namespace mn
