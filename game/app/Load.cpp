/*
 * Takes the screen from the loading bar to the title through a small state machine. Start looks up
 * the canvases and the slider, then Initialize requests the title scene and sets phase Start;
 * Update waits until the canvas is active, runs the timer and makes the switch. Phase None leaves
 * Update idle, and so does a missing root canvas.
 */
#include "game/app/Load.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "game/app/AppCommon.h"
#include "game/app/ZeltSys.h"

namespace game {

void Load::Start() {
    m_RootCanvas = AppCommon::GetRootCanvas("Load", ZeltSys::AppCanvasName);
    m_LowCanvas = AppCommon::GetRootCanvas("Load", "LowCanvas");
    if (eng::GameObject* root = m_RootCanvas.Get()) {
        if (eng::Transform* bar = root->GetTransform().Find("Slider_LoadingBar"))
            m_LoadingBar = bar->GetGameObject().GetComponent<eng::Slider>();
    } else {
        eng::Log::Warn("Load: the scene has no root \"AppCanvas\"; the loading screen does nothing");
    }
    Initialize();
}

void Load::Initialize() {
    if (!m_RootCanvas) return;
    if (eng::GameObject* low = m_LowCanvas.Get()) low->SetActive(true);
    // The title is requested only when IsEndUnloadScenes answers true for its slot; the timer
    // restarts whatever the answer.
    AppCommon* app = ZeltSys::GetAppCommon();
    if (!app) eng::Log::Error("Load: no system root; the title cannot be loaded behind the bar");
    else if (app->IsEndUnloadScenes(AppCommon::LoadSceneNo::MenuTitle)) app->LoadScenes(AppCommon::LoadSceneNo::MenuTitle);
    m_LoadTimer = 0;
    if (eng::Slider* bar = m_LoadingBar.Get()) bar->SetValue(0);
    m_MenuPhase = MenuPhase::Start;
}

void Load::Update() {
    eng::GameObject* root = m_RootCanvas.Get();
    if (!root) return;
    switch (m_MenuPhase) {
    case MenuPhase::Start:
        if (root->ActiveInHierarchy()) m_MenuPhase = MenuPhase::Update;
        break;
    case MenuPhase::Update: {
        if (m_LoadTimer < m_LoadTimeMax) {
            m_LoadTimer += eng::Time::DeltaTime();
            if (eng::Slider* bar = m_LoadingBar.Get()) bar->SetValue(m_LoadTimer / m_LoadTimeMax);
        }
        // Tested again after the increment, so the frame that reaches 1.5 seconds also makes the
        // switch; at 0.75 the bar stands at 0.5 and the case ends here.
        if (m_LoadTimer < m_LoadTimeMax) break;
        if (eng::GameObject* low = m_LowCanvas.Get()) low->SetActive(false);
        AppCommon* app = ZeltSys::GetAppCommon();
        if (eng::GameObject* title = app ? app->GetRootCanvasSlot(AppCommon::LoadSceneNo::MenuTitle) : nullptr) {
            title->SetActive(true);
            title->SendMessage("Initialize");
        }
        m_MenuPhase = MenuPhase::None;
        break;
    }
    default: break;
    }
}

} // namespace game
