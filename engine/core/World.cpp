/*
 * Owns the scenes and engine systems, runs the life cycle of components and advances the game one
 * frame at a time. Attaching or activating an object awakens its components, which queues them for
 * StartFlush and enters them in per-order lists that RunPhase walks. Destruction is deferred:
 * MarkDestroy queues ids, and DestroyFlush runs the hooks, clears remaining references and then
 * frees memory. Hooks can change nearly anything here, so flags are set before a hook is called
 * and objects are looked up again through handles afterwards. Frame fixes the order of all phases
 * and drives the shared clock in Time.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <bit>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/GrowthEpoch.h"
#include "engine/core/Log.h"
#include "engine/core/Profile.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace eng {
namespace {
// Worlds nest like a stack: the constructor saves the world found here and the destructor puts it
// back, so worlds must be destroyed in the reverse order of their creation.
World*& CurrentWorld() {
    static World* w = nullptr;
    return w;
}

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Seconds of unscaled time one frame may advance at most.
constexpr double MaxFrameTime = 1.0 / 3.0;
// Game seconds per fixed step. With frame time capped at 1/3 s and time scale 1, one frame runs at
// most 17 steps.
constexpr double FixedStep = 0.02;
} // namespace

Time::State& Time::S() {
    static State s;
    return s;
}
// During a fixed step the ordinary getters switch to the step's own values, so the same code works
// in Update and FixedUpdate. With now at 0.05, the two steps due see Now() as 0.02 and 0.04.
// UnscaledNow does not switch.
float Time::DeltaTime() { return S().inFixed ? FixedDeltaTime() : S().delta; }
float Time::UnscaledDeltaTime() { return S().inFixed ? FixedDeltaTime() : S().unscaledDelta; }
double Time::Now() { return S().inFixed ? S().fixedTime : S().now; }
double Time::UnscaledNow() { return S().unscaledNow; }
double Time::FixedTime() { return S().fixedTime; }
float Time::GetTimeScale() { return S().timeScale; }
// Negative scales become 0, so game time can stand still but not run backwards.
void Time::SetTimeScale(float scale) { S().timeScale = scale < 0 ? 0 : scale; }
std::int64_t Time::FrameCount() { return S().frameCount; }
bool Time::InFixedStep() { return S().inFixed; }
int Time::GetTargetFrameRate() { return S().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }

// The names follow the enum's order. Raising FramePhaseCount without adding a name would leave a
// null entry; values outside the range give "?".
const char* FramePhaseName(FramePhase phase) {
    static const char* const Names[FramePhaseCount] = {"input",    "scene_ops", "start",   "fixed",  "update",
                                                       "routines", "late_update", "destroy", "render", "end_frame"};
    const int i = int(phase);
    return i >= 0 && i < FramePhaseCount ? Names[i] : "?";
}

World::World() {
    m_Previous = CurrentWorld();
    CurrentWorld() = this;
    // The time state is shared by all worlds, so a new world restarts the clock and the frame
    // count.
    Time::S() = Time::State{};
    // The persistent and storage scenes are kept out of m_Scenes, so FindScene and LoadedScenes do
    // not return them and clearing the loaded scenes leaves them alone.
    m_PersistentOwner = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    m_PersistentOwner->m_Persistent = true;
    m_Persistent = m_PersistentOwner.get();
    m_StorageOwner = std::make_unique<Scene>("Storage", -2);
    m_StorageOwner->m_Storage = true;
    // SetActiveTree wants a loaded scene, so objects kept in storage stay inactive and do not
    // awaken.
    m_StorageOwner->m_Loaded = false;
    m_Storage = m_StorageOwner.get();
    m_Active = &CreateScene("Untitled");
}

World::~World() {
    // Objects go first, while the scheduler and systems still exist, with the
    // same OnDisable and OnDestroy hooks as any destruction, so that systems'
    // registries are emptied the ordinary way.
    for (auto& s : m_Scenes)
        for (auto& r : s->m_Roots) MarkDestroy(r.get());
    for (auto& r : m_PersistentOwner->m_Roots) MarkDestroy(r.get());
    for (auto& r : m_StorageOwner->m_Roots) MarkDestroy(r.get());
    DestroyFlush();
    m_Routines.StopAll();
    // Objects created by the last hooks, or still queued when DestroyFlush reached its limit of
    // rounds, are freed here without the flush's hooks.
    for (auto& s : m_Scenes) s->m_Roots.clear();
    m_PersistentOwner->m_Roots.clear();
    m_StorageOwner->m_Roots.clear();
    m_Scenes.clear();
    // Systems go last, out of the list first: while they are destroyed no
    // look-up finds one of them half gone.
    std::vector<std::unique_ptr<EngineSystem>> systems = std::move(m_Systems);
    m_Systems.clear();
    m_SystemBySlot.clear();
    while (!systems.empty()) systems.erase(systems.begin());
    CurrentWorld() = m_Previous;
}

// The counter is shared by all worlds and does not go back, so no number is handed out twice.
std::size_t World::NextSystemSlot() {
    static std::size_t next = 0;
    return next++;
}

World& World::Current() {
    ENG_ASSERT(CurrentWorld(), "no world: create an eng::World first");
    return *CurrentWorld();
}
World* World::CurrentOrNull() { return CurrentWorld(); }

// Scenes are allocated one by one, so the returned reference stays valid while m_Scenes grows. The
// new scene is not made active.
Scene& World::CreateScene(std::string name) {
    m_Scenes.push_back(std::make_unique<Scene>(std::move(name), m_NextSceneId++));
    return *m_Scenes.back();
}

void World::SetActiveScene(Scene& scene) {
    if (scene.m_Persistent || scene.m_Storage) {
        Log::Warn("scene \"", scene.GetName(), "\" cannot be the active scene");
        return;
    }
    m_Active = &scene;
}

// Names need not be unique: the earliest created match wins.
Scene* World::FindScene(std::string_view name) const {
    for (const auto& s : m_Scenes)
        if (s->GetName() == name) return s.get();
    return nullptr;
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : m_Scenes) out.push_back(s.get());
    return out;
}

void World::SendApplicationPause(bool paused) {
    // Handles first: a hook may destroy or create anything.
    std::vector<Handle<Component>> targets;
    std::vector<Scene*> scenes = LoadedScenes();
    // LoadedScenes leaves the persistent scene out, yet its objects must hear of a pause too.
    scenes.push_back(m_Persistent);
    for (Scene* s : scenes)
        for (GameObject* root : s->GetRootGameObjects())
            for (Component* c : root->GetComponentsInChildren<Component>())
                targets.push_back(Handle<Component>(c));
    // Each target is checked again just before its call, since an earlier hook may have destroyed,
    // disabled or marked it.
    for (const Handle<Component>& h : targets)
        if (Component* c = h.Get())
            if (c->m_Awoken && c->IsActiveAndEnabled() && !c->IsDestroyMarked()) c->OnApplicationPause(paused);
}

std::size_t World::ObjectCount() const {
    std::size_t n = 0;
    // A lambda cannot name itself, so it receives itself as the first argument in order to
    // recurse. Inactive objects are counted, stored ones are not.
    auto count = [&](auto&& self, const GameObject& g) -> void {
        ++n;
        for (const auto& c : g.Children()) self(self, *c);
    };
    for (const auto& s : m_Scenes)
        for (const auto& r : s->m_Roots) count(count, *r);
    for (const auto& r : m_Persistent->m_Roots) count(count, *r);
    return n;
}

// ---- Activation -------------------------------------------------------------

void World::RefreshActive(GameObject& obj) {
    // For a root object the scene stands in for the parent: it counts as active when loaded.
    bool parentActive = obj.m_Parent ? obj.m_Parent->m_ActiveInHierarchy : (obj.m_Scene && obj.m_Scene->m_Loaded);
    SetActiveTree(obj, parentActive);
}

// Brings m_ActiveInHierarchy up to date for obj and everything under it, calling hooks where the
// state changes. Children are visited even if obj itself did not change, because a newly attached
// subtree may disagree with its parent.
void World::SetActiveTree(GameObject& obj, bool parentActive) {
    const bool active = parentActive && obj.m_ActiveSelf && obj.m_Scene && obj.m_Scene->m_Loaded;
    if (active != obj.m_ActiveInHierarchy) {
        obj.m_ActiveInHierarchy = active;
        ++detail::g_StartChanges;
        // Snapshot: hooks may add or remove components.
        std::vector<Handle<Component>> comps;
        comps.reserve(obj.m_Components.size());
        for (auto& c : obj.m_Components) comps.emplace_back(c.get());
        for (auto& h : comps) {
            Component* c = h.Get();
            if (!c || c->m_DestroyMarked) continue;
            if (active) {
                if (!obj.m_ActiveInHierarchy) break;   // a hook deactivated it again
                // Awake runs once in a component's life; later activations take the branch below
                // and call only OnEnable.
                if (!c->m_Awoken) AwakeComponent(*c);
                else if (c->m_Enabled && !c->m_EnableCalled) {
                    c->m_EnableCalled = true;
                    c->OnEnable();
                }
            } else {
                // OnDisable comes first, then the component's routines are stopped; they are not
                // resumed by a later activation.
                DisableComponent(*c);
                m_Routines.StopOwnedBy(c->GetId());
            }
        }
    }
    std::vector<Handle<GameObject>> kids;
    kids.reserve(obj.m_Children.size());
    for (auto& ch : obj.m_Children) kids.emplace_back(ch.get());
    // The flag is read again for each child rather than taken from the local value, because a hook
    // may have switched obj in the meantime.
    for (auto& h : kids)
        if (GameObject* ch = h.Get()) SetActiveTree(*ch, obj.m_ActiveInHierarchy);
}

void World::AwakeComponent(Component& c) {
    // Set before Awake is called, so that a nested activation from inside the hook does not awaken
    // the component again.
    c.m_Awoken = true;
    if (c.WantsUpdates()) {
        const ComponentType& type = c.GetType();
        // Bit i of the mask selects items[i]. A mask of 5 puts the component in the FixedUpdate
        // and LateUpdate lists and adds 2 to m_BehaviourCount, which counts entries, not
        // components.
        if (const unsigned hooks = type.UpdateHooks()) {
            BehaviourList& list = BehavioursOfOrder(type.UpdateOrder());
            for (int i = 0; i < 3; ++i)
                if (hooks & (1u << i)) {
                    list.items[i].push_back(&c);
                    ++m_BehaviourCount;
                }
        }
    }
    m_PendingStart.push_back(&c);
    ++detail::g_StartChanges;
    // Awake may lead to the component being freed, so the handle is tested before c is touched
    // again.
    Handle<Component> h(&c);
    c.Awake();
    if (!h || c.m_DestroyMarked) return;
    // Awake may also have disabled the component or deactivated its object, and a nested
    // activation may already have called OnEnable.
    if (c.m_Enabled && !c.m_EnableCalled && c.m_GameObject->m_ActiveInHierarchy) {
        c.m_EnableCalled = true;
        c.OnEnable();
    }
}

// m_EnableCalled pairs the hooks: OnDisable runs only after an OnEnable, and clearing the flag
// first keeps a nested call from running it twice.
void World::DisableComponent(Component& c) {
    if (c.m_EnableCalled) {
        c.m_EnableCalled = false;
        c.OnDisable();
    }
}

// On an inactive object the component just waits; SetActiveTree awakens it when the object becomes
// active.
void World::OnComponentAttached(Component& c) {
    c.m_CreationOrder = m_NextCreationOrder++;
    if (c.m_GameObject->m_ActiveInHierarchy) AwakeComponent(c);
}

void World::OnComponentEnabledChanged(Component& c) {
    // Nothing is lost by returning here: AwakeComponent and SetActiveTree read m_Enabled
    // themselves when the object becomes active.
    if (!c.m_Awoken || !c.m_GameObject->m_ActiveInHierarchy || c.m_DestroyMarked) return;
    if (c.m_Enabled && !c.m_EnableCalled) {
        c.m_EnableCalled = true;
        c.OnEnable();
    } else if (!c.m_Enabled) {
        DisableComponent(c);
    }
}

// Takes ownership of a tree built outside any scene and makes it live. A parent decides the scene,
// even if another is passed; without a parent it is the given scene, else the active one. With
// neither given, m_Active must be set.
GameObject& World::AttachDetached(std::unique_ptr<GameObject> root, Scene* scene, GameObject* parent) {
    GameObject& g = *root;
    Scene* target = parent ? parent->m_Scene : (scene ? scene : m_Active);
    g.SetSceneRecursive(target);
    g.m_Parent = parent;
    if (parent) parent->m_Children.push_back(std::move(root));
    else target->m_Roots.push_back(std::move(root));
    g.m_Transform.MarkDirty();
    g.m_Transform.DirtyBelowFully();   // a subtree built apart may hold clean transforms under dirty ones
    if (g.m_Transform.m_SizedBelow) GrowthEpoch::Bump();   // renderers that registered before, now elsewhere
    g.m_Transform.TellAncestors();
    g.m_Transform.CountLayoutChange();
    // Last, because this runs Awake and OnEnable, which must find the scene, parent and placement
    // already in order.
    RefreshActive(g);
    return g;
}

// ---- Start and update phases ------------------------------------------------

void World::StartFlush() {
    if (m_PendingStart.empty()) return;
    // Nothing waiting could start at the last flush, and nothing has changed since.
    if (m_StartQuiet && m_StartQuietAt == detail::g_StartChanges) return;
    m_StartQuiet = false;
    std::vector<Component*> batch;
    // Start hooks may awaken components, which append to m_PendingStart; walking a separate vector
    // keeps this loop valid.
    batch.swap(m_PendingStart);
    std::vector<Component*> keep;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        if (!c) continue;
        if (c->m_Started) continue;
        // Not eligible yet: it goes back in the queue, ahead of anything awoken during this pass.
        if (!c->m_Enabled || !c->m_GameObject->m_ActiveInHierarchy || c->m_DestroyMarked) {
            keep.push_back(c);
            continue;
        }
        c->m_Started = true;
        c->Start();
    }
    // Components awoken during these Start calls were appended to m_PendingStart.
    keep.insert(keep.end(), m_PendingStart.begin(), m_PendingStart.end());
    m_PendingStart.swap(keep);
    // Anything newly awake and eligible starts in this same flush, in creation order.
    bool more = false;
    for (Component* c : m_PendingStart)
        if (c && !c->m_Started && c->m_Enabled && c->m_GameObject->m_ActiveInHierarchy && !c->m_DestroyMarked) {
            more = true;
            break;
        }
    // Only an eligible component causes another pass; waiting ones alone would recurse for ever.
    // If A's Start awakens C while B is disabled, the queue becomes B, C; the second pass starts
    // C, and the third is not needed.
    if (more) StartFlush();
    else {
        // Remembers that a full look found nothing to start. Code that makes a waiting component
        // eligible has to raise g_StartChanges, or the next flush returns before looking.
        m_StartQuiet = true;
        m_StartQuietAt = detail::g_StartChanges;
    }
}

// Keeps the lists sorted by order, with one list per value. With orders -10, 0 and 100, asking for
// 50 stops at 100 and inserts a new list before it. Each list has its own allocation, so
// references to it survive the insertion.
World::BehaviourList& World::BehavioursOfOrder(int order) {
    auto at = std::find_if(m_Behaviours.begin(), m_Behaviours.end(), [order](const auto& l) { return l->order >= order; });
    if (at == m_Behaviours.end() || (*at)->order != order) {
        auto list = std::make_unique<BehaviourList>();
        list->order = order;
        at = m_Behaviours.insert(at, std::move(list));
    }
    return **at;
}

void World::RunPhase(unsigned hookBit) {
    // The lists are by bit position: FixedUpdate, Update, LateUpdate.
    static void (Component::*const Hooks[3])() = {&Component::FixedUpdate, &Component::Update, &Component::LateUpdate};
    // Turns the hook's bit into its list index: bit value 4 gives 2, LateUpdate. Exactly one of
    // the three bits must be set.
    const int which = std::countr_zero(hookBit);
    void (Component::*const hook)() = Hooks[which];
    // By order value, not by position: a hook may add an order (its type's
    // first component), which moves the later lists along.
    for (std::size_t li = 0; li < m_Behaviours.size(); ++li) {
        const std::vector<Component*>& items = m_Behaviours[li]->items[which];
        // If a hook at order 0 in position 0 adds order -5, this list moves to position 1. The
        // search after the inner loop finds it there, so order 0 is not run a second time; the new
        // order waits for the next phase.
        const int order = m_Behaviours[li]->order;
        // The count is fixed at the start, so the list may grow during the phase but must not
        // shrink. DestroyFlush compacts these lists and therefore belongs between phases.
        const std::size_t n = items.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = items[i];   // index loop: appends during the phase are not visited
            if (!c || !c->m_Started || !c->m_Enabled || c->m_DestroyMarked) continue;
            if (!c->m_GameObject->m_ActiveInHierarchy) continue;
            (c->*hook)();
        }
        while (li < m_Behaviours.size() && m_Behaviours[li]->order != order) ++li;
    }
}

// ---- Destruction ------------------------------------------------------------

void World::MarkDestroy(Object* target) {
    if (!target) return;
    if (auto* g = dynamic_cast<GameObject*>(target)) {
        // Marking twice has no effect, so the id enters the queue once.
        if (g->m_DestroyMarked) return;
        g->m_DestroyMarked = true;
        g->m_Transform.CountLayoutChange();
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (c->m_DestroyMarked) return;
        c->m_DestroyMarked = true;
        c->m_GameObject->m_Transform.CountLayoutChange();
    } else {
        return;
    }
    m_DestroyQueue.push_back(target->GetId());
}

void World::MarkDestroyDelayed(Object* target, float delaySeconds) {
    if (!target) return;
    if (delaySeconds <= 0) {
        MarkDestroy(target);
        return;
    }
    // The due time is in scaled game time: 2 seconds at time scale 0.5 take 4 real ones, and at
    // scale 0 the wait stands still.
    m_Delayed.push_back({target->GetId(), Time::Now() + double(delaySeconds)});
}

void World::ProcessDelayedDestroys() {
    if (m_Delayed.empty()) return;
    const double now = Time::Now();
    std::vector<DelayedDestroy> due;
    std::erase_if(m_Delayed, [&](const DelayedDestroy& d) {
        if (d.due <= now) {
            due.push_back(d);
            return true;
        }
        return false;
    });
    // A target destroyed in the meantime is no longer found, and MarkDestroy ignores null.
    for (auto& d : due) MarkDestroy(Object::Lookup(d.target));
}

// Marks a component as leaving: its routines, and its places in the
// per-frame lists, are cleared by SweepFreedComponents, in one pass for the
// whole flush, after every hook and before its memory goes.
void World::FreeComponentState(Component& c) {
    c.m_Freed = true;
    m_FreedIds.push_back(c.GetId());
}

void World::SweepFreedComponents() {
    m_Routines.StopOwnedByAny(m_FreedIds);
    m_FreedIds.clear();
    for (auto& list : m_Behaviours)
        for (auto& items : list->items)
            for (Component*& p : items)
                if (p && p->m_Freed) {
                    // Entries are blanked rather than erased, which keeps the sweep cheap;
                    // RunPhase skips nulls until DestroyFlush compacts the lists.
                    p = nullptr;
                    ++m_FreedBehaviours;
                }
    for (Component*& p : m_PendingStart)
        if (p && p->m_Freed) p = nullptr;
}

// Runs the final hooks from the top down, a parent's components before its children's. Components
// that never awoke get no OnDestroy. Nothing is freed here, so the whole tree is still there for
// the hooks.
void World::DestroyTreeCallbacks(GameObject& obj) {
    for (auto& c : obj.m_Components) {
        if (obj.m_ActiveInHierarchy) DisableComponent(*c);
        if (c->m_Awoken) c->OnDestroy();
        FreeComponentState(*c);
    }
    for (auto& ch : obj.m_Children) DestroyTreeCallbacks(*ch);
}

void World::FreeComponentCallbacks(Component& c) {
    GameObject& g = *c.m_GameObject;
    if (g.m_ActiveInHierarchy) DisableComponent(c);
    if (c.m_Awoken) c.OnDestroy();
    FreeComponentState(c);
}

void World::FreeComponent(Component& c) {
    GameObject& g = *c.m_GameObject;
    auto it = std::find_if(g.m_Components.begin(), g.m_Components.end(), [&](auto& p) { return p.get() == &c; });
    if (it != g.m_Components.end()) {
        // Ownership is moved out first, so the component's destructor runs after it has left the
        // object's list.
        std::unique_ptr<Component> owned = std::move(*it);
        g.m_Components.erase(it);
    }
}

// Takes the objects out of their owner lists, one pass per list however many
// leave it, then frees them in the order given.
void World::DetachAndFree(const std::vector<GameObject*>& objects) {
    std::unordered_set<const GameObject*> leaving(objects.begin(), objects.end());
    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> owned;
    owned.reserve(objects.size());
    std::unordered_set<std::vector<std::unique_ptr<GameObject>>*> lists;
    for (GameObject* g : objects)
        if (auto* list = g->OwnerList()) lists.insert(list);
    for (auto* list : lists)
        std::erase_if(*list, [&](std::unique_ptr<GameObject>& p) {
            if (!leaving.count(p.get())) return false;
            // Taken before the move, which leaves p null.
            const GameObject* key = p.get();
            owned.emplace(key, std::move(p));
            return true;
        });
    // The map has no useful order, so the input vector gives the order of freeing. By now the
    // owner lists are complete again, and destructors do not run in the middle of an erase.
    for (GameObject* g : objects) {
        auto it = owned.find(g);
        if (it != owned.end()) it->second.reset();
    }
}

void World::DestroyFlush() {
    // A hook may mark more objects, which form the next round. The limit stops hooks that keep
    // making work for each other; what is left stays queued for the next flush.
    for (int round = 0; round < 16 && !m_DestroyQueue.empty(); ++round) {
        std::vector<ObjectId> queue;
        queue.swap(m_DestroyQueue);
        // Hooks run for everything first, then memory is freed, so OnDestroy
        // may still look at other objects dying in the same flush.
        std::vector<Handle<GameObject>> objects;
        std::vector<Handle<Component>> comps;
        for (ObjectId id : queue) {
            // An object marked by a hook of the last round may have been freed with a dying ancestor since.
            Object* o = Object::Lookup(id);
            if (!o) continue;
            if (auto* g = dynamic_cast<GameObject*>(o)) {
                // Skip objects whose ancestor is also dying: the ancestor covers them.
                bool covered = false;
                // With a parent and its child both marked, only the parent is kept:
                // DestroyTreeCallbacks reaches the child through it, and the child's hooks would
                // otherwise run twice.
                for (GameObject* p = g->m_Parent; p; p = p->m_Parent)
                    if (p->m_DestroyMarked) { covered = true; break; }
                if (!covered) objects.emplace_back(g);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                comps.emplace_back(c);
            }
        }
        std::vector<Component*> freedComps;
        for (auto& h : comps)
            if (Component* c = h.Get()) {
                // Likewise for a component on a dying object: the tree walk runs its hooks and the
                // object frees it.
                bool ownerDying = false;
                for (GameObject* p = c->m_GameObject; p; p = p->m_Parent)
                    if (p->m_DestroyMarked) { ownerDying = true; break; }
                if (!ownerDying) {
                    FreeComponentCallbacks(*c);
                    freedComps.push_back(c);
                }
            }
        for (auto& h : objects)
            if (GameObject* g = h.Get()) DestroyTreeCallbacks(*g);
        SweepFreedComponents();
        for (Component* c : freedComps) FreeComponent(*c);
        std::vector<GameObject*> dying;
        dying.reserve(objects.size());
        for (auto& h : objects)
            if (GameObject* g = h.Get()) dying.push_back(g);
        DetachAndFree(dying);
    }
    // Compacts once more than 256 entries, or more than a quarter, are null. Of 100 entries, 25
    // nulls are left in place and 26 trigger the pass.
    if (m_FreedBehaviours > 256 || m_FreedBehaviours * 4 > m_BehaviourCount) {
        for (auto& list : m_Behaviours)
            for (auto& items : list->items) std::erase(items, nullptr);
        m_BehaviourCount -= m_FreedBehaviours;
        m_FreedBehaviours = 0;
    }
    std::erase(m_PendingStart, nullptr);
}

// Destroys the scene's objects and the scene at once, hooks included, so it should not be called
// from inside an update phase.
void World::UnloadSceneNow(Scene& scene) {
    if (scene.m_Persistent || scene.m_Storage) return;
    for (auto& r : scene.m_Roots) MarkDestroy(r.get());
    DestroyFlush();
    auto it = std::find_if(m_Scenes.begin(), m_Scenes.end(), [&](auto& s) { return s.get() == &scene; });
    if (it == m_Scenes.end()) return;
    // Holding the scene until the function ends keeps it alive while m_Active is compared with it.
    // The first remaining scene takes over as active, or a new one if none is left.
    std::unique_ptr<Scene> owned = std::move(*it);
    m_Scenes.erase(it);
    if (m_Active == owned.get()) m_Active = m_Scenes.empty() ? &CreateScene("Untitled") : m_Scenes.front().get();
}

void World::ClearLoadedScenesNow() {
    std::vector<Scene*> all = LoadedScenes();
    for (Scene* s : all)
        for (auto& r : s->m_Roots) MarkDestroy(r.get());
    DestroyFlush();
    m_Scenes.clear();
    // Left empty so that scene operations can choose a new active scene; otherwise Frame creates
    // one before the start phase.
    m_Active = nullptr;
}

// ---- The frame --------------------------------------------------------------

void World::Frame(double unscaledSeconds) {
    const auto frameStart = Clock::now();
    m_Stats = FrameStats{};
    Time::State& t = Time::S();
    // A negative time counts as 0 and a stall of 2 s advances the game by 1/3 s, which bounds the
    // number of fixed steps.
    const double dt = std::clamp(unscaledSeconds, 0.0, MaxFrameTime);
    t.frameCount += 1;
    t.unscaledDelta = float(dt);
    t.delta = float(dt * double(t.timeScale));
    t.unscaledNow += dt;
    t.now += dt * double(t.timeScale);
    ENG_PROFILE_SCOPE("Frame");
    double* phase = m_Stats.phaseMs;
#define ENG_FRAME_PHASE(p) ENG_PROFILE_SCOPE(FramePhaseName(FramePhase::p), phase[int(FramePhase::p)])
// Each system's hook in its own scope, named after the hook and the system.
#define ENG_SYSTEMS_HOOK(hook)                            \
    for (auto& s : m_Systems) {                           \
        const ProfileScope engHookScope(#hook, s->Name()); \
        s->hook();                                        \
    }

    // 1. Input.
    { ENG_FRAME_PHASE(Input); ENG_SYSTEMS_HOOK(PumpInput) }
    // 2. Scene operations due this frame.
    { ENG_FRAME_PHASE(SceneOps); ENG_SYSTEMS_HOOK(SceneOps) }
    if (!m_Active) m_Active = &CreateScene("Untitled");
    // 3. Start-flush.
    auto updateStart = Clock::now();
    double physicsMs = 0;
    { ENG_FRAME_PHASE(Start); StartFlush(); }
    // 4. Fixed steps: none at time scale 0.
    if (t.timeScale > 0) {
        ENG_FRAME_PHASE(Fixed);
        // Runs as many whole steps as game time has room for. With fixedTime 0 and now 0.05, steps
        // end at 0.02 and 0.04, and the remaining 0.01 carries over. The small tolerance keeps
        // rounding in the sums from delaying a step that is just due.
        while (t.fixedTime + FixedStep <= t.now + 1e-9) {
            t.fixedTime += FixedStep;
            t.inFixed = true;
            // Repeated in each step, so that a component awoken in the previous one gets Start
            // before its first FixedUpdate.
            StartFlush();
            RunPhase(HookFixedUpdate);
            auto p0 = Clock::now();
            ENG_SYSTEMS_HOOK(FixedStep)
            physicsMs += MsSince(p0);
            // Before inFixed is cleared, so that these routines still read the step's time.
            m_Routines.ResumeFixedWaits();
            t.inFixed = false;
            ++m_Stats.fixedSteps;
        }
    }
    // 5. Update.
    { ENG_FRAME_PHASE(Update); StartFlush(); RunPhase(HookUpdate); }
    // 6. Routines waiting for the next frame, seconds or a condition; timed destruction.
    {
        ENG_FRAME_PHASE(Routines);
        m_Routines.ResumeFrameWaits();
        // Only marks the targets; they are freed in the destroy phase, after late update.
        ProcessDelayedDestroys();
        ENG_SYSTEMS_HOOK(AfterUpdate)
    }
    // 7. Late update.
    { ENG_FRAME_PHASE(LateUpdate); StartFlush(); RunPhase(HookLateUpdate); }
    // 8. Destroy-flush.
    { ENG_FRAME_PHASE(Destroy); DestroyFlush(); }
    // Covers the start phase through the destroy phase, less the time the systems spent in their
    // FixedStep hooks.
    m_Stats.updateMs = MsSince(updateStart) - physicsMs;
    m_Stats.physicsMs = physicsMs;
    // 9. Render.
    auto r0 = Clock::now();
    { ENG_FRAME_PHASE(Render); ENG_SYSTEMS_HOOK(Render) }
    m_Stats.renderMs = MsSince(r0);
    // 10. End of frame.
    {
        ENG_FRAME_PHASE(EndFrame);
        m_Routines.ResumeEndOfFrame();
        // A second flush, for what rendering or the end-of-frame routines marked, so the systems'
        // EndFrame runs after those objects are gone.
        DestroyFlush();
        ENG_SYSTEMS_HOOK(EndFrame)
    }
#undef ENG_SYSTEMS_HOOK
#undef ENG_FRAME_PHASE
    m_Stats.frameMs = MsSince(frameStart);
    // Kept as a copy because m_Stats is reset and refilled during the next frame.
    m_LastStats = m_Stats;
}

} // namespace eng
