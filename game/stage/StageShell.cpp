/*
 * Passes each stage request straight on to the application-wide AppCommon and TransitionSys
 * services and keeps no state of its own, so results and side effects are entirely theirs.
 */
#include "game/stage/StageShell.h"

#include "engine/core/Component.h"
#include "game/app/AppCommon.h"
#include "game/app/TransitionSys.h"

namespace game::stageshell {

int GetStageNo() { return AppCommon::GetStageNo(); }
void AddStageNo() { AppCommon::AddStageNo(); }
eng::Color MaskColor() { return AppCommon::MasKColor; }
bool IsPlayTutorial() { return AppCommon::IsPlayTutorial(); }

bool SetTransition(float coverTime, eng::Component& caller, const std::string& routineName) {
    // The final argument is fixed to false, so callers in the stage cannot choose it.
    return TransitionSys::SetTransition(coverTime, &caller, routineName, false);
}
bool IsTransitionEnd() { return TransitionSys::IsTransitionEnd(); }

eng::GameObject* GetRootCanvas(const std::string& scene, const std::string& name, bool destroyCamera) {
    return AppCommon::GetRootCanvas(scene, name, destroyCamera);
}

} // namespace game::stageshell
