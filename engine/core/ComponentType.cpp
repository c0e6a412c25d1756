/*
 * Holds the process-wide list of registered component types and searches it by name. Lookups of
 * settings, messages and routines climb from a type through its bases, which is how inheritance
 * works without copying descriptions. The list stores bare pointers, so a registered type must
 * outlive its entry.
 */
#include "engine/core/ComponentType.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace eng {
namespace {
std::vector<const ComponentType*>& Registry() {
    // Built on first call, so registration during static initialisation works in whatever order
    // the files are initialised.
    static std::vector<const ComponentType*> r;
    return r;
}
} // namespace

std::unique_ptr<Component> ComponentType::Create() const { return m_Factory(); }

const SettingDesc* ComponentType::FindSetting(std::string_view name) const {
    // The most derived type is searched first, so its setting hides a base's of the same name.
    for (const ComponentType* t = this; t; t = t->m_Base)
        for (const SettingDesc& s : t->m_Settings)
            if (s.name == name) return &s;
    return nullptr;
}

const MessageDesc* ComponentType::FindMessage(std::string_view name) const {
    for (const ComponentType* t = this; t; t = t->m_Base)
        for (const MessageDesc& m : t->m_Messages)
            if (m.name == name) return &m;
    return nullptr;
}

const RoutineDesc* ComponentType::FindRoutine(std::string_view name) const {
    for (const ComponentType* t = this; t; t = t->m_Base)
        for (const RoutineDesc& r : t->m_Routines)
            if (r.name == name) return &r;
    return nullptr;
}

const ComponentType* ComponentType::Find(std::string_view name) {
    for (const ComponentType* t : Registry())
        if (t->m_Name == name) return t;
    return nullptr;
}

void ComponentType::Register(const ComponentType& type) {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), &type) != r.end()) return;
    // The first type to claim a name keeps it; a second is logged and left out.
    if (const ComponentType* other = Find(type.m_Name)) {
        if (other != &type) Log::Error("two component types are named ", type.m_Name);
        return;
    }
    r.push_back(&type);
}

void ComponentType::Unregister(const ComponentType& type) { std::erase(Registry(), &type); }

// Returns a copy, so callers may register or unregister types while looping over it.
std::vector<const ComponentType*> ComponentType::All() { return Registry(); }

} // namespace eng
