/*
 * Pays out a finished stage: the score becomes experience and coins, which are counted up on
 * screen before control returns to the opener or the title. SetUp finds the widgets and loads the
 * experience table, Initialize works out the payout and sets the first phase, and Update walks
 * through the phases: fade-in, experience count, rank-up pop-up if earned, wait for the title
 * button, coin count, review dialog if due, then saving and leaving. The title and review buttons
 * just set flags that Update reads, while the bonus button changes the pending coins directly.
 */
#include "game/menus/MenuResult.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/app/AppCommon.h"
#include "game/app/EventLog.h"
#include "game/app/TransitionSys.h"
#include "game/app/ZeltFade.h"
#include "game/app/ZeltSys.h"
#include "game/data/GD_Exp.h"
#include "game/menus/MenuScreen.h"
#include "game/menus/MenuTitle.h"
#include "game/menus/ResultRules.h"
#include "game/ui/CmnTimertoActive.h"

namespace game {
namespace {
constexpr const char* Screen = "MenuResult";
using Slot = AppCommon::LoadSceneNo;

// A rank without a record needs 0, a value for which GaugeUpdate skips its division.
int NeedOf(int rank) {
    std::shared_ptr<const ExpData> d = GD_Exp::GetData(rank);
    return d ? d->m_NeedExp : 0;
}

// The ad pacing draws from a stream of its own (seeded from the run's seed),
// so a result between two stages leaves the game's stream, and with it the
// next stage's course, as it was.
eng::RandomStream& PacingStream() {
    static eng::RandomStream stream;
    static std::uint64_t seededWith = 0;
    static bool seeded = false;
    const std::uint64_t seed = eng::Random::GetSeed() ^ 0xA5A5F00DC0FFEEull;
    // The stream is seeded again only when the run's seed changes, so later results of the same
    // run draw on from where the last one stopped. The separate flag is needed because a mixed
    // seed of 0 would match the initial seededWith and leave the stream unseeded.
    if (!seeded || seededWith != seed) {
        stream.Seed(seed);
        seededWith = seed;
        seeded = true;
    }
    return stream;
}
} // namespace

MenuResult::MenuResult() : m_Counter(AppCommon::m_PlayerRank, AppCommon::m_PlayerExp, NeedOf) {}

void MenuResult::Describe(eng::TypeBuilder<MenuResult>& t) {
    t.Setting("URL_StoreReview", &MenuResult::URL_StoreReview)
        .Setting("m_OpenedAloneScore", &MenuResult::m_OpenedAloneScore)
        .Message("Initialize", &MenuResult::Initialize)
        .Message("OnClick_Button_Next", &MenuResult::OnClick_Button_Next)
        .Message("OnClick_Button_ReviewYes", &MenuResult::OnClick_Button_ReviewYes)
        .Message("OnClick_Button_ReviewNo", &MenuResult::OnClick_Button_ReviewNo)
        .Message("OnClick_Button_ConnectionErrorEnd", &MenuResult::OnClick_Button_ConnectionErrorEnd)
        .Message("OnClick_Button_Ads", &MenuResult::OnClick_Button_Ads)
        .Message("SetReturnTo", &MenuResult::SetReturnTo)
        .Message("Close", &MenuResult::Close)
        .RoutineNamed("ProcTransition", &MenuResult::ProcTransition);
}

void MenuResult::Start() { StartRoutine(SetUp()); }

eng::Routine MenuResult::SetUp() {
    // Opened on its own the scene has no system root yet; as a slot scene it relies on the title's.
    if (!ZeltSys::GetGoZeltSys()) {
        m_IsOpenedAlone = true;
        ZeltSys::ZeltSysStart();
    }
    m_AppCanvas = AppCommon::GetRootCanvas(Screen, ZeltSys::AppCanvasName, true);
    eng::GameObject* canvas = m_AppCanvas.Get();
    // A missing canvas is only reported here: the later lookups start from null, and Initialize
    // and Update both return early without it.
    if (!canvas) MenuScreen::Report(Screen, "no root \"AppCanvas\" in the scene");
    m_UICmnData = eng::GameObject::ChildAt(Screen, canvas, "UI_CmnDataAndCoverBG");
    eng::GameObject* slider = eng::GameObject::ChildAt(Screen, m_UICmnData.Get(), "Slider_Rank");
    m_Texts[Coin] = MenuScreen::FirstText(Screen, eng::GameObject::ChildAt(Screen, m_UICmnData.Get(), "Image_Coin_Base"));
    m_Texts[Rank] = MenuScreen::Get<eng::Text>(Screen, eng::GameObject::ChildAt(Screen, slider, "Text"));
    m_Texts[RankExp] = MenuScreen::Get<eng::Text>(Screen, eng::GameObject::ChildAt(Screen, slider, "Text_RankExp"));
    m_ExpSlider = MenuScreen::Get<eng::Slider>(Screen, slider);
    m_PopUpBack = eng::GameObject::ChildAt(Screen, canvas, "Button_PopUpBack");
    m_Buttons[Title] = MenuScreen::Get<eng::Button>(Screen, eng::GameObject::ChildAt(Screen, canvas, "Button_Title"));
    m_ReviewPopUp = eng::GameObject::ChildAt(Screen, canvas, "Image_Dialog_Rate");
    m_Buttons[Review_Rate] = MenuScreen::Get<eng::Button>(Screen, eng::GameObject::ChildAt(Screen, m_ReviewPopUp.Get(), "Button_Rate"));
    m_Buttons[Review_Notnow] =
        MenuScreen::Get<eng::Button>(Screen, eng::GameObject::ChildAt(Screen, m_ReviewPopUp.Get(), "Button_NotNow"));
    m_StaticButtons.clear();
    m_StaticButtons.emplace_back(MenuScreen::Get<eng::Button>(Screen, eng::GameObject::ChildAt(Screen, canvas, "Button_Ads")));
    m_RankUp_PopUp = eng::GameObject::ChildAt(Screen, canvas, "Image_PopUp_RankUp");
    m_RankUpText = MenuScreen::Get<eng::Text>(Screen, eng::GameObject::ChildAt(Screen, m_RankUp_PopUp.Get(), "Text"));
    m_ConnectionError = eng::GameObject::ChildAt(Screen, canvas, "ConnectionError");
    if (canvas)
        if (eng::Transform* t = canvas->GetTransform().Find("Text_Score")) m_ScoreText = t->GetGameObject().GetComponent<eng::Text>();
    if (m_IsOpenedAlone) AppCommon::m_GameScore = m_OpenedAloneScore;
    HidePopUps();   // the canvas may be shown while the table still loads

    // The experience table is read here first: wait for its load (nothing else loads it).
    co_await GD_Exp::Load();
    if (!GD_Exp::IsLoaded()) MenuScreen::Report(Screen, "the experience table is empty; ranks cannot be passed");
    // Comes after the load because Initialize works out ranks through NeedOf.
    Initialize();
}

// Can be called again for a further result, so it resets the phase, the timers and the selection.
// Begin comes before the texts and the gauge, which read the counter.
void MenuResult::Initialize() {
    eng::GameObject* canvas = m_AppCanvas.Get();
    if (!canvas) return;
    MenuScreen::SetDebugTitle(MenuName);
    if (AppCommon* common = ZeltSys::GetAppCommon())
        if (common->GetRootCanvasSlot(Slot::MainGame)) common->UnloadScenes(Slot::MainGame);

    const int score = AppCommon::m_GameScore;
    m_Counter.Begin(ResultRules::RewardExp(score));
    m_GetPoint = ResultRules::RewardCoins(score);
    m_IsBonusTaken = false;
    SetBonusButton(false);
    WriteCoinText(AppCommon::m_HaveCoin);
    // Shown one higher than stored: a stored rank of 0 reads 1.
    MenuScreen::SetText(m_Texts[Rank].Get(), std::to_string(AppCommon::m_PlayerRank + 1));
    WriteScoreText();
    GaugeUpdate(m_Counter.GetShownExp());
    m_IsRankUp = false;
    m_ProcTimer = 0;
    m_WaitTimer = 0;
    // A title press kept from the previous result would make the Update phase leave at once.
    m_SelectNo = SelectNo::None;
    HidePopUps();
    m_MenuPhase = MenuPhase::Start;
    // The experience is only counted in over the coming frames, so the rank for the event is
    // worked out ahead.
    const int rankAfter =
        ResultExpCounter::RankAfter(AppCommon::m_PlayerRank, AppCommon::m_PlayerExp, m_Counter.GetAddExp(), NeedOf);
    EventLog::Write("result", {{"score", score},
                               {"coins", m_GetPoint},
                               {"exp", m_Counter.GetAddExp()},
                               {"rank", rankAfter + 1}});
}

void MenuResult::WriteScoreText() {
    MenuScreen::SetText(m_ScoreText.Get(), "SCORE " + std::to_string(AppCommon::m_GameScore) + "\n+" +
                                               std::to_string(m_Counter.GetAddExp()) + " EXP   +" +
                                               std::to_string(m_GetPoint) + " COINS");
}

void MenuResult::WriteCoinText(int coins) { MenuScreen::SetText(m_Texts[Coin].Get(), std::to_string(coins)); }

// The bonus is offered while the title button can be pressed and there are coins to double.
void MenuResult::SetBonusButton(bool usable) {
    eng::Button* ads = m_StaticButtons.empty() ? nullptr : m_StaticButtons[0].Get();
    if (!ads) return;
    ads->SetInteractable(usable);
    ads->GetGameObject().SetActive(usable);
}

// Works once per result and only while the title choice is open. The doubled amount replaces
// m_GetPoint and is paid later in CountUpPoint, so nothing reaches the purse here. Doubling in
// long long avoids int overflow before the cap: 30 coins become 60.
void MenuResult::OnClick_Button_Ads() {
    if (m_MenuPhase != MenuPhase::Update || m_IsBonusTaken || m_GetPoint <= 0) return;
    m_IsBonusTaken = true;
    m_GetPoint = int(std::min<long long>(2LL * m_GetPoint, AppCommon::HaveCoinMax));
    SetBonusButton(false);
    WriteScoreText();
    EventLog::Write("bonus", {{"coins", m_GetPoint}});
}

// An argument that is not an object handle clears the opener, and the result then ends with the
// title transition.
void MenuResult::SetReturnTo(const eng::MessageArg& opener) {
    const auto* go = std::get_if<eng::Handle<eng::GameObject>>(&opener);
    m_ReturnTo = go ? *go : eng::Handle<eng::GameObject>{};
}

void MenuResult::Close() {
    TransitionSys::SetSceneReset(Slot::MenuResult);
    // Hiding the canvas cancels this object's routines (the return transition's among them), so it comes last.
    MenuScreen::SetActive(m_AppCanvas, false);
}

void MenuResult::HidePopUps() {
    MenuScreen::SetActive(m_PopUpBack, false);
    if (eng::GameObject* back = m_PopUpBack.Get())
        if (auto* im = back->GetComponent<eng::Image>()) im->SetColor(AppCommon::MasKColor);
    if (eng::Button* b = m_Buttons[Title].Get()) b->GetGameObject().SetActive(false);
    MenuScreen::SetActive(m_RankUp_PopUp, false);
    MenuScreen::SetActive(m_ConnectionError, false);
    MenuScreen::SetActive(m_ReviewPopUp, false);
}

void MenuResult::GaugeUpdate(double v) {
    const int need = m_Counter.GetNeedExp();
    if (eng::Slider* s = m_ExpSlider.Get()) s->SetValueWithoutNotify(ResultRules::GaugeValue(v, need));
    // With need 100, a value of 130.7 gives 30 and exactly 100 gives 0. A need of 0 or less keeps
    // the whole value and avoids dividing by zero.
    const long long within = need > 0 ? static_cast<long long>(v) % need : static_cast<long long>(v);
    MenuScreen::SetText(m_Texts[RankExp].Get(), ResultRules::GaugeText(within, need));
}

// Both ways into the Update phase pass through here. The bonus is offered at once, the title
// button only after TitleButtonActiveTime. The timer component is reused, so repeated results do
// not pile up timers.
void MenuResult::StartTitleButtonTimer() {
    SetBonusButton(m_GetPoint > 0 && !m_IsBonusTaken);
    eng::Button* b = m_Buttons[Title].Get();
    if (!b) return;
    CmnTimertoActive* timer = GetGameObject().GetComponent<CmnTimertoActive>();
    if (!timer) timer = &GetGameObject().AddComponent<CmnTimertoActive>();
    timer->m_IsUnscaled = true;
    timer->SetActiveTime(TitleButtonActiveTime, &b->GetGameObject(), true);
}

// Called after the count is done, so several rank-ups in one result give a single pop-up with the
// final rank.
void MenuResult::ShowRankUpPopUp() {
    MenuScreen::SetText(m_RankUpText.Get(), std::to_string(AppCommon::m_PlayerRank + 1));
    eng::GameObject* pop = m_RankUp_PopUp.Get();
    if (!pop) return;
    pop->SetActive(true);
    pop->GetTransform().SetLocalScale({0, 0, 0});
    eng::Tween::ScaleTo(*pop, {1, 1, 1}, 0.5f, eng::Ease::EaseOutBack).SetUnscaled(true);
}

void MenuResult::Update() {
    eng::GameObject* canvas = m_AppCanvas.Get();
    if (!canvas) return;
    // Real time: a stage that opens the screen pauses behind it.
    const float dt = eng::Time::UnscaledDeltaTime();
    switch (m_MenuPhase) {
    case MenuPhase::Start:
        // The payout may be prepared while the canvas is still hidden; it waits here until the
        // canvas is active.
        if (canvas->ActiveInHierarchy()) m_MenuPhase = MenuPhase::FadeInSet;
        break;
    case MenuPhase::FadeInSet:
        ZeltFade::SetFadeIn(0.01f);
        m_MenuPhase = MenuPhase::FadeInWait;
        break;
    case MenuPhase::FadeInWait:
        if (ZeltFade::IsFadeEnd()) {
            eng::Log::Info("FadeInEnd");
            m_MenuPhase = MenuPhase::ExpAdd;
        }
        break;
    case MenuPhase::ExpAdd: {
        // One counter step per frame. A RankUp step stays in this phase and leaves m_IsRankUp set,
        // since the count may go on; Done moves on.
        const ResultExpCounter::Step step = m_Counter.Update(dt);
        if (step == ResultExpCounter::Step::RankUp) {
            m_IsRankUp = true;
            MenuScreen::SetText(m_Texts[Rank].Get(), std::to_string(AppCommon::m_PlayerRank + 1));
        }
        GaugeUpdate(m_Counter.GetShownExp());
        if (step != ResultExpCounter::Step::Done) break;
        if (m_IsRankUp) {
            ShowRankUpPopUp();
            m_MenuPhase = MenuPhase::RankUpPopUp;
        } else {
            StartTitleButtonTimer();
            m_MenuPhase = MenuPhase::Update;
        }
        break;
    }
    case MenuPhase::RankUpPopUp:
        m_ProcTimer += dt;
        if (m_ProcTimer >= PopUpWaitTime) {
            MenuScreen::SetActive(m_RankUp_PopUp, false);
            m_ProcTimer = 0;
            StartTitleButtonTimer();
            m_MenuPhase = MenuPhase::Update;
        }
        break;
    case MenuPhase::Update:
        // Rests here until OnClick_Button_Next sets the choice; the bonus can be taken meanwhile.
        if (m_SelectNo != SelectNo::Title) break;
        if (eng::Button* b = m_Buttons[Title].Get()) b->GetGameObject().SetActive(false);
        SetBonusButton(false);
        // Without coins m_WaitTimer stays 0 and the next phase skips the count-up.
        if (m_GetPoint > 0) m_WaitTimer = CoinWaitTime;
        m_MenuPhase = MenuPhase::CountUpPoint;
        break;
    case MenuPhase::CountUpPoint:
        if (m_WaitTimer > 0) {
            // The wait is the coins counting up into the purse.
            m_WaitTimer -= dt;
            // Only the display counts up; the purse changes after the wait. With 100 coins owned
            // and 40 earned, half of CoinWaitTime gives done 0.5 and shows 120. The clamp holds
            // the share at 1 when the last frame takes the timer below 0.
            const double done = std::clamp(1.0 - double(m_WaitTimer) / CoinWaitTime, 0.0, 1.0);
            const long long shown = AppCommon::m_HaveCoin + static_cast<long long>(done * m_GetPoint);
            WriteCoinText(int(std::min<long long>(shown, AppCommon::HaveCoinMax)));
            break;
        }
        m_WaitTimer = 0;
        // Both branches below leave this phase, so the coins are added once per result.
        AppCommon::AddHaveCoin(m_GetPoint);
        WriteCoinText(AppCommon::m_HaveCoin);
        if (ResultRules::IsReviewDue(AppCommon::m_ReviewCount, m_IsPopUpReview, AppCommon::m_IsViewReview)) {
            m_IsReview = true;
            MenuScreen::SetActive(m_ReviewPopUp, true);
            MenuScreen::SetActive(m_PopUpBack, true);
            m_MenuPhase = MenuPhase::ReviewWait;
        } else {
            m_MenuPhase = MenuPhase::ReturnTitle;
            AdvanceInterstitial();
        }
        break;
    case MenuPhase::ReviewWait:
        if (AppCommon::IsiOSReviewInApplication()) m_IsReview = false;
        if (m_IsReview) break;
        if (m_GoToReview) {
            AppCommon::m_IsViewReview = true;
            eng::Device::RequestStoreReview(URL_StoreReview);
        }
        MenuScreen::SetActive(m_ReviewPopUp, false);
        MenuScreen::SetActive(m_PopUpBack, false);
        m_IsPopUpReview = true;
        m_MenuPhase = MenuPhase::ReturnTitle;
        AdvanceInterstitial();
        break;
    case MenuPhase::ReturnTitle:
        AppCommon::AddGamePlayCount();
        if (!AppCommon::m_IsViewReview) AppCommon::AddReviewCount();
        // Coins, experience and the counts have changed by now, so this one save follows the whole
        // payout.
        MenuScreen::SaveProgress();
        // Holds the coins as paid, after any doubling, and the rank as shown. The count rises by
        // one, so two equal results can still be told apart.
        AppCommon::m_LastResult = {m_GetPoint, m_Counter.GetAddExp(), AppCommon::m_PlayerRank + 1,
                                   AppCommon::m_LastResult.count + 1};
        // Set before handing over, so that a phase the opener sets in reply, for instance by
        // sending Initialize, is not overwritten with None.
        m_MenuPhase = MenuPhase::None;
        if (eng::GameObject* opener = m_ReturnTo.Get()) opener->SendMessage("OnResultEnd");
        else SetTransition();
        break;
    default: break;
    }
}

void MenuResult::AdvanceInterstitial() {
    const bool due = ResultRules::AdvanceInterstitial(AppCommon::m_InterstitialCount, PacingStream().Range(1, 3));
    if (due) eng::Log::Info("MenuResult: an interstitial ad is due (no ad service is connected)");
}

// The name must match the RoutineNamed entry in Describe, and the routine belongs to this object.
void MenuResult::SetTransition() { TransitionSys::SetTransition(0.3f, this, "ProcTransition", false); }

eng::Routine MenuResult::ProcTransition() {
    eng::GameObject* ctrl = ZeltSys::GetGoZeltSysAppCtrl();
    MenuTitle* title = ctrl ? ctrl->GetComponent<MenuTitle>() : nullptr;
    if (!title) {
        // Opened on its own: no title scene stands behind this one.
        ZeltSys::SetNextSceneName("MenuTitle");
        ZeltSys::LoadNextScene();
        co_return;
    }
    AppCommon::InitAppCanvas();
    // The title is made ready and its canvas shown before Close, which cancels this object's
    // routines.
    title->Initialize();
    if (eng::GameObject* app = ZeltSys::GetGoZeltSysAppCanvas()) app->SetActive(true);
    Close();
    co_return;
}

// Presses in other phases are ignored, so the screen cannot be left before the experience count is
// done.
void MenuResult::OnClick_Button_Next() {
    if (m_MenuPhase == MenuPhase::Update) m_SelectNo = SelectNo::Title;
}

void MenuResult::OnClick_Button_ReviewYes() {
    m_IsReview = false;
    m_GoToReview = true;
}

void MenuResult::OnClick_Button_ReviewNo() {
    m_IsReview = false;
    // Written here too, so a yes from an earlier result does not carry over.
    m_GoToReview = false;
}

void MenuResult::OnClick_Button_ConnectionErrorEnd() {
    MenuScreen::SetActive(m_ConnectionError, false);
    MenuScreen::SetActive(m_PopUpBack, false);
}

} // namespace game
