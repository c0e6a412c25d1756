#include "game/debug/DbgSceneCtrl.h"

#include "engine/core/Log.h"
#include "game/app/AppCommon.h"
#include "game/app/ZeltFade.h"
#include "game/app/ZeltSys.h"
#include "game/save/SaveDataManager.h"

namespace game {

void DbgSceneCtrl::Start() { StartRoutine(StartProc()); }

eng::Routine DbgSceneCtrl::StartProc() {
    ZeltSys::SetIsDebugMode(false);
    co_await PreZeltSys(GetMenuName(), true);
    OnStarted();
    m_MenuPhase = MenuPhase::Start;
}

void DbgSceneCtrl::SaveGame() {
    AppCommon::SaveGameData();
    if (!SaveDataManager::Save()) eng::Log::Warn("debug: the save file could not be written");
}

void DbgSceneCtrl::LoadFromDebug(const std::string& sceneName, bool backToDebugMenu) {
    ZeltSys::SetIsFromDbgMainMenu(false);
    ZeltSys::SetIsDebugMode(true);
    ZeltSys::SetNextSceneName(sceneName);
    ZeltSys::LoadNextScene();
    ZeltSys::SetIsFromDbgMainMenu(backToDebugMenu);
    // The screen is black from the fade out; the title and the screens it
    // opens (skins, timed game) never fade in themselves, so the fade is
    // lifted as the next scene arrives (screens that fade in start from black again).
    ZeltFade::SetFadeIn(FadeTime);
}

void DbgSceneCtrl::Update() {
    switch (m_MenuPhase) {
    case MenuPhase::None: break;
    case MenuPhase::Start: m_MenuPhase = MenuPhase::FadeInSet; break;
    case MenuPhase::FadeInSet:
        ZeltFade::SetFadeIn(FadeTime);
        m_MenuPhase = MenuPhase::FadeInWait;
        break;
    case MenuPhase::FadeInWait:
        if (ZeltFade::IsFadeEnd()) {
            eng::Log::Info("FadeInEnd");
            m_MenuPhase = MenuPhase::Update;
        }
        break;
    case MenuPhase::Update:
        if (IsChosen()) m_MenuPhase = MenuPhase::FadeOutSet;
        break;
    case MenuPhase::FadeOutSet:
        ZeltFade::SetFadeOut(FadeTime);
        m_MenuPhase = MenuPhase::FadeOutWait;
        break;
    case MenuPhase::FadeOutWait:
        if (ZeltFade::IsFadeEnd()) {
            eng::Log::Info("FadeOutEnd");
            m_MenuPhase = MenuPhase::End;
        }
        break;
    case MenuPhase::End:
        PostZeltSys();
        m_MenuPhase = MenuPhase::None;
        LeaveScene();
        break;
    }
}

} // namespace game
