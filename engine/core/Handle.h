#pragma once
// Handle<T>: a non-owning, generation-checked reference to an Object. It reads
// as empty (nullptr) once the target is freed, so it is safe to keep across
// frames. Copyable value; main thread only.
#include <type_traits>

#include "engine/core/Object.h"

namespace eng {

template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) {
        if (p) m_Id = static_cast<const Object*>(p)->GetId();
    }
    // Converting from a handle of a derived type.
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Handle(const Handle<U>& o) : m_Id(o.GetId()) {}

    // The target, or nullptr once it has been freed.
    T* Get() const { return static_cast<T*>(Object::Lookup(m_Id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsValid() const { return Get() != nullptr; }
    void Reset() { m_Id = {}; }

    ObjectId GetId() const { return m_Id; }
    static Handle FromId(ObjectId id) {
        Handle h;
        h.m_Id = id;
        return h;
    }
    bool operator==(const Handle& o) const { return m_Id == o.m_Id; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    ObjectId m_Id;
};

} // namespace eng
