#pragma once
#include <type_traits>

#include "platform/scene/Object.h"

namespace mn {

/// A handle to a scene object or component that survives its target: it reads as empty from
/// the end of the frame in which the target's destruction was requested (or at once after an
/// immediate destruction). Never keep raw pointers to scene objects across frames; keep these.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* target) {
        if (target) _id = static_cast<const Object*>(target)->Id();
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : _id(other.Id()) {}

    /// The target, or null when it is gone.
    T* Get() const {
        if (_id.IsNull()) return nullptr;
        return static_cast<T*>(Object::Find(_id));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// The "alive" test: the handle names an object that still exists.
    bool Alive() const { return Get() != nullptr; }

    ObjectId Id() const { return _id; }
    void Reset() { _id = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a._id == b._id; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    ObjectId _id;
};

/// Alive test for handles and raw pointers alike.
template <class T>
bool Alive(const Ref<T>& r) {
    return r.Alive();
}

}  // namespace mn
