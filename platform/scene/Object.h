#pragma once
#include <cstdint>
#include <vector>

namespace mn {

/// Identity of a scene object or component: slot index and generation. All zero is null.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool IsNull() const { return index == 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

/// Base of everything a `Ref` can name. Registers itself in the process-wide slot table on
/// construction and frees its slot (bumping the generation) on destruction.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return _id; }

    /// The object whose slot `id` names, or null when the slot has moved on.
    static Object* Find(ObjectId id);

private:
    ObjectId _id;
};

}  // namespace mn
