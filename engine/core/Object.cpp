/*
 * Gives each Object a table slot when it is constructed and takes it back when it is destroyed,
 * reusing the last freed slot first. Both steps advance the slot's generation, so ids of earlier
 * occupants stop matching in Lookup.
 */
#include "engine/core/Object.h"

namespace eng {
namespace {
struct Table {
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
    if (s_ObjectSlots.empty()) s_ObjectSlots.push_back({});   // slot 0
    std::uint32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = std::uint32_t(s_ObjectSlots.size());
        s_ObjectSlots.push_back({});
    }
    detail::ObjectSlot& s = s_ObjectSlots[slot];
    s.obj = this;
    // Lookup treats generation 0 as null, so a counter that wraps goes to 1.
    if (++s.gen == 0) s.gen = 1;
    m_Id = {slot, s.gen};
    ++t.live;
}

Object::~Object() {
    Table& t = T();
    detail::ObjectSlot& s = s_ObjectSlots[m_Id.slot];
    s.obj = nullptr;
    if (++s.gen == 0) s.gen = 1;
    t.free.push_back(m_Id.slot);
    --t.live;
}

std::size_t Object::LiveCount() { return T().live; }

} // namespace eng
