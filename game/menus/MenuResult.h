#pragma once
// The result screen's controller (on "AppCanvas" of "MenuResult"): turns the
// finished game's score into experience (the gauge filling, rank-ups with a
// pop-up) and coins, asks for a store review on the third, ninth and
// eighteenth result, saves, and hands the display back to the title under a
// transition, reloading its own scene so every showing starts fresh. It waits
// for the experience table before its first showing. Opened by a stage
// (SetReturnTo before it is shown) it hands back to that stage instead: the
// stage closes it under its own transition, so the next stage is built under
// the same cover. BONUS x2 (the stand-in for a rewarded advert) doubles the
// coins once. Opened on its own (--scene) it starts the system root, shows
// m_OpenedAloneScore, and leaves for the title scene. Owned by its object;
// main thread.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/menus/ResultExpCounter.h"

namespace eng {
class Text;
class Slider;
class Button;
} // namespace eng

namespace game {

class MenuResult : public eng::Component {
    ENG_COMPONENT(MenuResult)
public:
    enum class SelectNo : int { None = -1, Title = 0 };
    enum class MenuPhase : int {
        None = 0, Start, FadeInSet, FadeInWait, ExpAdd, RankUpPopUp, Update, ReviewWait, RewardVideoEndWait,
        InterstitialWait, CountUpPoint, ReturnTitle, FadeOutSet, FadeOutWait, End
    };
    enum TextNo : int { Coin = 0, Rank, RankExp, TextNoMax };
    enum BtnNo : int { Title = 0, Review_Rate, Review_Notnow, BtnNoMax };
    enum BtnAdsNo : int { RewardVideo = 0 };
    static constexpr float TitleButtonActiveTime = 1.0f;
    static constexpr float PopUpWaitTime = 2.0f;
    static constexpr float CoinWaitTime = 2.5f;
    static inline const std::string MenuName = "リザルト画面";

    static void Describe(eng::TypeBuilder<MenuResult>& t);

    std::string URL_StoreReview;    // the store's review page (the rate answer opens it)
    int m_OpenedAloneScore = 0;     // the game score shown when the scene is opened on its own

    // Prepares a showing from the common values; nothing without a canvas.
    void Initialize();
    // Starts the return to the title under a transition.
    void SetTransition();
    // Whom to hand back to (an object with "OnResultEnd", and "Close" is then
    // theirs to call); an empty handle hands back to the title.
    void SetReturnTo(const eng::MessageArg& opener);
    // Hides the screen and has its scene reloaded for the next showing.
    void Close();

    void OnClick_Button_Next();
    void OnClick_Button_ReviewYes();
    void OnClick_Button_ReviewNo();
    void OnClick_Button_ConnectionErrorEnd();
    // BONUS x2: doubles this result's coins, once, while the title button can be pressed.
    void OnClick_Button_Ads();

    MenuPhase GetMenuPhase() const { return m_MenuPhase; }
    int GetAddExp() const { return m_Counter.GetAddExp(); }
    int GetPoint() const { return m_GetPoint; }
    bool IsReviewOpen() const { return m_IsReview; }
    bool IsBonusTaken() const { return m_IsBonusTaken; }
    eng::GameObject* GetAppCanvas() const { return m_AppCanvas.Get(); }

    void Start() override;
    void Update() override;

private:
    eng::Routine SetUp();
    eng::Routine ProcTransition();
    void GaugeUpdate(double v);
    void StartTitleButtonTimer();
    void AdvanceInterstitial();
    void ShowRankUpPopUp();
    void HidePopUps();
    void SetBonusButton(bool usable);
    void WriteCoinText(int coins);
    void WriteScoreText();

    SelectNo m_SelectNo = SelectNo::None;
    MenuPhase m_MenuPhase = MenuPhase::None;
    std::array<eng::Handle<eng::Text>, TextNoMax> m_Texts;
    eng::Handle<eng::Slider> m_ExpSlider;
    eng::Handle<eng::GameObject> m_AppCanvas;
    eng::Handle<eng::GameObject> m_UICmnData;
    std::array<eng::Handle<eng::Button>, BtnNoMax> m_Buttons;
    static inline std::vector<eng::Handle<eng::Button>> m_StaticButtons;
    float m_ProcTimer = 0;
    float m_WaitTimer = 0;
    int m_GetPoint = 0;
    eng::Handle<eng::GameObject> m_PopUpBack;
    ResultExpCounter m_Counter;
    bool m_IsRankUp = false;
    eng::Handle<eng::GameObject> m_ReviewPopUp;
    bool m_IsReview = false;
    bool m_GoToReview = false;
    bool m_IsPopUpReview = false;
    eng::Handle<eng::GameObject> m_RankUp_PopUp;
    eng::Handle<eng::Text> m_RankUpText;
    eng::Handle<eng::GameObject> m_ConnectionError;
    eng::Handle<eng::Text> m_ScoreText;   // "Text_Score", when the scene has one
    bool m_IsOpenedAlone = false;
    bool m_IsBonusTaken = false;
    eng::Handle<eng::GameObject> m_ReturnTo;   // the stage that opened the screen; empty: the title

public:
    MenuResult();
};

} // namespace game
