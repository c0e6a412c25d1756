#pragma once
// The system root: the once-per-process object "ZeltSys" with the shell's
// components, the persistent UI layer "ZeltSysUI", the hand-over of each
// scene's screen canvas to that layer, and the scene history. All state is
// static; ZeltSysStart creates what is missing. Main thread; the component
// lives on the root object for the whole process.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace game {

class AppCommon;

class ZeltSys : public eng::Component {
    ENG_COMPONENT(ZeltSys)
public:
    static constexpr float DefaultScreenWidth = 9;
    static constexpr float DefaultScreenHeight = 16;
    static inline const std::string ZeltSysName = "ZeltSys";
    static inline const std::string ZeltSysUIResourceName = "ZeltSysUI";
    static inline const std::string ZeltSysUIResourcePathName = "_Zelt/" + ZeltSysUIResourceName;
    static inline const std::string BgCanvasName = "BgCanvas";
    static inline const std::string AppParentCanvasName = "AppParentCanvas";
    static inline const std::string AppCanvasName = "AppCanvas";
    static inline const std::string AppDebugCanvasName = "AppDebugCanvas";
    static inline const std::string DebugMainMenuName = "DbgMainMenu";
    static inline const std::string DebugBlueBgName = BgCanvasName + "/BgBlue";
    static inline const std::string DebugTitleName = AppDebugCanvasName + "/DebugTitleText";
    static inline const std::string DebugFPSName = AppDebugCanvasName + "/DebugFPSText";

    static inline eng::Handle<eng::GameObject> m_goZeltSys;
    static inline eng::Handle<eng::GameObject> m_goZeltSysUI;
    static inline eng::Handle<eng::GameObject> m_goZeltSysAppParentCanvas;
    static inline eng::Handle<eng::GameObject> m_goZeltSysAppCtrl;     // the title's "AppControl"
    static inline eng::Handle<eng::GameObject> m_goZeltSysAppCanvas;   // the parented screen canvas
    static inline eng::Handle<eng::GameObject> m_goZeltSysDebugTitle;
    static inline eng::Handle<eng::GameObject> m_goZeltSysDebugFPS;
    static inline eng::Handle<eng::GameObject> m_goZeltSysDebugBgBlue;
    static inline eng::Handle<AppCommon> m_AppCommon;
    static inline bool m_IsDebugMode = false;
    static inline bool m_IsFromDbgMainMenu = false;
    static inline bool m_IsDebugMainGame = false;
    static inline std::vector<std::string> m_SceneNameList;   // bottom first

    // Called first by the controller of every scene loaded on its own:
    // corrects the main camera, creates the root and the UI layer if missing.
    static void ZeltSysStart();
    // The factor ZeltSysStart multiplies the main camera's orthographic size by.
    static float CameraFitFactor(int screenWidth, int screenHeight);

    // Parents the active "AppCanvas" under the UI layer's "AppParentCanvas".
    static void SetAppCanvasParent();
    // Hands the parented canvas back to the active scene (before a scene change).
    static void ResetAppCanvasParent();
    // Stretches a screen canvas over its parent (anchors 0..1, no offset, unit scale).
    static void FillParent(eng::GameObject& canvas);
    static void SetDebugBlueBg(bool flag);
    static eng::GameObject* GetGoZeltSysFadeCanvas();
    static eng::GameObject* GetGoTransitionCanvas();

    // The scene history.
    static void SetNextSceneName(const std::string& sceneName);
    static void LoadNextScene();
    static void LoadPrevScene();
    static void ClearSceneList();

    static eng::GameObject* GetGoZeltSys() { return m_goZeltSys.Get(); }
    static eng::GameObject* GetGoZeltSysUI() { return m_goZeltSysUI.Get(); }
    static AppCommon* GetAppCommon();
    static eng::GameObject* GetGoZeltSysAppCanvas() { return m_goZeltSysAppCanvas.Get(); }
    static eng::GameObject* GetGoZeltSysAppCtrl() { return m_goZeltSysAppCtrl.Get(); }
    static void SetGoZeltSysAppCtrl(eng::GameObject* ctrl) { m_goZeltSysAppCtrl = ctrl; }
    static bool IsDebugMode() { return m_IsDebugMode; }
    static void SetIsDebugMode(bool flag) { m_IsDebugMode = flag; }
    static bool IsFromDbgMainMenu() { return m_IsFromDbgMainMenu; }
    static void SetIsFromDbgMainMenu(bool flag) { m_IsFromDbgMainMenu = flag; }
    static bool IsDebugMainGame() { return m_IsDebugMainGame; }
    static void SetIsDebugMainGame(bool flag) { m_IsDebugMainGame = flag; }

    void Awake() override;
    void Start() override;
    bool WantsUpdates() const override { return false; }

private:
    static void LoadSceneNamed(const std::string& name);
};

} // namespace game
