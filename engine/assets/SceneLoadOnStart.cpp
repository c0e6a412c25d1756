/*
 * Asks the scene manager from Start for an additive load of the named scene, unless a scene of
 * that name is already found.
 */
#include "engine/assets/SceneLoadOnStart.h"

#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

void SceneLoadOnStart::Start() {
    if (m_Scene.empty()) {
        Log::Warn("SceneLoadOnStart on \"", GetGameObject().GetPath(), "\" names no scene");
        return;
    }
    if (!SceneManager::GetSceneByName(m_Scene)) SceneManager::LoadSceneAsync(m_Scene, LoadSceneMode::Additive);
}

} // namespace eng
