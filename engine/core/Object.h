#pragma once
// Base of everything game code may hold across frames (scene objects and
// components). Each live Object has a slot in a process-wide table with a
// generation that changes when it is freed, which is what makes Handle<T>
// read as empty afterwards. Main thread only.
#include <cstdint>
#include <vector>

namespace eng {

struct ObjectId {
    std::uint32_t slot = 0;
    std::uint32_t gen = 0;   // 0: never a live object
    bool operator==(const ObjectId&) const = default;
    bool IsNull() const { return gen == 0; }
};

class Object;
namespace detail {
struct ObjectSlot {
    Object* obj = nullptr;
    std::uint32_t gen = 0;
};
} // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId GetId() const { return m_Id; }
    // Looks up a live object; nullptr once it has been freed. Inline: every
    // handle's Get() comes here, thousands of times a frame.
    static Object* Lookup(ObjectId id) {
        if (id.gen == 0 || id.slot >= s_ObjectSlots.size()) return nullptr;
        const detail::ObjectSlot& s = s_ObjectSlots[id.slot];
        return s.gen == id.gen ? s.obj : nullptr;
    }
    // Number of live objects (for reports).
    static std::size_t LiveCount();

private:
    // Slot 0 is never used, so {0, 0} is null (made with the first object).
    static inline std::vector<detail::ObjectSlot> s_ObjectSlots;
    ObjectId m_Id;
};

} // namespace eng
