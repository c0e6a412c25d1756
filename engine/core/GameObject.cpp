/*
 * Builds, copies, finds, moves and messages the objects of the scene tree. An object is owned
 * through one unique_ptr, either in its parent's child list or in its scene's root list, and
 * changes hands by leaving that list first. A copy is built detached: CloneTree makes the whole
 * subtree and notes which original became which copy, references are then remapped, and
 * World::AttachDetached gets the finished tree. Searches go over the loaded scenes and then the
 * persistent one. Code that runs handlers holds Handles rather than pointers, since a handler may
 * change the lists being walked.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace eng {

GameObject::GameObject(std::string name) : m_Name(std::move(name)) {}

// The clears are explicit because members are otherwise destroyed in reverse order of declaration,
// which would free m_Components before m_Children.
GameObject::~GameObject() {
    // Children first, then components, so handles to them read empty in order.
    m_Children.clear();
    m_Components.clear();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return World::Current().AttachDetached(std::unique_ptr<GameObject>(new GameObject(std::move(name))), nullptr,
                                           parent ? &parent->GetGameObject() : nullptr);
}

// The parent is tested first because a child has m_Scene set too, yet is not among that scene's
// roots.
std::vector<std::unique_ptr<GameObject>>* GameObject::OwnerList() {
    if (m_Parent) return &m_Parent->m_Children;
    if (m_Scene) return &m_Scene->m_Roots;
    return nullptr;
}

// The caller gets the only owner, so dropping the result frees this object. m_Parent and m_Scene
// keep their old values, and setting them is the caller's part.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    auto* list = OwnerList();
    if (!list) return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == this; });
    if (it == list->end()) return nullptr;
    // Moved out before the erase, which would otherwise destroy this object while its own method
    // runs.
    std::unique_ptr<GameObject> owned = std::move(*it);
    list->erase(it);
    return owned;
}

void GameObject::SetSceneRecursive(Scene* scene) {
    m_Scene = scene;
    for (auto& c : m_Children) c->SetSceneRecursive(scene);
}

namespace {
// comps pairs each original component with its copy, parents before children. The pointers are
// borrowed and stay good while both trees live, which CloneDetached ensures for the copies.
struct CloneWork {
    RemapTable remap;
    std::vector<std::pair<const Component*, Component*>> comps;
};

// Goes from the concrete type up through its bases, so inherited settings are copied too. Both
// components must be of the given type.
void CopySettings(const ComponentType* type, const Component& src, Component& dst) {
    for (const ComponentType* t = type; t; t = t->Base())
        for (const SettingDesc& s : t->Settings()) s.copy(src, dst);
}

void RemapSettings(const ComponentType* type, Component& dst, const RemapTable& map) {
    for (const ComponentType* t = type; t; t = t->Base())
        for (const SettingDesc& s : t->Settings())
            if (s.remap) s.remap(dst, map);
}
} // namespace

// Builds an unattached copy; no hooks run here.
static std::unique_ptr<GameObject> CloneTree(const GameObject& src, CloneWork& work);

// Remapping waits for the whole tree: a component on the root may refer to a child that has no
// copy yet when the root's settings are copied. OnCloned has its own loop so that each hook sees
// references already remapped throughout the copy.
std::unique_ptr<GameObject> GameObject::CloneDetached(const GameObject& original) {
    CloneWork work;
    std::unique_ptr<GameObject> owned = CloneTree(original, work);
    for (auto& [src, dst] : work.comps) RemapSettings(&dst->GetType(), *dst, work.remap);
    for (auto& [src, dst] : work.comps) dst->OnCloned(*src);
    return owned;
}

// Places a detached copy at a world pose relative to the parent it is about
// to get, so that its hooks see the final pose when it wakes.
static void PlaceDetached(GameObject& copy, GameObject* parent, Vec3 position, Quat rotation) {
    // The parent is borrowed just for the conversion to local space. Under an unrotated, unscaled
    // parent at x = 10, world x = 12 becomes local x = 2. It is cleared again so that the object
    // is still detached when the world attaches it.
    copy.SetParentSilently(parent);
    copy.GetTransform().SetPositionAndRotation(position, rotation);
    copy.SetParentSilently(nullptr);
}

// Without worldPositionStays the copied local pose is kept, so a different parent gives a
// different world pose. With it, position and rotation are held but the local scale stays as
// copied.
GameObject& GameObject::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    const Vec3 worldPos = original.GetTransform().GetPosition();
    const Quat worldRot = original.GetTransform().GetRotation();
    std::unique_ptr<GameObject> owned = CloneDetached(original);
    GameObject* p = parent ? &parent->GetGameObject() : nullptr;
    if (worldPositionStays) PlaceDetached(*owned, p, worldPos, worldRot);
    return World::Current().AttachDetached(std::move(owned), nullptr, p);
}

GameObject& GameObject::Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    std::unique_ptr<GameObject> owned = CloneDetached(original);
    GameObject* p = parent ? &parent->GetGameObject() : nullptr;
    PlaceDetached(*owned, p, position, rotation);
    return World::Current().AttachDetached(std::move(owned), nullptr, p);
}

static std::unique_ptr<GameObject> CloneTree(const GameObject& src, CloneWork& work) {
    std::unique_ptr<GameObject> g(GameObject::NewDetached(src.GetName()));
    g->SetTag(src.GetTag());
    g->SetLayer(src.GetLayer());
    g->CopyStateForClone(src);
    // Objects and components share one table, keyed by id, so a setting can refer to either kind.
    work.remap.map[RemapTable::Key(src.GetId())] = g.get();
    for (const auto& c : src.Components()) {
        // Components and children marked for destruction are left out, and so get no entry in the
        // remap table.
        if (c->IsDestroyMarked()) continue;
        const ComponentType& type = c->GetType();
        std::unique_ptr<Component> copy = type.Create();
        CopySettings(&type, *c, *copy);
        copy->SetEnabledSilently(c->IsEnabled());
        work.remap.map[RemapTable::Key(c->GetId())] = copy.get();
        work.comps.emplace_back(c.get(), copy.get());
        g->AdoptComponentDetached(std::move(copy));
    }
    for (const auto& ch : src.Children()) {
        if (ch->IsDestroyMarked()) continue;
        std::unique_ptr<GameObject> kid = CloneTree(*ch, work);
        g->AdoptChildDetached(std::move(kid));
    }
    return g;
}

GameObject* GameObject::NewDetached(std::string name) { return new GameObject(std::move(name)); }

// Writes the fields directly, without the setters' notifications, which suits a fresh detached
// copy. m_ActiveInHierarchy is not copied, as it depends on where the copy ends up.
void GameObject::CopyStateForClone(const GameObject& src) {
    m_ActiveSelf = src.m_ActiveSelf;
    m_Transform.m_LocalPosition = src.m_Transform.m_LocalPosition;
    m_Transform.m_LocalRotation = src.m_Transform.m_LocalRotation;
    m_Transform.m_LocalScale = src.m_Transform.m_LocalScale;
}

// Unlike AttachComponent this does not tell the world, so no hook runs from here.
void GameObject::AdoptComponentDetached(std::unique_ptr<Component> c) {
    c->m_GameObject = this;
    c->m_CreationOrder = 0;
    m_Components.push_back(std::move(c));
}

// m_Parent is set before TellAncestors, so that the call starts from a transform that already has
// its ancestors.
void GameObject::AdoptChildDetached(std::unique_ptr<GameObject> child) {
    child->m_Parent = this;
    child->m_Transform.TellAncestors();
    m_Children.push_back(std::move(child));
}

// With no current world, both forms of Destroy do nothing.
void GameObject::Destroy(Object* target) {
    if (World* w = World::CurrentOrNull()) w->MarkDestroy(target);
}

void GameObject::Destroy(Object* target, float delaySeconds) {
    if (World* w = World::CurrentOrNull()) w->MarkDestroyDelayed(target, delaySeconds);
}

namespace {
// Depth first, an object before its children. An inactive object ends the search of its branch,
// since nothing below it can be active.
GameObject* FindActiveByName(GameObject& g, std::string_view name) {
    if (!g.ActiveInHierarchy()) return nullptr;
    if (g.GetName() == name) return &g;
    for (const auto& c : g.Children())
        if (GameObject* f = FindActiveByName(*c, name)) return f;
    return nullptr;
}

// The persistent scene comes last, so a match in a loaded scene wins over one there.
std::vector<Scene*> SearchScenes() {
    World& w = World::Current();
    std::vector<Scene*> scenes = w.LoadedScenes();
    scenes.push_back(&w.PersistentScene());
    return scenes;
}
} // namespace

GameObject* GameObject::ChildAt(std::string_view who, GameObject* parent, std::string_view path) {
    if (!parent) {
        Log::Error(who, ": no parent for \"", path, "\"");
        return nullptr;
    }
    Transform* t = parent->GetTransform().Find(path);
    if (!t) {
        Log::Error(who, ": no object \"", path, "\" below ", parent->GetPath());
        return nullptr;
    }
    return &t->GetGameObject();
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    std::vector<Scene*> scenes = SearchScenes();
    if (nameOrPath.find('/') != std::string_view::npos) {
        // "/A/B/C" loses its leading slash and splits into root name "A" and rest "B/C". "/A"
        // leaves rest empty and so matches a root only, where plain "A" matches at any depth.
        std::string_view path = nameOrPath;
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        std::size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (Scene* s : scenes)
            for (GameObject* r : s->GetRootGameObjects()) {
                if (r->GetName() != rootName) continue;
                Transform* t = rest.empty() ? &r->GetTransform() : r->GetTransform().Find(rest);
                // Several roots may share a name, so a missing or inactive match moves on to the
                // next root instead of ending the search.
                if (t && t->GetGameObject().ActiveInHierarchy()) return &t->GetGameObject();
            }
        return nullptr;
    }
    for (Scene* s : scenes)
        for (GameObject* r : s->GetRootGameObjects())
            if (GameObject* f = FindActiveByName(*r, nameOrPath)) return f;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    // The lambda takes itself as self because it cannot name itself in its own body.
    auto walk = [&](auto&& self, GameObject& g) -> void {
        if (!g.ActiveInHierarchy()) return;
        if (g.GetTag() == tag) out.push_back(&g);
        for (const auto& c : g.Children()) self(self, *c);
    };
    for (Scene* s : SearchScenes())
        for (GameObject* r : s->GetRootGameObjects()) walk(walk, *r);
    return out;
}

// Gathers every match before taking the first, so it costs as much as the full search.
GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

void GameObject::DontDestroyOnLoad(GameObject& obj) {
    World& w = World::Current();
    if (obj.m_Parent) {
        Log::Warn("DontDestroyOnLoad only works for root objects: \"", obj.GetPath(), "\"");
        return;
    }
    Scene& to = w.PersistentScene();
    if (!obj.m_Scene || obj.m_Scene == &to) return;
    std::unique_ptr<GameObject> owned = obj.DetachFromOwner();
    if (!owned) return;
    // obj stays valid here because owned holds it between the two lists.
    obj.SetSceneRecursive(&to);
    to.m_Roots.push_back(std::move(owned));
}

bool GameObject::MoveToScene(GameObject& obj, Scene& to) {
    if (obj.m_Parent) {
        Log::Warn("MoveToScene only moves root objects: \"", obj.GetPath(), "\"");
        return false;
    }
    // The null test comes first because the scene is dereferenced next. Storage is refused even
    // when both scenes are the same one.
    if (!obj.m_Scene || obj.m_Scene->IsStorage() || to.IsStorage()) {
        Log::Warn("MoveToScene: \"", obj.GetPath(), "\" cannot move into or out of template storage");
        return false;
    }
    if (obj.m_Scene == &to) return true;
    std::unique_ptr<GameObject> owned = obj.DetachFromOwner();
    if (!owned) return false;
    obj.SetSceneRecursive(&to);
    to.m_Roots.push_back(std::move(owned));
    // Comes last, because whether an object is active in the hierarchy depends on the scene it now
    // belongs to.
    World::Current().RefreshActive(obj);
    return true;
}

// The flag changes before RefreshActive, which has to see the new value. Setting the same value
// again returns early.
void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_Transform.CountLayoutChange();
    m_ActiveSelf = active;
    if (World* w = World::CurrentOrNull()) w->RefreshActive(*this);
}

std::string GameObject::GetPath() const {
    std::string p = m_Name;
    for (const GameObject* g = m_Parent; g; g = g->m_Parent) p = g->m_Name + "/" + p;
    return p;
}

// The component is in the list and knows its object before the world hears of it. The reference
// outlives growth of the vector, which moves just the owning pointers.
Component& GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    c->m_GameObject = this;
    m_Components.push_back(std::move(c));
    m_Transform.CountLayoutChange();
    if (World* w = World::CurrentOrNull()) w->OnComponentAttached(ref);
    return ref;
}

bool GameObject::SendMessage(std::string_view message, const MessageArg& arg, bool warnIfUnhandled) {
    bool handled = false;
    // Handles are taken up front because a handler may add components, which can reallocate
    // m_Components, or free some, which then read as null and are skipped.
    std::vector<Handle<Component>> comps;
    for (auto& c : m_Components) comps.emplace_back(c.get());
    for (auto& h : comps) {
        Component* c = h.Get();
        if (!c) continue;
        if (const MessageDesc* m = c->GetType().FindMessage(message)) {
            m->call(*c, arg);
            handled = true;
        }
    }
    if (!handled && warnIfUnhandled)
        Log::Warn("message \"", message, "\" has no handler on \"", GetPath(), "\"");
    return handled;
}

bool GameObject::BroadcastMessage(std::string_view message, const MessageArg& arg) {
    // Passes false, so a broadcast that nobody handles gives no warning.
    bool handled = SendMessage(message, arg, false);
    std::vector<Handle<GameObject>> kids;
    for (auto& ch : m_Children) kids.emplace_back(ch.get());
    for (auto& h : kids)
        if (GameObject* g = h.Get()) handled = g->BroadcastMessage(message, arg) || handled;
    // True when this object or a descendant had a handler. In the loop the call stands left of ||,
    // so an earlier success does not keep later children from being called.
    return handled;
}

} // namespace eng
