/*
 * Runs the splash as a phase machine. StartProc does the set-up and moves the phase from None to
 * Start, and until then Update has nothing to do. Update then lets the shared fade steps act
 * first, counts the logo's time down between them, and at End hands the canvas back before asking
 * for the next scene.
 */
#include "game/app/SplashScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/app/ZeltSys.h"

namespace game {

// Width over height against 9:16: a square screen gives 1 / 0.5625 = 1.78, a taller one stays at
// 1. A size of zero or less also gives 1, avoiding a division by zero.
float SplashScreen::LogoScale(int w, int h) {
    if (w <= 0 || h <= 0) return 1.0f;
    const float r = (float(w) / float(h)) / 0.5625f;
    return r > 1.0f ? r : 1.0f;
}

void SplashScreen::Start() { StartRoutine(StartProc()); }

eng::Routine SplashScreen::StartProc() {
    co_await PreZeltSys(MenuName, false);
    m_Timer = m_TimerMax;
    if (eng::GameObject* logo = eng::GameObject::Find("Image_Logo")) {
        m_Logo = logo->GetComponent<eng::Image>();
        const float r = LogoScale(eng::Screen::Width(), eng::Screen::Height());
        if (r > 1.0f)
            if (auto* rt = logo->GetComponent<eng::RectTransform>()) rt->SetSizeDelta(rt->GetSizeDelta() * r);
    } else {
        eng::Log::Warn("SplashScreen: no \"Image_Logo\" to show");
    }
    m_SelectNo = SelectNo::Title;
    m_MenuPhase = MenuPhase::Start;
}

void SplashScreen::Update() {
    // After each logo's fade out the next logo, or on when the last has faded out.
    FadeOutExtras nextLogo;
    nextLogo.again = [this] {
        // With m_LogoCountMax at 1 the first fade out counts to 1 and ends the splash.
        if (++m_LogoCount >= m_LogoCountMax) return false;
        m_Timer = m_TimerMax;
        return true;
    };
    if (StepFadeIn(m_MenuPhase, 0.5f) || StepFadeOut(m_MenuPhase, 0.5f, nextLogo)) return;
    switch (m_MenuPhase) {
    case MenuPhase::Start: m_MenuPhase = MenuPhase::FadeInSet; break;
    case MenuPhase::Update:
        if (m_Timer > 0) m_Timer -= eng::Time::DeltaTime();
        else m_MenuPhase = MenuPhase::FadeOutSet;
        break;
    case MenuPhase::End:
        PostZeltSys();
        ZeltSys::SetNextSceneName(NextSceneName[std::size_t(m_SelectNo)]);
        ZeltSys::LoadNextScene();
        // None matches no case, so the scene change is asked for once.
        m_MenuPhase = MenuPhase::None;
        break;
    default: break;
    }
}

} // namespace game
