#include "game/app/AppBase.h"

#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "game/app/ZeltFade.h"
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
    switch (m_MenuPhase) {
    case MenuPhase::None: break;
    case MenuPhase::Start: m_MenuPhase = MenuPhase::FadeInSet; break;
    case MenuPhase::FadeInSet:
        ZeltFade::SetFadeIn(0.5f);
        m_MenuPhase = MenuPhase::FadeInWait;
        break;
    case MenuPhase::FadeInWait:
        if (ZeltFade::IsFadeEnd()) {
            eng::Log::Info("FadeInEnd");
            m_MenuPhase = MenuPhase::Update;
        }
        break;
    case MenuPhase::Update:
        if (eng::Input::GetMouseButtonDown(eng::MouseButton::Right)) m_SelectNo = SelectNo::Return;
        if (m_SelectNo != SelectNo::None) m_MenuPhase = MenuPhase::FadeOutSet;
        break;
    case MenuPhase::FadeOutSet:
        ZeltFade::SetFadeOut(0.5f);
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
        ZeltSys::LoadPrevScene();
        m_MenuPhase = MenuPhase::None;
        break;
    }
}

} // namespace game
