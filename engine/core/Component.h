#pragma once
// Base of every component. A GameObject owns its components; the world calls
// their hooks in the order of the frame (docs/ARCHITECTURE.md). Hooks run on
// the main thread only. Hold other components by Handle<T> across frames.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"

namespace eng {

namespace detail {
// Bumped whenever a component waiting for its Start may have become able to
// start (enabled, activated, newly awake): the world skips rescanning its
// waiting list while this has not moved.
inline std::uint64_t g_StartChanges = 0;
} // namespace detail

class GameObject;
class Transform;
class Collider;
struct Collision;
class Routine;
class RoutineHandle;

class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *m_GameObject; }
    Transform& GetTransform() const;
    const std::string& GetName() const;
    const std::string& GetTag() const;
    bool CompareTag(std::string_view tag) const;

    // Own enabled flag. Disabling stops update callbacks (not routines) and
    // calls OnDisable; enabling calls OnEnable (and Start before the next update).
    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    virtual const ComponentType& GetType() const = 0;

    // Routines owned by this component. Starting runs the routine up to its
    // first wait inside this call. Fails (error, empty handle) on an inactive object.
    RoutineHandle StartRoutine(Routine routine);
    // Starts a routine this type declared by name; unknown names warn.
    RoutineHandle StartRoutine(std::string_view name);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Hooks (see docs/ARCHITECTURE.md for the order).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    // After Instantiate copied the declared settings from src: copy any other state here.
    virtual void OnCloned(const Component& /*src*/) {}
    // Does this type want Update/LateUpdate/FixedUpdate? Types that never use
    // them may say no to stay out of the per-frame lists.
    virtual bool WantsUpdates() const { return true; }

    bool IsDestroyMarked() const { return m_DestroyMarked; }
    // A setting that a layout reads changed: counted in LayoutEpoch and
    // stamped on the object's laid-out chain (Transform::CountLayoutChange),
    // where the component sits on an object yet.
    void CountLayoutChange();
    // Sets the flag without hooks (cloning and loading, before the object is live).
    void SetEnabledSilently(bool enabled) {
        m_Enabled = enabled;
        ++detail::g_StartChanges;
    }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    GameObject* m_GameObject = nullptr;   // owner; set before Awake, valid for the component's life
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_EnableCalled = false;   // OnEnable ran and OnDisable has not since
    bool m_DestroyMarked = false;
    bool m_Freed = false;          // being freed by the destroy-flush under way
    std::uint64_t m_CreationOrder = 0;
};

} // namespace eng
