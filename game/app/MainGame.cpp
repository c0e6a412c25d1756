/*
 * Drives the timed game's scene through its phases. Initialize enters Start, and Update hides the
 * title once the canvas is active. The inherited SetGameOver, reachable as a message, enters
 * GameOver, where Update counts down to the title's return.
 */
#include "game/app/MainGame.h"

#include "engine/core/Time.h"
#include "game/app/ZeltSys.h"

namespace game {

void MainGame::Describe(eng::TypeBuilder<MainGame>& t) {
    t.Message("Initialize", &MainGame::Initialize);
    t.Message("SetGameOver", static_cast<void (MainGame::*)(float)>(&MainGame::SetGameOver));
    t.Message("OnClick_Button_Game_Start", &MainGame::OnClick_Button_Game_Start);
    t.Message("OnClick_Button_DebugButtonOnOff", &MainGame::OnClick_Button_DebugButtonOnOff);
    t.Message("OnClick_Button_Game_End", &MainGame::OnClick_Button_Game_End);
}

void MainGame::Start() {
    // Must come before Initialize, which does nothing until the app canvas has been found.
    SetUpScene(false);
    AddOperator();
    Initialize();
}

void MainGame::Initialize() {
    if (!m_AppCanvas) return;
    SetSceneShown(true);   // a second showing: the title hid them when it took the screen back
    m_MenuPhase = MenuPhase::Start;
}

void MainGame::Update() {
    eng::GameObject* canvas = m_AppCanvas.Get();
    if (!canvas) return;
    switch (m_MenuPhase) {
    case MenuPhase::Start:
        if (canvas->ActiveInHierarchy()) {
            SetTitleShown(false);
            m_MenuPhase = MenuPhase::Update;
        }
        break;
    case MenuPhase::GameOver:
        m_ResultMoveTimer += eng::Time::DeltaTime();
        // SetGameOver(0.5) gives a wait of 1.0 + 0.5 = 1.5 seconds.
        if (m_ResultMoveTimer >= GameOverToResultTime + m_AddResultGoTime) {
            ReturnToTitle();
            if (eng::GameObject* app = ZeltSys::GetGoZeltSysAppCanvas()) app->SetActive(true);
            canvas->SetActive(false);
            // None leaves Update idle until Initialize is called for the next showing.
            m_MenuPhase = MenuPhase::None;
        }
        break;
    default: break;
    }
}

} // namespace game
