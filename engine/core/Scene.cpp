/*
 * Destroys the owned roots where GameObject is complete and lists them as raw, non-owning
 * pointers.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace eng {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(m_Roots.size());
    for (const auto& r : m_Roots) out.push_back(r.get());
    return out;
}

} // namespace eng
