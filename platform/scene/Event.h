#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Argument.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/Ref.h"

namespace mn {

class GameObject;

/// Names one listener for removal.
using ListenerId = uint64_t;

/// A multicast event with zero or one argument. Listeners run in the order they were added;
/// subscribing twice calls twice. A listener owned by an object or component that is gone is
/// skipped (and dropped). Raising works on a snapshot, so listeners may add or remove
/// listeners while it runs.
template <class... Args>
class Event {
    static_assert(sizeof...(Args) <= 1, "events carry zero or one argument");

public:
    /// Adds a member-function listener; the same pair can later be removed again.
    template <class T>
    ListenerId AddListener(T* owner, void (T::*method)(Args...)) {
        Entry e;
        e.owner = owner ? owner->Id() : ObjectId{};
        e.hasOwner = owner != nullptr;
        e.fn = [owner, method](Args... a) { (owner->*method)(a...); };
        std::memcpy(e.key, &method, sizeof(method) < sizeof(e.key) ? sizeof(method) : sizeof(e.key));
        e.keyed = true;
        return Push(std::move(e));
    }

    /// Adds a callable; when `owner` is given, the listener lives only as long as it does.
    ListenerId AddListener(std::function<void(Args...)> fn, const Object* owner = nullptr) {
        Entry e;
        e.owner = owner ? owner->Id() : ObjectId{};
        e.hasOwner = owner != nullptr;
        e.fn = std::move(fn);
        return Push(std::move(e));
    }

    /// Removes the earliest listener added with this owner and method.
    template <class T>
    void RemoveListener(T* owner, void (T::*method)(Args...)) {
        char key[sizeof(Entry::key)] = {};
        std::memcpy(key, &method, sizeof(method) < sizeof(key) ? sizeof(method) : sizeof(key));
        const ObjectId id = owner ? owner->Id() : ObjectId{};
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if (it->keyed && it->owner == id && std::memcmp(it->key, key, sizeof(key)) == 0) {
                _entries.erase(it);
                return;
            }
        }
    }

    void RemoveListener(ListenerId id) {
        std::erase_if(_entries, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { _entries.clear(); }
    size_t ListenerCount() const { return _entries.size(); }

    void Invoke(Args... args) {
        // Snapshot: changes made by listeners apply from the next raise.
        std::vector<Entry> snapshot = _entries;
        bool pruned = false;
        for (auto& e : snapshot) {
            if (e.hasOwner && !Object::Find(e.owner)) {
                pruned = true;
                continue;
            }
            e.fn(args...);
        }
        if (pruned) {
            std::erase_if(_entries, [](const Entry& e) { return e.hasOwner && !Object::Find(e.owner); });
        }
    }

private:
    struct Entry {
        ListenerId id = 0;
        ObjectId owner;
        bool hasOwner = false;
        bool keyed = false;
        char key[16] = {};
        std::function<void(Args...)> fn;
    };

    ListenerId Push(Entry e) {
        e.id = ++_nextId;
        _entries.push_back(std::move(e));
        return _nextId;
    }

    std::vector<Entry> _entries;
    ListenerId _nextId = 0;
};

/// A binding written in a template: call `operation` of the `type` component on `target`,
/// with a fixed argument or none.
struct PersistentCall {
    Ref<GameObject> target;
    std::string type;
    std::string operation;
    Argument argument;

    /// Calls it now; false (and one log line) when the target or operation is missing.
    bool Call() const;
};

/// An event that designers also wire in templates: the persistent calls run first, in their
/// order, then the listeners added at run time. Copying an object copies only the bindings.
template <class... Args>
class SceneEvent : public Event<Args...> {
public:
    std::vector<PersistentCall> persistentCalls;

    void Invoke(Args... args) {
        auto calls = persistentCalls;
        for (const auto& c : calls) c.Call();
        Event<Args...>::Invoke(args...);
    }
};

namespace detail {
Result<void> ReadPersistentCalls(const nlohmann::json& j, std::vector<PersistentCall>& out,
                                 FieldContext& ctx);
void RemapPersistentCalls(std::vector<PersistentCall>& calls, const RefRemap& remap);
}  // namespace detail

/// Template form: [{"target": "Door", "type": "Activable", "operation": "Open", "argument": 1}]
template <class... Args>
struct FieldTraits<SceneEvent<Args...>> {
    static constexpr bool HasRefs = true;
    static Result<void> Read(const nlohmann::json& j, SceneEvent<Args...>& out, FieldContext& ctx) {
        return detail::ReadPersistentCalls(j, out.persistentCalls, ctx);
    }
    static void Copy(const SceneEvent<Args...>& from, SceneEvent<Args...>& to) {
        to.persistentCalls = from.persistentCalls;
    }
    static void Remap(SceneEvent<Args...>& e, const RefRemap& remap) {
        detail::RemapPersistentCalls(e.persistentCalls, remap);
    }
};

}  // namespace mn
