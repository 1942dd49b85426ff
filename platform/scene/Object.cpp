#include "platform/scene/Object.h"

namespace mn {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Slot 0 stays empty so that an all-zero id is null.
struct SlotTable {
    std::vector<Slot> slots{Slot{}};
    std::vector<uint32_t> free;
};

// Never destroyed: objects kept in other statics (loaded templates) may outlive it at exit.
SlotTable& Table() {
    static SlotTable* table = new SlotTable;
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
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = this;
    _id = {index, t.slots[index].generation};
}

Object::~Object() {
    SlotTable& t = Table();
    Slot& s = t.slots[_id.index];
    s.object = nullptr;
    // A new generation: every handle to this slot now reads empty.
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    t.free.push_back(_id.index);
}

Object* Object::Find(ObjectId id) {
    SlotTable& t = Table();
    // Null handle.
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    // The slot was freed and perhaps reused since the handle was taken.
    if (s.generation != id.generation) return nullptr;
    return s.object;
}

}  // namespace mn
