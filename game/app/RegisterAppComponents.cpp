#include "engine/assets/SceneManager.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiCall.h"
#include "game/app/AppBase.h"
#include "game/app/AppCommon.h"
#include "game/app/Boot.h"
#include "game/app/EventLog.h"
#include "game/app/GameComponents.h"
#include "game/app/Load.h"
#include "game/app/MainGame.h"
#include "game/app/MainGameTest.h"
#include "game/app/RunFault.h"
#include "game/app/SplashScreen.h"
#include "game/app/TransitionProc.h"
#include "game/app/TransitionSys.h"
#include "game/app/ZeltFade.h"
#include "game/app/ZeltFadeScript.h"
#include "game/app/ZeltSys.h"
#include "game/save/SaveDataManager.h"

namespace game {

void RegisterAppComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterComponent<ZeltSys>();
    eng::RegisterComponent<ZeltFade>();
    eng::RegisterComponent<ZeltFadeScript>();
    eng::RegisterComponent<TransitionSys>();
    eng::RegisterComponent<TransitionProc>();
    eng::RegisterComponent<AppCommon>();
    eng::RegisterComponent<Boot>();
    eng::RegisterComponent<AppBase>();
    eng::RegisterComponent<SplashScreen>();
    eng::RegisterComponent<Load>();
    eng::RegisterComponent<MainGame>();
    eng::RegisterComponent<MainGameTest>();
    // A scene loaded on its own becomes the active one; slot loads write their own event.
    // Every loaded scene's button and slider calls are checked against their targets.
    eng::SceneManager::SetLoadListener([](eng::Scene& scene, eng::LoadSceneMode mode) {
        if (mode == eng::LoadSceneMode::Single) EventLog::Write("scene", {{"name", scene.GetName()}});
        eng::CheckUiCalls(scene);
    });
    // A scene the game cannot go on without (the start scene, the title, the
    // stage and its overlay, any scene loaded on its own) that cannot be
    // loaded ends the run by name rather than leaving it waiting at the screen
    // before; a screen the game can spare stays out, its slot empty.
    eng::SceneManager::SetFailListener([](const std::string& name, const std::string& why) {
        const AppCommon* app = ZeltSys::GetAppCommon();
        if (app && app->IsSparableSlotLoading(name)) {
            eng::Log::Error("scene \"", name, "\" was not loaded: ", why, "; the game goes on without that screen");
            return;
        }
        RunFault::Raise("the scene \"" + name + "\" could not be loaded: " + why);
    });
    SaveDataManager::SetSavedListener([](bool ok) { EventLog::Write("save", {{"ok", ok}}); });
}

} // namespace game
