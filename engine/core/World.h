#pragma once
// The world: owns the scenes (and through them every object), the engine
// systems and the routine scheduler, and runs the frame in one fixed order
// (docs/ARCHITECTURE.md). There is one world at a time; World::Current()
// reaches it. Main thread only.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace eng {

class Scene;
class GameObject;
class Component;

// The named phases of World::Frame, in frame order (docs/ARCHITECTURE.md).
enum class FramePhase { Input, SceneOps, Start, Fixed, Update, Routines, LateUpdate, Destroy, Render, EndFrame, Count };
constexpr int FramePhaseCount = int(FramePhase::Count);
// The phase's name in reports, the overlay and profile traces ("late_update").
const char* FramePhaseName(FramePhase phase);

// Timings of the last frame in milliseconds, for reports.
struct FrameStats {
    double frameMs = 0;
    double updateMs = 0;    // fixed-update, update, routines and late update
    double physicsMs = 0;   // the systems' fixed steps
    double renderMs = 0;
    int fixedSteps = 0;
    double phaseMs[FramePhaseCount] = {};   // by FramePhase
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // Runs one frame of the given unscaled length in seconds (capped at 1/3 s).
    void Frame(double unscaledSeconds);

    // Systems are called in the order added; the world owns them.
    template <class T> T& AddSystem(std::unique_ptr<T> s) {
        T& ref = *s;
        m_Systems.push_back(std::move(s));
        m_SystemBySlot.clear();
        return ref;
    }
    // The first system that is a T, or nullptr (and nullptr while the world
    // destroys its systems). A system type's `T::Current()` is this on the
    // current world: the one way to reach a system. Answers are remembered
    // per type, so a look-up on a hot path costs an index.
    template <class T> T* GetSystem() const {
        const std::size_t slot = SystemSlot<T>();
        if (slot < m_SystemBySlot.size() && m_SystemBySlot[slot]) return static_cast<T*>(m_SystemBySlot[slot]);
        for (const auto& s : m_Systems)
            if (T* t = dynamic_cast<T*>(s.get())) {
                if (m_SystemBySlot.size() <= slot) m_SystemBySlot.resize(slot + 1, nullptr);
                m_SystemBySlot[slot] = t;
                return t;
            }
        return nullptr;
    }
    // The system of type T in the current world; nullptr without a world or such a system.
    template <class T> static T* CurrentSystem() {
        World* w = CurrentOrNull();
        return w ? w->GetSystem<T>() : nullptr;
    }

    // Tells every awake, enabled component on an active object that the
    // application was paused or resumed (OnApplicationPause), in scene order.
    void SendApplicationPause(bool paused);

    // Scenes.
    Scene& CreateScene(std::string name);
    Scene* GetActiveScene() const { return m_Active; }
    void SetActiveScene(Scene& scene);
    Scene& PersistentScene() const { return *m_Persistent; }
    // Holds templates' objects: never active, never awake.
    Scene& StorageScene() const { return *m_Storage; }
    Scene* FindScene(std::string_view name) const;
    // Loaded scenes in load order (not the persistent or storage scenes).
    std::vector<Scene*> LoadedScenes() const;
    // Destroys every object of the scene now and removes it (step 2 only).
    void UnloadSceneNow(Scene& scene);
    // Destroys every object of every loaded scene now; survivors stay (step 2 only).
    void ClearLoadedScenesNow();

    RoutineScheduler& Routines() { return m_Routines; }
    // The last complete frame's timings (during a frame, the one before it).
    const FrameStats& LastFrameStats() const { return m_LastStats; }
    std::size_t ObjectCount() const;

    // Frees everything marked for destruction (normally the frame does this).
    void DestroyFlush();

    // Lifecycle plumbing for GameObject and Component.
    void RefreshActive(GameObject& obj);
    void OnComponentAttached(Component& c);
    void OnComponentEnabledChanged(Component& c);
    void MarkDestroy(Object* target);
    void MarkDestroyDelayed(Object* target, float delaySeconds);
    void StartFlush();
    // Puts a detached object tree (built by a loader or CloneDetached) at the
    // end of the scene's roots, or under parent, and wakes it.
    GameObject& AttachDetached(std::unique_ptr<GameObject> root, Scene* scene, GameObject* parent = nullptr);

private:
    void SetActiveTree(GameObject& obj, bool parentActive);
    void AwakeComponent(Component& c);
    void DisableComponent(Component& c);
    void FreeComponentState(Component& c);
    void SweepFreedComponents();
    void DestroyTreeCallbacks(GameObject& obj);
    void DetachAndFree(const std::vector<GameObject*>& objects);
    void FreeComponentCallbacks(Component& c);
    void FreeComponent(Component& c);
    // Calls one update hook (an UpdateHook bit) on the components whose type has it.
    void RunPhase(unsigned hook);
    void ProcessDelayedDestroys();

    // A small number per system type, in the order types are first looked up.
    static std::size_t NextSystemSlot();
    template <class T> static std::size_t SystemSlot() {
        static const std::size_t slot = NextSystemSlot();
        return slot;
    }

    std::vector<std::unique_ptr<EngineSystem>> m_Systems;
    mutable std::vector<EngineSystem*> m_SystemBySlot;   // GetSystem's answers by SystemSlot; cleared when systems change
    std::vector<std::unique_ptr<Scene>> m_Scenes;   // loaded scenes in order
    std::unique_ptr<Scene> m_PersistentOwner;
    std::unique_ptr<Scene> m_StorageOwner;
    Scene* m_Persistent = nullptr;
    Scene* m_Storage = nullptr;
    Scene* m_Active = nullptr;
    int m_NextSceneId = 1;

    RoutineScheduler m_Routines;
    // Awake components that take updates, by update order (lowest first),
    // one list per hook their type overrides (FixedUpdate, Update,
    // LateUpdate), each in creation order; nullptr: freed. The lists stay
    // where they are while an order is added during a phase.
    struct BehaviourList {
        int order = 0;
        std::vector<Component*> items[3];
    };
    std::vector<std::unique_ptr<BehaviourList>> m_Behaviours;
    std::size_t m_BehaviourCount = 0;         // entries over all lists, freed ones included
    BehaviourList& BehavioursOfOrder(int order);
    std::vector<Component*> m_PendingStart;   // awake, not yet started
    bool m_StartQuiet = false;                // none of them could start at detail::g_StartChanges ==
    std::uint64_t m_StartQuietAt = 0;         // m_StartQuietAt
    std::vector<ObjectId> m_DestroyQueue;     // marked this frame; ids, since a hook may free a marked object first
    std::vector<ObjectId> m_FreedIds;         // components freed by the flush under way
    struct DelayedDestroy {
        ObjectId target;
        double due;
    };
    std::vector<DelayedDestroy> m_Delayed;
    std::uint64_t m_NextCreationOrder = 1;
    std::size_t m_FreedBehaviours = 0;
    FrameStats m_Stats;       // the frame being run
    FrameStats m_LastStats;   // the last complete one
    World* m_Previous = nullptr;
};

} // namespace eng
