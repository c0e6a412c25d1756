#include "game/stage/StageShell.h"

#include <algorithm>

#include "engine/assets/SceneManager.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/script/Routine.h"

namespace game::stageshell {
namespace {
int g_StageIndex = 0;
} // namespace

int GetStageNo() { return std::min(g_StageIndex + 1, 99); }
void AddStageNo() { ++g_StageIndex; }
eng::Color MaskColor() { return {0, 0, 0, 0.4f}; }
bool IsPlayTutorial() { return true; }

bool SetTransition(float /*coverTime*/, eng::Component& caller, const std::string& routineName) {
    caller.StartRoutine(routineName);
    return true;
}
bool IsTransitionEnd() { return true; }

eng::GameObject* GetRootCanvas(const std::string& sceneName, const std::string& name, bool destroyCamera) {
    eng::Scene* scene = eng::SceneManager::GetSceneByName(sceneName);
    if (!scene) {
        eng::Log::Error("scene \"", sceneName, "\" is not loaded (looking for its root \"", name, "\")");
        return nullptr;
    }
    eng::GameObject* found = nullptr;
    for (eng::GameObject* root : scene->GetRootGameObjects()) {
        if (destroyCamera && root->GetName() == "Main Camera") eng::GameObject::Destroy(root);
        else if (!found && root->GetName() == name) found = root;
    }
    if (!found) eng::Log::Error("scene \"", sceneName, "\" has no root \"", name, "\"");
    return found;
}

} // namespace game::stageshell
