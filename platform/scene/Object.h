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

class Object;

namespace detail {
/// One slot of the table every object is registered in: the object and the generation that
/// names it. Slot 0 stays empty, so that an all-zero id is null.
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
/// The slots as they are now (they move when the table grows); read by Object::Find.
extern const ObjectSlot* gObjectSlots;
extern uint32_t gObjectSlotCount;
}  // namespace detail

/// Base of everything a `Ref` can name. Registers itself in the process-wide slot table on
/// construction and frees its slot (bumping the generation) on destruction.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return _id; }

    /// The object whose slot `id` names, or null when the slot has moved on (freed, perhaps
    /// reused since the handle was taken). Asked for every handle read, so inline.
    static Object* Find(ObjectId id) {
        if (id.index == 0 || id.index >= detail::gObjectSlotCount) return nullptr;
        const detail::ObjectSlot& s = detail::gObjectSlots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

private:
    ObjectId _id;
};

}  // namespace mn
