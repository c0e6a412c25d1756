/*
 * Forwards the stage's requests to the application's shared state, the transition system and the
 * audio object, keeping no state of its own. The result screen is driven by named messages to its
 * canvas, which is looked up for each call. Music calls and CloseResult do nothing when their
 * object is not found.
 */
#include "game/stage/StageShell.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/app/AppCommon.h"
#include "game/app/TransitionSys.h"
#include "game/app/ZeltSys.h"
#include "game/device/ZeltSimpleAudio.h"

namespace game::stageshell {

int GetStageNo() { return AppCommon::GetStageNo(); }
// The increment comes first, so a counter at 0 yields 1 for the first stage.
std::int64_t TakeStageOrdinal() { return ++AppCommon::m_StagesBuilt; }
void AddStageNo() { AppCommon::AddStageNo(); }
eng::Color MaskColor() { return AppCommon::MasKColor; }
bool IsPlayTutorial() { return AppCommon::IsPlayTutorial(); }

bool SetTransition(float coverTime, eng::Component& caller, const std::string& routineName) {
    return TransitionSys::SetTransition(coverTime, &caller, routineName, false);
}
bool IsTransitionEnd() { return TransitionSys::IsTransitionEnd(); }

namespace {
// Null both when there is no AppCommon and when the result slot is empty; both callers check for
// it.
eng::GameObject* ResultCanvas() {
    AppCommon* common = ZeltSys::GetAppCommon();
    return common ? common->GetRootCanvasSlot(AppCommon::LoadSceneNo::MenuResult) : nullptr;
}
} // namespace

bool OpenResult(int score, eng::GameObject& opener) {
    eng::GameObject* canvas = ResultCanvas();
    if (!canvas) return false;
    // The score and the opener's handle are handed over before Initialize is sent, and the canvas
    // is activated last. With no canvas the function has already returned, leaving the stored
    // score unchanged.
    AppCommon::m_GameScore = score;
    canvas->SendMessage("SetReturnTo", opener.GetHandle());
    canvas->SendMessage("Initialize");
    canvas->SetActive(true);
    return true;
}

void CloseResult() {
    if (eng::GameObject* canvas = ResultCanvas()) canvas->SendMessage("Close");
}

eng::GameObject* GetRootCanvas(const std::string& scene, const std::string& name, bool destroyCamera) {
    return AppCommon::GetRootCanvas(scene, name, destroyCamera);
}

void PlayMusic(const char* id) {
    if (ZeltSimpleAudio* audio = ZeltSimpleAudio::Find()) audio->PlayBgmId(id);
}
void FadeOutMusic(float seconds) {
    if (ZeltSimpleAudio* audio = ZeltSimpleAudio::Find()) audio->SetBgmFadeOut(seconds);
}
void PlaySound(const char* id) { AppCommon::PlaySound(id); }
void VibrateLarge() { AppCommon::SetVibrationLarge(); }

} // namespace game::stageshell
