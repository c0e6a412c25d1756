#pragma once
// An object template ("prefab") loaded from a data file: a hierarchy kept in
// the world's storage scene, never awake, copied by Instantiate. Shared by
// path through Resources; cached for the process, rebuilt from its data when
// a new world starts. Main thread only.
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Handle.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"

namespace eng {

class GameObject;
class Transform;

class Template : public Asset {
public:
    Template(Json data, std::string file);
    ~Template() override;

    // The stored hierarchy (built on first use in the current world); nullptr if the data has faults.
    GameObject* Root() const;
    // A live copy (see GameObject::Instantiate); nullptr if the template has no root.
    GameObject* Instantiate(Transform* parent = nullptr) const;
    GameObject* Instantiate(Vec3 position, Quat rotation, Transform* parent = nullptr) const;
    const std::string& File() const { return m_File; }

    // Registers the loader for ".json" templates with Resources.
    static void RegisterLoader();

private:
    Json m_Data;
    std::string m_File;
    mutable Handle<GameObject> m_Root;
    mutable bool m_Failed = false;
};

// Loads a template by resource path; empty with a warning if missing, not
// JSON, or not a JSON object.
std::shared_ptr<Template> LoadTemplate(const std::string& path);

} // namespace eng
