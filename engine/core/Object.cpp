/*
 * Keeps the table that turns an ObjectId back into a pointer. Construction takes a freed or new
 * slot, destruction empties it and queues it for reuse, and Lookup accepts an id only while its
 * generation matches.
 */
#include "engine/core/Object.h"

namespace eng {
namespace {
struct Slot {
    Object* obj = nullptr;
    std::uint32_t gen = 0;
};
struct Table {
    std::vector<Slot> slots{Slot{}};   // slot 0 is never used, so {0, 0} is null
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};
Table& T() {
    static Table t;
    return t;
}
} // namespace

Object::Object() {
    Table& t = T();
    std::uint32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = std::uint32_t(t.slots.size());
        t.slots.push_back({});
    }
    Slot& s = t.slots[slot];
    s.obj = this;
    // Zero marks a null id, so a wrapped counter skips it. In slot 1 the first object gets 1, its
    // end makes that 2, and the next object gets 3.
    if (++s.gen == 0) s.gen = 1;
    m_Id = {slot, s.gen};
    ++t.live;
}

Object::~Object() {
    Table& t = T();
    Slot& s = t.slots[m_Id.slot];
    s.obj = nullptr;
    if (++s.gen == 0) s.gen = 1;
    t.free.push_back(m_Id.slot);
    --t.live;
}

Object* Object::Lookup(ObjectId id) {
    if (id.gen == 0) return nullptr;
    Table& t = T();
    if (id.slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.slot];
    return s.gen == id.gen ? s.obj : nullptr;
}

std::size_t Object::LiveCount() { return T().live; }

} // namespace eng
