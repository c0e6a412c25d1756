#pragma once
// ComponentCast<T>(c): what dynamic_cast<T*>(c) gives, remembered per dynamic
// type. A dynamic_cast that fails or crosses to another base walks the class
// hierarchy comparing type_info (by name, as GCC's runtime does between
// libraries), which is most of the cost of looking components up. For one
// most-derived class the answer is always the same: no T, or T at a fixed
// offset from the Component. Each thread keeps the answers for the classes it
// asked about in a small direct-mapped table (a clash just asks again).
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/core/Component.h"

namespace eng {

template <class T> T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    struct Answer {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool isT = false;
    };
    static thread_local Answer answers[128];
    const std::type_info* type = &typeid(*c);
    const auto key = reinterpret_cast<std::uintptr_t>(type);
    Answer& a = answers[((key >> 3) ^ (key >> 10)) & 127];
    if (a.type != type) {
        T* t = dynamic_cast<T*>(c);
        a.type = type;
        a.isT = t != nullptr;
        a.offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0;
        return t;
    }
    return a.isT ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + a.offset) : nullptr;
}

} // namespace eng
