/*
 * Runs its scene as a state machine on m_MenuPhase. StartProc sets Start only once PreZeltSys has
 * finished; a choice in m_SelectNo begins the fade-out, and End then leaves through ZeltSys.
 */
#include "game/app/AppBase.h"

#include "engine/platform/Input.h"
#include "game/app/ZeltSys.h"

namespace game {

void AppBase::Describe(eng::TypeBuilder<AppBase>& t) {
    t.Message("OnClick_Button_Test_001", &AppBase::OnClick_Button_Test_001);
}

void AppBase::Start() { StartRoutine(StartProc()); }

eng::Routine AppBase::StartProc() {
    co_await PreZeltSys(MenuName, true);
    m_SelectNo = SelectNo::None;
    m_MenuPhase = MenuPhase::Start;
}

void AppBase::Update() {
    if (StepFadeIn(m_MenuPhase, 0.5f) || StepFadeOut(m_MenuPhase, 0.5f)) return;
    switch (m_MenuPhase) {
    case MenuPhase::Start: m_MenuPhase = MenuPhase::FadeInSet; break;
    case MenuPhase::Update:
        if (eng::Input::GetMouseButtonDown(eng::MouseButton::Right)) m_SelectNo = SelectNo::Return;
        if (m_SelectNo != SelectNo::None) m_MenuPhase = MenuPhase::FadeOutSet;
        break;
    case MenuPhase::End:
        PostZeltSys();
        ZeltSys::LoadPrevScene();
        // None matches no case above, so PostZeltSys and LoadPrevScene run once even if Update is
        // called again before the scene is gone.
        m_MenuPhase = MenuPhase::None;
        break;
    default: break;
    }
}

} // namespace game
