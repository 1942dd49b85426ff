#include "platform/scene/Object.h"

namespace mn {
namespace detail {
const ObjectSlot* gObjectSlots = nullptr;
uint32_t gObjectSlotCount = 0;
}  // namespace detail

namespace {

using detail::ObjectSlot;

struct SlotTable {
    std::vector<ObjectSlot> slots{ObjectSlot{}};
    std::vector<uint32_t> free;
};

// Never destroyed: objects kept in other statics (loaded templates) may outlive it at exit.
SlotTable& Table() {
    static SlotTable* table = [] {
        auto* t = new SlotTable;
        detail::gObjectSlots = t->slots.data();
        detail::gObjectSlotCount = static_cast<uint32_t>(t->slots.size());
        return t;
    }();
    return *table;
}

}  // namespace

Object::Object() {
    SlotTable& t = Table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(ObjectSlot{});
        detail::gObjectSlots = t.slots.data();
        detail::gObjectSlotCount = static_cast<uint32_t>(t.slots.size());
    }
    t.slots[index].object = this;
    _id = {index, t.slots[index].generation};
}

Object::~Object() {
    SlotTable& t = Table();
    ObjectSlot& s = t.slots[_id.index];
    s.object = nullptr;
    // A new generation: every handle to this slot now reads empty.
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    t.free.push_back(_id.index);
}

}  // namespace mn
