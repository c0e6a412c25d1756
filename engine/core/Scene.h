#pragma once
// A scene: an ordered list of root objects, which it owns. The world owns the
// scenes. Besides the scenes loaded from files there are two built-in ones:
// the persistent scene (objects kept across scene loads) and the storage
// scene (templates' objects, never awake). Main thread only.
#include <memory>
#include <string>
#include <vector>

namespace eng {

class GameObject;

class Scene {
public:
    const std::string& GetName() const { return m_Name; }
    // Top-level objects in order.
    std::vector<GameObject*> GetRootGameObjects() const;
    std::size_t GetRootCount() const { return m_Roots.size(); }
    bool IsLoaded() const { return m_Loaded; }
    bool IsPersistent() const { return m_Persistent; }
    bool IsStorage() const { return m_Storage; }
    int GetId() const { return m_Id; }

    Scene(std::string name, int id) : m_Name(std::move(name)), m_Id(id) {}
    ~Scene();

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    std::string m_Name;
    int m_Id;
    bool m_Loaded = true;
    bool m_Persistent = false;
    bool m_Storage = false;
    std::vector<std::unique_ptr<GameObject>> m_Roots;
};

} // namespace eng
