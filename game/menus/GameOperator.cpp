/*
 * Runs the on-screen side of a timed game. StartUp collects the scene's texts and builds a
 * TimedGameClock; Update then advances that clock, and Apply copies its state into the texts and
 * the dimming layer. m_Clock doubles as the switch: while it is null, Update does nothing. When
 * the clock finishes, the components on the same object get one SetGameOver message. The title's
 * operator at the end merely raises a flag after a delay.
 */
#include "game/menus/GameOperator.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/AppCommon.h"
#include "game/app/ZeltSys.h"
#include "game/menus/MenuScreen.h"
#include "game/menus/MenuTitle.h"

namespace game {
namespace {
constexpr const char* Screen = "GameOperator";

// The alpha is clamped to 0..1 and multiplies the base colour's own, so base alpha 0.8 with a look
// of 0.5 gives 0.4. Starting from base each time keeps repeated calls from adding up.
void Look(eng::Text* t, const CountLook& look, eng::Color base) {
    if (!t) return;
    t->SetText(look.text);
    t->GetGameObject().GetTransform().SetLocalScale({look.scale, look.scale, look.scale});
    t->SetColor({base.r, base.g, base.b, base.a * std::max(0.0f, std::min(look.alpha, 1.0f))});
}
} // namespace

void GameOperator::Describe(eng::TypeBuilder<GameOperator>& t) {
    t.Message("DebugSetEnd", &GameOperator::DebugSetEnd)
        .Message("DebugSetDebugButtonChange", &GameOperator::DebugSetDebugButtonChange);
}

// Each time the scene is shown (its canvas activated) a fresh game starts:
// hiding the canvas at the end cancels the chain, so a second showing would
// otherwise stand on "FINISH".
void GameOperator::OnEnable() {
    // Drops the finished clock at once, so Update stays idle until StartUp has built the next one.
    m_Clock.reset();
    StartRoutine(StartUp());
}

eng::Routine GameOperator::StartUp() {
    AppCommon::m_GameScore = 0;
    m_ToldGameOver = false;
    eng::GameObject& self = GetGameObject();
    if (eng::GameObject* dim = eng::GameObject::ChildAt(Screen, &self, "Image_BlackBack")) {
        m_DebugBlackBack = MenuScreen::Get<eng::Image>(Screen, dim);
        if (eng::Image* im = m_DebugBlackBack.Get()) im->SetColor(AppCommon::MasKColor);
    }
    if (eng::GameObject* cam = AppCommon::GetRootCanvas("MainGame", "Main Camera", false))
        m_GmCamera = cam->GetComponent<eng::Camera>();
    m_Texts[Start_] = MenuScreen::Get<eng::Text>(Screen, eng::GameObject::ChildAt(Screen, &self, "Text_Start"));
    m_Texts[Finish] = MenuScreen::Get<eng::Text>(Screen, eng::GameObject::ChildAt(Screen, &self, "Text_Finish"));
    m_Texts[TimeUpCount] = MenuScreen::Get<eng::Text>(Screen, eng::GameObject::ChildAt(Screen, &self, "Text_TimeUpCount"));
    m_Texts[Time] = MenuScreen::Get<eng::Text>(Screen, eng::GameObject::ChildAt(Screen, &self, "Image_Time_BG/Text"));
    m_Debug = eng::GameObject::ChildAt(Screen, &self, "Debug");
    if (eng::Text* t = m_Texts[Start_].Get()) {
        m_StartColor = t->GetColor();
        t->SetText("");
    }
    if (eng::Text* t = m_Texts[Finish].Get()) t->GetGameObject().SetActive(false);
    if (eng::Text* t = m_Texts[TimeUpCount].Get()) {
        m_TimeUpCntColor = t->GetColor();
        t->SetText("");
        t->GetGameObject().SetActive(true);
    }
    MenuScreen::SetText(m_Texts[Time].Get(), "1 : 00");
    MenuScreen::SetActive(m_Debug, false);
    co_await eng::NextFrame();
    m_Clock = std::make_unique<TimedGameClock>(ZeltSys::IsDebugMainGame());
    // Shows the new clock's first state without waiting for an Update.
    Apply();
}

void GameOperator::Update() {
    if (!m_Clock) return;
    m_Clock->Update(eng::Time::DeltaTime(), eng::Time::GetTargetFrameRate());
    Apply();
    // m_ToldGameOver limits the message to one per showing; StartUp clears it.
    if (m_Clock->JustFinished() && !m_ToldGameOver) {
        m_ToldGameOver = true;
        GetGameObject().SendMessage("SetGameOver", 0.0f);
    }
}

// Dereferences m_Clock, so a caller must make sure it exists.
void GameOperator::Apply() {
    const TimedGameClock& c = *m_Clock;
    // Start text left over after the two start phases is still drawn until the clock empties it;
    // then text, colour and scale return to normal.
    if (c.GetPhase() == TimedGameClock::Phase::StartCount || c.GetPhase() == TimedGameClock::Phase::StartAnim ||
        !c.GetStart().text.empty())
        Look(m_Texts[Start_].Get(), c.GetStart(), m_StartColor);
    else if (eng::Text* t = m_Texts[Start_].Get()) {
        t->SetText("");
        t->SetColor(m_StartColor);
        t->GetGameObject().GetTransform().SetLocalScale({1, 1, 1});
    }
    Look(m_Texts[TimeUpCount].Get(), c.GetEndCount(), m_TimeUpCntColor);
    MenuScreen::SetText(m_Texts[Time].Get(), c.GetClockText());
    if (eng::Image* dim = m_DebugBlackBack.Get()) dim->GetGameObject().SetActive(c.IsDimShown());
    if (eng::Text* t = m_Texts[Finish].Get()) {
        t->GetGameObject().SetActive(c.IsFinishShown());
        if (c.IsFinishShown()) t->SetText("FINISH");
    }
}

void GameOperator::DebugSetEnd() {
    if (m_Clock) m_Clock->SetEnd();
}

// The label names what the next press does: the first press shows Proc and reads DEBUG BUTTON OFF.
void GameOperator::DebugSetDebugButtonChange() {
    m_IsDebugProc = !m_IsDebugProc;
    eng::GameObject* debug = m_Debug.Get();
    MenuScreen::SetText(MenuScreen::TextByRule(Screen, eng::GameObject::ChildAt(Screen, debug, "Button_DebugButton")),
                        std::string("DEBUG BUTTON ") + (m_IsDebugProc ? "OFF" : "ON"));
    if (eng::GameObject* proc = eng::GameObject::ChildAt(Screen, debug, "Proc")) proc->SetActive(m_IsDebugProc);
}

void TitleOperator::Start() { StartRoutine(StartUp()); }

// IsGame turns true one frame and then two seconds after Start.
eng::Routine TitleOperator::StartUp() {
    m_MenuTitle = GetGameObject().GetComponent<MenuTitle>();
    co_await eng::NextFrame();
    co_await eng::WaitSeconds(2.0f);
    m_IsGame = true;
}

} // namespace game
