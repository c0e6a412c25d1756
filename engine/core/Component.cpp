/*
 * Gives a component its everyday calls by forwarding them: identity and activity questions go to
 * the owning object, routines to the current world's scheduler. Enabling is the one change of
 * state made here, and it tells the layout, the start counter and the world in turn. Apart from
 * the layout count, whatever touches the object needs the owner to be set already.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayoutEpoch.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/Routine.h"

namespace eng {

Component::~Component() = default;

Transform& Component::GetTransform() const { return m_GameObject->GetTransform(); }
const std::string& Component::GetName() const { return m_GameObject->GetName(); }
const std::string& Component::GetTag() const { return m_GameObject->GetTag(); }
bool Component::CompareTag(std::string_view tag) const { return m_GameObject->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
    // Setting the same value again stops here, so the world is notified only on a real change.
    if (m_Enabled == enabled) return;
    m_GameObject->GetTransform().CountLayoutChange();
    m_Enabled = enabled;
    ++detail::g_StartChanges;
    if (World* w = World::CurrentOrNull()) w->OnComponentEnabledChanged(*this);
}

void Component::CountLayoutChange() {
    // Before the component has an owner there is no chain to stamp, so only the global epoch
    // moves.
    if (m_GameObject) GetTransform().CountLayoutChange(true);
    else LayoutEpoch::Bump();
}

bool Component::IsActiveAndEnabled() const { return m_Enabled && m_GameObject->ActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    return World::Current().Routines().Start(this, std::move(routine));
}

RoutineHandle Component::StartRoutine(std::string_view name) {
    const RoutineDesc* d = GetType().FindRoutine(name);
    if (!d) {
        Log::Warn("routine \"", name, "\" is not declared by ", GetType().Name(), " on \"",
                  m_GameObject->GetPath(), "\"");
        return {};
    }
    // make calls the declared member function on this component, and the other overload starts the
    // routine it returns.
    return StartRoutine(d->make(*this));
}

void Component::StopRoutine(const RoutineHandle& handle) { World::Current().Routines().Stop(handle); }

void Component::StopAllRoutines() { World::Current().Routines().StopOwnedBy(GetId()); }

} // namespace eng
