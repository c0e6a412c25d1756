/*
 * Runs the stage scene's phases from fade-in to game over and leaves through a transition. Update
 * hides the title and enters the fade; after SetGameOver and its wait, it hands a named routine to
 * TransitionSys, which lets the operator finish, brings the title back and asks for the slot's
 * reset. Initialize restarts the scene with a new operator.
 */
#include "game/app/MainGameTest.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/app/AppCommon.h"
#include "game/app/TransitionSys.h"
#include "game/app/ZeltFade.h"
#include "game/app/ZeltSys.h"

namespace game {

void MainGameTest::Describe(eng::TypeBuilder<MainGameTest>& t) {
    t.Setting("m_BackGroundCanvas", &MainGameTest::m_BackGroundCanvas);
    t.Message("Initialize", &MainGameTest::Initialize);
    t.Message("SetGameOver", static_cast<void (MainGameTest::*)(float)>(&MainGameTest::SetGameOver));
    t.Message("OnClick_Button_Game_Start", &MainGameTest::OnClick_Button_Game_Start);
    t.Message("OnClick_Button_End", &MainGameTest::OnClick_Button_End);
    // The spelling is part of the message name, so senders must use it unchanged.
    t.Message("OnClick_Buttn_ResetStage", &MainGameTest::OnClick_Buttn_ResetStage);
    t.Message("OnValueChanged_RotateX", &MainGameTest::OnValueChanged_RotateX);
    t.Message("OnClick_Button_DebugButtonOnOff", &MainGameTest::OnClick_Button_DebugButtonOnOff);
    t.Message("OnClick_Button_Debug_GameEnd", &MainGameTest::OnClick_Button_Debug_GameEnd);
    t.Message("OnClick_Button_Debug_ChangeAreaCheckDisp", &MainGameTest::OnClick_Button_Debug_ChangeAreaCheckDisp);
    t.Message("OnClick_Button_Debug_ChangeThrowProc", &MainGameTest::OnClick_Button_Debug_ChangeThrowProc);
    // SetTransitionMainGameTest passes this same name as a string; the two have to stay equal.
    t.RoutineNamed("TransitionMainGameTest", &MainGameTest::TransitionMainGameTest);
}

void MainGameTest::SetParticleRootHandler(RootHandler handler) { s_RootHandler = std::move(handler); }

void MainGameTest::Start() {
    SetUpScene(true);
    AddOperator();
    // The handler is static and read just once per Start, so it must be installed earlier; it
    // receives null when the scene has no "Root".
    if (s_RootHandler) s_RootHandler(m_Root.Get());
    // As Initialize, but the operator just added is already fresh: replacing it
    // would make one that only ever had Awake, and whose OnDestroy would come
    // after its successor's Awake.
    if (m_AppCanvas) m_MenuPhase = MenuPhase::Start;
}

void MainGameTest::Initialize() {
    if (!m_AppCanvas) return;
    if (eng::Component* old = m_Operator.Get()) {
        eng::GameObject::Destroy(old);
        // Cleared first because AddOperator leaves the handle alone when the type is not
        // registered; Forward would otherwise still aim at the old operator.
        m_Operator = nullptr;
        AddOperator();
    }
    m_MenuPhase = MenuPhase::Start;
}

void MainGameTest::Update() {
    eng::GameObject* canvas = m_AppCanvas.Get();
    // The switch below has no fade-in cases: StepFadeIn is given the phase for that, and a true
    // result ends the frame here.
    if (!canvas || StepFadeIn(m_MenuPhase, 0.01f)) return;
    switch (m_MenuPhase) {
    case MenuPhase::Start:
        if (canvas->ActiveInHierarchy()) {
            SetTitleShown(false);
            m_MenuPhase = MenuPhase::FadeInSet;
        }
        break;
    case MenuPhase::GameOver:
        m_ResultMoveTimer += eng::Time::DeltaTime();
        // The fixed part is 0, so without extra time the first GameOver frame already passes; with
        // 2 it takes two seconds.
        if (m_ResultMoveTimer >= GameOverToResultTime + m_AddResultGoTime) {
            SetTransitionMainGameTest();
            m_MenuPhase = MenuPhase::None;
        }
        break;
    default: break;
    }
}

void MainGameTest::SetTransitionMainGameTest() { TransitionSys::SetTransition(0.3f, this, "TransitionMainGameTest", false); }

eng::Routine MainGameTest::TransitionMainGameTest() {
    if (eng::Component* ope = m_Operator.Get()) {
        // The operator's own ending runs to its end before the title returns and its slot is
        // reset; without an operator the routine goes straight on.
        eng::RoutineHandle end = ope->StartRoutine("ProcEnd");
        while (end.IsRunning()) co_await eng::NextFrame();
    }
    ReturnToTitle();
    TransitionSys::SetSceneReset(AppCommon::LoadSceneNo::MainGameTest);
    if (eng::GameObject* canvas = ZeltSys::GetGoZeltSysAppCanvas()) canvas->SetActive(true);
}

} // namespace game
