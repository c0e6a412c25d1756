#pragma once
// A scene object: name, tag, layer, own active flag, a Transform, ordered
// children (owned) and components (owned). Its scene (or parent) owns it.
// Create with GameObject::Create or Instantiate; Destroy only marks, and the
// world frees the object at the next destroy-flush. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/GrowthEpoch.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace eng {

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new, active, empty object at the root of the active scene (or under parent).
    static GameObject& Create(std::string name, Transform* parent = nullptr);
    // A deep copy of original and its subtree with every component's settings;
    // references inside the copied subtree point at the copies. The copy keeps
    // original's own active flag, goes under parent (or to the active scene's
    // root) and has had Awake/OnEnable when this returns.
    static GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);
    static GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                   Transform* parent = nullptr);
    // Marks an object (and its subtree) or a component for destruction at the next flush.
    static void Destroy(Object* target);
    static void Destroy(Object& target) { Destroy(&target); }
    // Destroys after a delay in scaled seconds.
    static void Destroy(Object* target, float delaySeconds);
    // An active object by name across loaded scenes, or by path "A/B" from a root.
    static GameObject* Find(std::string_view nameOrPath);
    // Active objects with this tag, in scene order.
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    static GameObject* FindWithTag(std::string_view tag);
    // The descendant of parent at a path of names ("A/B", inactive ones
    // included), as Transform::Find. nullptr when parent is null or nothing is
    // there, and then logged as an error: "<who>: no object "<path>" below <parent's path>".
    static GameObject* ChildAt(std::string_view who, GameObject* parent, std::string_view path);
    // Keeps a root object (and its subtree) across scene loads.
    static void DontDestroyOnLoad(GameObject& root);
    // Moves a root object (and its subtree) to the roots of a loaded scene,
    // e.g. from the persistent scene back into the active one so that it goes
    // with that scene. False, with a warning, for a child or a template.
    static bool MoveToScene(GameObject& root, Scene& scene);

    Handle<GameObject> GetHandle() const { return Handle<GameObject>(const_cast<GameObject*>(this)); }
    const std::string& GetName() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& GetTag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer) {
        if (layer != m_Layer && m_Transform.m_SizedBelow) GrowthEpoch::Bump();
        m_Layer = layer;
        m_Transform.ReportToWatcher();
    }

    bool ActiveSelf() const { return m_ActiveSelf; }
    // Active itself, every ancestor active, and in a loaded scene.
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyMarked() const { return m_DestroyMarked; }

    Transform& GetTransform() { return m_Transform; }
    const Transform& GetTransform() const { return m_Transform; }
    Scene* GetScene() const { return m_Scene; }
    GameObject* GetParent() const { return m_Parent; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return m_Children; }
    // "Root/Child/This".
    std::string GetPath() const;

    // Components.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }
    Component& AddComponent(const ComponentType& type) { return AttachComponent(type.Create()); }
    template <class T> T* GetComponent() const {
        for (const auto& c : m_Components)
            if (!c->m_DestroyMarked)
                if (T* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_Components)
            if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first: this object, then its children in order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || m_ActiveInHierarchy)
            if (T* t = GetComponent<T>()) return t;
        for (const auto& ch : m_Children)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object, then its ancestors.
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->m_Parent)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

    // Calls the handler named `message` on every component of this object that
    // declares one. Returns whether any did; warns when none did.
    bool SendMessage(std::string_view message, const MessageArg& arg = {}, bool warnIfUnhandled = true);
    // The same on this object and every descendant.
    bool BroadcastMessage(std::string_view message, const MessageArg& arg = {});

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string name);
    Component& AttachComponent(std::unique_ptr<Component> c);

public:
    // Cloning plumbing (Instantiate and the scene loader); not for game code.
    static GameObject* NewDetached(std::string name);
    // A deep copy not yet in any scene: settings copied, internal references remapped, no hooks run.
    static std::unique_ptr<GameObject> CloneDetached(const GameObject& original);
    void CopyStateForClone(const GameObject& src);
    void AdoptComponentDetached(std::unique_ptr<Component> c);
    void AdoptChildDetached(std::unique_ptr<GameObject> child);
    void SetActiveSelfSilently(bool active) { m_ActiveSelf = active; }
    // Points a detached object at a parent without joining it (to place it in that parent's space).
    void SetParentSilently(GameObject* parent) { m_Parent = parent; }

private:
    // The list that owns this object: its parent's children or its scene's roots; nullptr when detached.
    std::vector<std::unique_ptr<GameObject>>* OwnerList();
    // Takes this object out of its owner list; empty when it was detached already.
    std::unique_ptr<GameObject> DetachFromOwner();
    // Sets the scene of this object and its whole subtree.
    void SetSceneRecursive(Scene* scene);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_ActiveInHierarchy) return;
        for (const auto& c : m_Components)
            if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
        for (const auto& ch : m_Children) ch->CollectInChildren<T>(out, includeInactive);
    }

    std::string m_Name;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
    bool m_DestroyMarked = false;
    Transform m_Transform{*this};
    Scene* m_Scene = nullptr;          // the scene it belongs to; nullptr for template storage
    GameObject* m_Parent = nullptr;    // borrowed: the parent owns this object
    std::vector<std::unique_ptr<GameObject>> m_Children;
    std::vector<std::unique_ptr<Component>> m_Components;
};

template <class T> Json SettingTraits<Handle<T>>::Write(const Handle<T>& v) {
    if (!v) return Json();
    if constexpr (std::is_same_v<T, GameObject>) return Json(v->GetName());
    else return Json(v->GetGameObject().GetName());
}

} // namespace eng
