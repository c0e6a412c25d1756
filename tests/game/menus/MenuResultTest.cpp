// The result screen from its data file, shown from the title's slot as the
// debug menu asks for it: experience, rank-ups and coins from the score, the
// review request at its counts, the save and the way back to the title.
#include "game/menus/MenuResult.h"

#include "engine/ui/Slider.h"
#include "game/debug/DbgStartPoint.h"
#include "game/menus/MenuTitle.h"
#include "game/stage/StageShell.h"
#include "tests/game/menus/MenusWorld.h"

using namespace game;
using Slot = AppCommon::LoadSceneNo;

namespace {

// Stands in for the stage that opens the result screen: counts the hand-backs.
class ResultOpener : public eng::Component {
    // Listens for the message that the result screen sends to whoever opened it. The count, rather
    // than a flag, lets a test tell one hand-back from two.
    ENG_COMPONENT(ResultOpener)
public:
    // The string is the name by which the message finds the method. If it stops matching what the
    // result screen sends, m_HandedBack stays 0 and the wait for the hand-back runs into its
    // limit.
    static void Describe(eng::TypeBuilder<ResultOpener>& t) { t.Message("OnResultEnd", &ResultOpener::OnResultEnd); }
    void OnResultEnd() { ++m_HandedBack; }
    bool WantsUpdates() const override { return false; }
    int m_HandedBack = 0;
};

// Gives two ways in: OpenResult shows the screen through the debug request, and
// LoadTitleWithResultSlot leaves it hidden for a stage to open. PressNextWhenShown then leaves the
// screen, and FinishReturn waits until the title has a new one in the slot.
class MenuResultTest : public menustest::MenusWorld {
protected:
    // The title with the result scene in its slot, opened for the current common values.
    MenuResult& OpenResult() {
        // With nothing to load for the two game scenes, no hand-over to the main game can compete
        // with the result screen. The request has to stand before the title loads, because the
        // title takes it during its start.
        NoSlotScene("MainGame");
        NoSlotScene("MainGameTest");
        DbgStartPoint::Request(DbgStartPoint::Screen::MenuResult);
        eng::SceneManager::LoadScene("MenuTitle");
        // The comparison relies on the order of the MenuPhase values: a screen already past ExpAdd
        // also ends the wait. The limit is high because the result scene loads in the background.
        FramesUntil([] { return Result() && Result()->GetMenuPhase() >= MenuResult::MenuPhase::ExpAdd; }, 3000);
        EXPECT_NE(Result(), nullptr);
        return *Result();
    }
    // Gives null while the slot is empty and also while its canvas is hidden, so a result scene
    // that merely waits in its slot does not count as open. That makes it usable as a polling
    // condition from the first frame on.
    static MenuResult* Result() {
        AppCommon* c = ZeltSys::GetAppCommon();
        eng::GameObject* canvas = c ? c->GetRootCanvasSlot(Slot::MenuResult) : nullptr;
        return canvas && canvas->ActiveSelf() ? canvas->GetComponent<MenuResult>() : nullptr;
    }
    static std::string TextOf(const std::string& path) {
        eng::GameObject* g = eng::GameObject::Find(path);
        eng::Text* t = g ? g->GetComponent<eng::Text>() : nullptr;
        return t ? t->GetText() : "<none>";
    }
    // Runs until the return transition is over and the fresh result scene waits in its slot.
    void FinishReturn() {
        // All three conditions are needed. Just after the press no transition may be running yet,
        // but the canvas is still active; later the slot is empty for a while between the unload
        // and the reload.
        FramesUntil([] { return TransitionSys::IsTransitionEnd() && SlotOf(Slot::MenuResult) &&
                                !SlotOf(Slot::MenuResult)->ActiveSelf(); }, 600);
    }
    // The title with its slots filled (the game scenes stand-ins), the result waiting hidden in its slot.
    void LoadTitleWithResultSlot() {
        eng::RegisterComponent<ResultOpener>();
        StandIn("MainGame");
        StandIn("MainGameTest");
        eng::SceneManager::LoadScene("MenuTitle");
        FramesUntil([] { return SlotOf(Slot::MenuResult) != nullptr; }, 3000);
        ASSERT_NE(SlotOf(Slot::MenuResult), nullptr);
        Frames(2);
    }
    // Runs until the result screen waits for the title button, then presses it.
    void PressNextWhenShown() {
        // ASSERT_TRUE can only be used in a function that returns void, which is why OpenResult,
        // returning a reference, checks with EXPECT_NE instead.
        FramesUntil([] { return Shown("Button_Title"); }, 900);
        ASSERT_TRUE(Shown("Button_Title"));
        Click("Button_Title");
    }
};

// Experience is the score divided by 100 and coins are the score itself, neither going below 0.
// For 15000 at rank 0 with 20 experience: 20 + 150 = 170, less the 120 needed leaves 50 at rank 1,
// short of its 280, so there is one rank-up.
TEST_F(MenuResultTest, ScoreGivesExperienceRankAndCoinsAndIsSaved) {
    struct Row {
        int score, rank, exp, coins;
        int rankAfter, expAfter, coinsAfter;
        bool popUp;
        const char* what;
    };
    // The shipped table: rank 0 needs 120, rank 1 needs 280, rank 2 needs 480.
    const Row rows[] = {
        {0, 0, 10, 5, 0, 10, 5, false, "no score: nothing earned"},
        {-40, 0, 10, 5, 0, 10, 5, false, "a negative score takes no coins"},
        {250, 0, 10, 5, 0, 12, 255, false, "250: 2 experience and 250 coins"},
        {15000, 0, 20, 0, 1, 50, 15000, true, "150 experience from 20 of 120: one rank-up, 50 carried"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row needs an empty data directory, because the existence of a save file later
        // serves as the sign that this row has saved. The values are set after ResetStatics, which
        // would otherwise wipe them, and before the screen opens and works from them.
        std::filesystem::remove_all(m_Dir / "data");
        AppCommon::ResetStatics();
        SaveDataManager::Load();
        EnsureRoot();
        AppCommon::m_GameScore = r.score;
        AppCommon::m_PlayerRank = r.rank;
        AppCommon::m_PlayerExp = r.exp;
        AppCommon::m_HaveCoin = r.coins;
        AppCommon::m_ReviewCount = 5;   // no review request in this table
        MenuResult& result = OpenResult();
        // Integer division drops the rest: 250 gives 2. Scores below 100, negative ones included,
        // give 0.
        EXPECT_EQ(result.GetAddExp(), r.score >= 100 ? r.score / 100 : 0);
        bool popUp = false;
        // The pop-up is gone again by the time the title button shows, so the condition remembers
        // having seen it while it polls.
        FramesUntil([&] {
            popUp = popUp || Shown("Image_PopUp_RankUp");
            return Shown("Button_Title");
        }, 900);
        EXPECT_EQ(popUp, r.popUp);
        EXPECT_EQ(AppCommon::m_PlayerRank, r.rankAfter);
        EXPECT_EQ(AppCommon::m_PlayerExp, r.expAfter);
        // The label counts ranks from 1 while the stored rank counts from 0, so a stored 0 reads
        // "1".
        EXPECT_EQ(TextOf("AppCanvas/UI_CmnDataAndCoverBG/Slider_Rank/Text"), std::to_string(r.rankAfter + 1));
        Click("Button_Title");
        // In the rows that earn nothing the coins do not change and the wait runs its full 400
        // frames, so the delay is checked only where coins were earned. At 60 frames a second, 2.5
        // s are 150 frames.
        const int wait = FramesUntil([&] { return AppCommon::m_HaveCoin != r.coins; }, 400);
        if (r.coinsAfter != r.coins) {
            EXPECT_NEAR(wait, 150, 3) << "coins 2.5 s after the press";
        }
        FramesUntil([] { return SaveDataManager::IsExist(); }, 400);
        EXPECT_EQ(AppCommon::m_HaveCoin, r.coinsAfter);
        // Loading again makes the checks below read what was written to the file. The play count
        // has gone from 0 to 1 and the review count from the 5 set above to 6.
        SaveDataManager::Load();
        EXPECT_EQ(SaveDataManager::HaveCoin(), r.coinsAfter) << "saved";
        EXPECT_EQ(SaveDataManager::PlayerRank(), r.rankAfter);
        EXPECT_EQ(SaveDataManager::PlayerExp(), r.expAfter);
        EXPECT_EQ(SaveDataManager::GamePlayCount(), 1);
        EXPECT_EQ(SaveDataManager::ReviewCount(), 6);
        // The next row wipes the data and loads the title again, which must not happen in the
        // middle of this row's transition.
        FinishReturn();
    }
}

// The table asks at counts 2, 8 and 17. "Not now" raises the count by one so the same count does
// not ask again, while "rate" leaves the count and sets the viewed flag, which then stops both the
// request and the counting.
TEST_F(MenuResultTest, ReviewRequestAtTheRightCounts) {
    struct Row {
        int count;
        bool viewed;
        const char* answer;   // "rate", "notnow" or "" (none shown)
        int countAfter;
        bool viewedAfter;
    };
    const Row rows[] = {
        {1, false, "", 2, false},
        {2, false, "notnow", 3, false},
        {2, false, "rate", 2, true},
        {8, false, "notnow", 9, false},
        {17, false, "rate", 17, true},
        {8, true, "", 8, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("count " + std::to_string(r.count) + " answer " + r.answer);
        std::filesystem::remove_all(m_Dir / "data");
        AppCommon::ResetStatics();
        SaveDataManager::Load();
        EnsureRoot();
        AppCommon::m_ReviewCount = r.count;
        AppCommon::m_IsViewReview = r.viewed;
        OpenResult();
        PressNextWhenShown();
        // Ends on whichever comes first: the dialog, which holds the save back until it is
        // answered, or the save itself when no request is due.
        FramesUntil([] { return Shown("Image_Dialog_Rate") || SaveDataManager::IsExist(); }, 400);
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address.
        EXPECT_EQ(Shown("Image_Dialog_Rate"), std::string(r.answer) != "");
        if (std::string(r.answer) == "rate") Click("Button_Rate");
        if (std::string(r.answer) == "notnow") Click("Button_NotNow");
        FramesUntil([] { return SaveDataManager::IsExist(); }, 400);
        EXPECT_EQ(AppCommon::m_ReviewCount, r.countAfter);
        EXPECT_EQ(AppCommon::m_IsViewReview, r.viewedAfter);
        FinishReturn();
    }
}

TEST_F(MenuResultTest, OpenedByAStageItCountsTheCoinsUpAndHandsBack) {
    struct Row {
        int score;
        bool bonus;        // BONUS x2 pressed (twice: the second press changes nothing)
        bool offered;      // the bonus button shows
        int coinsAfter;    // from 1000
        const char* what;
    };
    const Row rows[] = {
        {2500, false, true, 3500, "25 pins: 2500 coins"},
        {2500, true, true, 6000, "BONUS x2 doubles this stage's coins, once"},
        {0, false, false, 1000, "no pins: no coins, and nothing to double"},
    };
    // The title is loaded once for all rows. Each row therefore has to close the result and wait
    // for the reload at its end, so that the next one opens a fresh screen.
    LoadTitleWithResultSlot();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::filesystem::remove_all(m_Dir / "data");
        SaveDataManager::Load();
        AppCommon::m_GamePlayCount = 0;
        AppCommon::m_HaveCoin = 1000;
        AppCommon::m_ReviewCount = 5;   // no review request
        eng::GameObject& stage = eng::GameObject::Create("StageStandIn");
        ResultOpener& opener = stage.AddComponent<ResultOpener>();
        ASSERT_TRUE(stageshell::OpenResult(r.score, stage));
        FramesUntil([] { return Result() && Result()->GetMenuPhase() == MenuResult::MenuPhase::Update; }, 900);
        ASSERT_NE(Result(), nullptr);
        MenuResult& result = *Result();
        const std::string coinText = "AppCanvas/UI_CmnDataAndCoverBG/Image_Coin_Base/Text_Coin";
        EXPECT_EQ(TextOf(coinText), "1000") << "the purse as it is, not 0";
        EXPECT_EQ(Shown("Button_Ads"), r.offered);
        if (r.bonus) {
            Click("Button_Ads");
            EXPECT_FALSE(Shown("Button_Ads")) << "offered once";
            // The button is hidden by now, so the handler is called directly. The 2500 coins must
            // stay at 5000 and not become 10000.
            result.OnClick_Button_Ads();
        }
        EXPECT_EQ(result.GetPoint(), r.coinsAfter - 1000);
        PressNextWhenShown();
        if (r.coinsAfter > 1000) {
            // For 2500 coins the text should be near 1000 + 1250 = 2250, within 125; for the
            // doubled 5000 near 3500, within 250. The tolerance is a twentieth of the coins
            // earned.
            Frames(75);   // half the 2.5 s wait
            const int shown = std::stoi(TextOf(coinText));
            EXPECT_NEAR(shown, 1000 + (r.coinsAfter - 1000) / 2, (r.coinsAfter - 1000) / 20) << "counting up";
        }
        FramesUntil([&] { return opener.m_HandedBack > 0; }, 400);
        EXPECT_EQ(opener.m_HandedBack, 1) << "handed back to the stage";
        EXPECT_EQ(TextOf(coinText), std::to_string(r.coinsAfter));
        EXPECT_TRUE(TransitionSys::IsTransitionEnd()) << "the stage closes it under its own transition";
        EXPECT_TRUE(SlotOf(Slot::MenuResult)->ActiveSelf()) << "still shown until the stage closes it";
        SaveDataManager::Load();
        EXPECT_EQ(SaveDataManager::HaveCoin(), r.coinsAfter) << "saved before handing back";
        EXPECT_EQ(AppCommon::m_LastResult.coins, r.coinsAfter - 1000);
        // The handle tells the old canvas from the new one: it turns empty once the old canvas is
        // destroyed. Waiting for a filled slot alone would end at once on the canvas that is being
        // closed.
        const eng::Handle<eng::GameObject> shown = SlotOf(Slot::MenuResult)->GetHandle();
        stageshell::CloseResult();
        FramesUntil([&] { return SlotOf(Slot::MenuResult) && !shown; }, 600);
        ASSERT_NE(SlotOf(Slot::MenuResult), nullptr) << "reloaded for the next showing";
        EXPECT_EQ(SlotOf(Slot::MenuResult)->GetComponent<MenuResult>()->GetMenuPhase(), MenuResult::MenuPhase::None);
        EXPECT_EQ(opener.m_HandedBack, 1);
        eng::GameObject::Destroy(&stage);
    }
}

// Follows the slots through a whole round: the main game waits while the result shows, the timed
// game is unloaded and loaded again, and after the return the title hands over and START still
// works.
TEST_F(MenuResultTest, AfterTheResultTheTitleHandsOverAndItsStartWorksAgain) {
    StandIn("MainGame");
    StandIn("MainGameTest");
    DbgStartPoint::Request(DbgStartPoint::Screen::MenuResult);
    eng::SceneManager::LoadScene("MenuTitle");
    FramesUntil([] { return Result() && Result()->GetMenuPhase() >= MenuResult::MenuPhase::ExpAdd; }, 3000);
    ASSERT_NE(Result(), nullptr);
    // Looks the slot up on each call, because the timed game's scene is unloaded and replaced
    // during the test and a kept pointer would outlive its object.
    auto probe = [](Slot no) {
        eng::GameObject* c = SlotOf(no);
        return c ? c->GetComponent<menustest::SlotProbe>() : nullptr;
    };
    ASSERT_NE(probe(Slot::MainGameTest), nullptr);
    EXPECT_EQ(probe(Slot::MainGameTest)->m_Initialized, 0) << "no hand-over while the result shows";
    FramesUntil([] { return SlotOf(Slot::MainGame) == nullptr; }, 60);
    EXPECT_EQ(SlotOf(Slot::MainGame), nullptr) << "the result unloads the timed game";
    PressNextWhenShown();
    FinishReturn();
    FramesUntil([&] { return probe(Slot::MainGameTest)->m_Initialized > 0 && probe(Slot::MainGame); }, 600);
    EXPECT_EQ(probe(Slot::MainGameTest)->m_Initialized, 1) << "the hand-over to the game comes after the result";
    ASSERT_NE(probe(Slot::MainGame), nullptr) << "the timed game's scene is loaded again";
    eng::GameObject* ctrl = ZeltSys::GetGoZeltSysAppCtrl();
    ASSERT_NE(ctrl, nullptr);
    // The hand-over has hidden the title's canvas, so START is called on the component itself. The
    // reloaded scene has a new probe that counts from 0, hence 1 below.
    ctrl->GetComponent<MenuTitle>()->OnClick_Button_Start();
    EXPECT_EQ(probe(Slot::MainGame)->m_Initialized, 1) << "START opens the timed game again";
}

TEST_F(MenuResultTest, EarlyPressesOfTheTitleButtonAreIgnored) {
    MenuResult& result = OpenResult();
    // OpenResult also accepts later phases. Without this check the press below could miss the
    // experience animation and the test would prove nothing about it.
    ASSERT_EQ(result.GetMenuPhase(), MenuResult::MenuPhase::ExpAdd);
    result.OnClick_Button_Next();   // during the experience animation
    FramesUntil([&] { return result.GetMenuPhase() == MenuResult::MenuPhase::Update; });
    EXPECT_FALSE(Shown("Button_Title")) << "hidden in the first second";
    // Half a second, still inside the time in which the button is hidden. A press that had been
    // remembered would have moved the phase on.
    Frames(30);
    EXPECT_EQ(result.GetMenuPhase(), MenuResult::MenuPhase::Update) << "the early press did not count";
    PressNextWhenShown();
    Frames(1);
    EXPECT_NE(result.GetMenuPhase(), MenuResult::MenuPhase::Update);
}

TEST_F(MenuResultTest, ExitsToTheTitleAndComesBackFresh) {
    OpenResult();
    eng::GameObject* first = eng::GameObject::Find("AppControl");
    ASSERT_NE(first, nullptr);
    PressNextWhenShown();
    // The same wait as FinishReturn plus the save, written out because the frame count is needed:
    // reaching the limit of 600 means the transition hung.
    const int frames = FramesUntil([] { return SaveDataManager::IsExist() && TransitionSys::IsTransitionEnd() &&
                                               SlotOf(Slot::MenuResult) && !SlotOf(Slot::MenuResult)->ActiveSelf(); }, 600);
    EXPECT_LT(frames, 600) << "the transition ends (hiding its own canvas does not hang it)";
    EXPECT_TRUE(ZeltSys::GetGoZeltSysAppCanvas()->ActiveSelf()) << "the title is shown again";
    EXPECT_EQ(ActiveScene(), "MenuTitle");
    EXPECT_NE(SlotOf(Slot::MenuResult)->GetComponent<MenuResult>(), nullptr) << "a fresh result scene waits in its slot";
    EXPECT_EQ(SlotOf(Slot::MenuResult)->GetComponent<MenuResult>()->GetMenuPhase(), MenuResult::MenuPhase::None);
}

} // namespace
