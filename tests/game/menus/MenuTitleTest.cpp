// The title scene from its data file over the real system root: the
// hand-over to the main game, the timed game holding it back, the debug
// button's way out while a slot is still loading, and the options panel's
// saves. The slot scenes are stand-ins made in code.
#include "game/menus/MenuTitle.h"

#include "game/app/ZeltFade.h"
#include "game/app/ZeltFadeScript.h"
#include "game/debug/DbgStartPoint.h"
#include "game/menus/GameOperator.h"
#include "tests/game/menus/MenusWorld.h"

using namespace game;
using menustest::SlotProbe;
using Slot = AppCommon::LoadSceneNo;

namespace {

class MenuTitleTest : public menustest::MenusWorld {
protected:
    // Null while no title scene is loaded, so the waits can poll it from the first frame.
    MenuTitle* Title() {
        eng::GameObject* g = eng::GameObject::Find("AppControl");
        return g ? g->GetComponent<MenuTitle>() : nullptr;
    }
    // Loads the title and runs until its start-up is over.
    MenuTitle& StartTitle() {
        eng::SceneManager::LoadScene("MenuTitle");
        FramesUntil([this] { return Title() && Title()->GetMenuPhase() != MenuTitle::MenuPhase::None; });
        return *Title();
    }
    // Tells three cases apart: -1 when the slot is empty or its scene has no probe, 0 when the
    // scene has arrived but was not started, and above 0 the number of starts. A test that expects
    // 0 thus also proves that the scene is there.
    static int Initialized(Slot no) {
        eng::GameObject* c = SlotOf(no);
        SlotProbe* p = c ? c->GetComponent<SlotProbe>() : nullptr;
        return p ? p->m_Initialized : -1;
    }
    static bool TitleShown() { return ZeltSys::GetGoZeltSysAppCanvas() && ZeltSys::GetGoZeltSysAppCanvas()->ActiveSelf(); }
};

// The title looks its panels up among the active objects, so they have to start active and be
// hidden before the first frame ends. Hiding them too late flashes a panel, and hiding them too
// early makes the lookup fail; the test checks for both.
TEST_F(MenuTitleTest, StartedDirectlyItShowsNoPanelInAnyFrame) {
    for (const char* s : {"MainGame", "MainGameTest", "MenuResult"}) NoSlotScene(s);
    eng::SceneManager::LoadScene("MenuTitle");
    for (int frame = 1; frame <= 5; ++frame) {
        Frames(1);   // each frame is drawn as it ends
        for (const char* panel : {"Option", "Button_OptionBack", "ConnectionError", "Daialog_Credit", "Debug", "DebugStageSelect"})
            EXPECT_FALSE(Shown(panel)) << panel << " shown at the end of frame " << frame;
    }
    ASSERT_NE(Title(), nullptr);
    // The title starts its reports of objects it could not find with this prefix, so its absence
    // from the log means that the lookups succeeded.
    EXPECT_EQ(m_Log.Text().find("MenuTitle: "), std::string::npos) << "every object was still found\n" << m_Log.Text();
}

// Unlike the other slots, the skin screen is not loaded along with the title. The first press
// starts the load and the screen shows when it lands, which is why that wait is long and the one
// after the second press is two frames.
TEST_F(MenuTitleTest, SkinsLoadsTheSkinScreenWhenFirstAskedAndComesBack) {
    for (const char* s : {"MainGame", "MainGameTest", "MenuResult"}) NoSlotScene(s);
    MenuTitle& title = StartTitle();
    Frames(5);
    EXPECT_EQ(SlotOf(Slot::MenuSkin), nullptr) << "not loaded before it is asked for";
    title.OnClick_Button_Skins();
    FramesUntil([] { return SlotOf(Slot::MenuSkin) && SlotOf(Slot::MenuSkin)->ActiveSelf(); }, 900);
    ASSERT_NE(SlotOf(Slot::MenuSkin), nullptr) << "the press loaded the skin screen";
    EXPECT_TRUE(SlotOf(Slot::MenuSkin)->ActiveSelf()) << "and showed it";
    Frames(2);
    Click("Button_Return");
    // Checked without a frame in between: the return button hides the screen and shows the title
    // within the press itself.
    EXPECT_FALSE(SlotOf(Slot::MenuSkin)->ActiveSelf());
    EXPECT_TRUE(TitleShown()) << "back at the title";
    title.OnClick_Button_Skins();   // a second press reuses the loaded screen
    Frames(2);
    EXPECT_TRUE(SlotOf(Slot::MenuSkin)->ActiveSelf());
}

TEST_F(MenuTitleTest, HandsOverOnceInTheFrameTheMainGameArrives) {
    StandIn("MainGameTest");
    NoSlotScene("MainGame");
    NoSlotScene("MenuResult");
    MenuTitle& title = StartTitle();
    // FramesUntil gives back its limit when the condition does not come true, so a count below 600
    // means that the slot was filled.
    const int frames = FramesUntil([] { return SlotOf(Slot::MainGameTest) != nullptr; });
    ASSERT_LT(frames, 600);
    // The hand-over runs in the title's update of the frame the slot fills (or the next, when
    // the slot fills after the title's update).
    if (!title.IsMainGameTestTransition()) Frames(1);
    EXPECT_TRUE(title.IsMainGameTestTransition());
    EXPECT_EQ(Initialized(Slot::MainGameTest), 1);
    EXPECT_TRUE(SlotOf(Slot::MainGameTest)->ActiveSelf());
    EXPECT_FALSE(TitleShown()) << "the title's canvas is hidden";
    EXPECT_FALSE(eng::GameObject::Find("Root")) << "and its 3D root";
    // The main game stays in its slot, so a title that only looked at the slot would start it
    // again in each update. Thirty frames would show that in the count.
    Frames(30);
    EXPECT_EQ(Initialized(Slot::MainGameTest), 1) << "once only";
    EXPECT_EQ(m_Log.Text().find("MenuTitle: "), std::string::npos) << "every object of the scene was found\n" << m_Log.Text();
}

// The rows are steps of one run, not separate cases: each starts from the state the one before
// left, so their order matters and none can be run alone.
TEST_F(MenuTitleTest, TheTimedGameHoldsTheHandOverUntilTheTitleIsBack) {
    StandIn("MainGame");
    NoSlotScene("MainGameTest");
    NoSlotScene("MenuResult");
    MenuTitle& title = StartTitle();
    FramesUntil([] { return SlotOf(Slot::MainGame) != nullptr; });
    ASSERT_NE(SlotOf(Slot::MainGame), nullptr);
    struct Row {
        const char* step;
        bool gameShown, mainGameTestShown, titleShown;
    };
    const Row rows[] = {
        {"start pressed before the main game has loaded", true, false, false},
        {"the main game arrives while the timed game is shown", true, false, false},
        {"the timed game hands the display back", false, true, false},
    };
    // The action is chosen by how the step's text begins: "start", "the main game", or anything
    // else for the hand-back. Rewording a step can therefore change what it does.
    for (const Row& r : rows) {
        const std::string step = r.step;
        if (step.rfind("start", 0) == 0) {
            Click("Button_Start");
            Frames(1);
        } else if (step.rfind("the main game", 0) == 0) {
            StandInAfterFailure("MainGameTest");
            Common().LoadScenes(Slot::MainGameTest);
            FramesUntil([] { return SlotOf(Slot::MainGameTest) != nullptr; });
            Frames(2);
        } else {
            // Does by hand what the timed game does on leaving: it hides itself, shows the title's
            // canvas and starts the title again. The title then makes the postponed hand-over
            // within the two frames, so its canvas ends up hidden once more.
            SlotOf(Slot::MainGame)->SetActive(false);
            ZeltSys::GetGoZeltSysAppCanvas()->SetActive(true);
            title.Initialize();
            Frames(2);
        }
        EXPECT_EQ(SlotOf(Slot::MainGame)->ActiveSelf(), r.gameShown) << r.step;
        eng::GameObject* mgt = SlotOf(Slot::MainGameTest);
        // In the first step the slot is still empty, and a null canvas counts as not shown.
        EXPECT_EQ(mgt && mgt->ActiveSelf(), r.mainGameTestShown) << r.step;
        EXPECT_EQ(TitleShown(), r.titleShown) << r.step;
    }
    EXPECT_EQ(Initialized(Slot::MainGame), 1);
    EXPECT_EQ(Initialized(Slot::MainGameTest), 1);
}

// With the slot empty the press must leave no trace: the title may neither believe that another
// screen is open nor hide its canvas or its 3D root.
TEST_F(MenuTitleTest, StartBeforeTheTimedGameHasLoadedDoesNothing) {
    for (const char* s : {"MainGame", "MainGameTest", "MenuResult"}) NoSlotScene(s);
    MenuTitle& title = StartTitle();
    Click("Button_Start");
    Frames(2);
    EXPECT_FALSE(title.IsOtherScreenShown());
    EXPECT_TRUE(TitleShown());
    EXPECT_TRUE(Shown("Root")) << "the title's 3D root stays";
}

TEST_F(MenuTitleTest, DebugLeavesForTheDebugMenuEvenWhenASlotLandsLate) {
    StandIn("MenuResult");
    NoSlotScene("MainGame");       // its first load fails; a second one lands late
    NoSlotScene("MainGameTest");
    MenuTitle& title = StartTitle();
    // Waits until the timed game's load has really failed. Only then is the slot free for the
    // second load that the test times itself.
    FramesUntil([] { return SlotOf(Slot::MenuResult) && Common().IsSlotLoadFailed(Slot::MainGame); });
    StandInAfterFailure("MainGame");
    eng::SceneManager::RegisterBuilder("DbgMainMenu", [](eng::Scene&) { eng::GameObject::Create("DebugMenuStandIn"); });
    Click("Button_Debug");
    EXPECT_EQ(title.GetSelectNo(), MenuTitle::SelectNo::Debug);
    // Under the cover the title has asked for the unloads; a load started now lands while it waits.
    FramesUntil([] { return TransitionSys::IsLoadStart(); });
    Common().LoadScenes(Slot::MainGame);
    bool landed = false;
    // The late scene is in its slot only until the title unloads it, so the condition notes its
    // arrival while it polls. Without that proof the test could pass with the load never having
    // landed.
    const int frames = FramesUntil([&] {
        if (ActiveScene() == "MenuTitle" && SlotOf(Slot::MainGame)) landed = true;
        return ActiveScene() == "DbgMainMenu" && TransitionSys::IsTransitionEnd();
    }, 900);
    EXPECT_TRUE(landed) << "the late load did land under the cover";
    EXPECT_LT(frames, 900) << "the cover comes off over the debug menu";
    EXPECT_EQ(ActiveScene(), "DbgMainMenu");
    // The change to the debug menu must wait for the late scene as well; unloading only what was
    // in the slots at the press would leave that one behind.
    EXPECT_TRUE(Common().IsEndUnloadScenes()) << "no slot is left behind";
    EXPECT_EQ(ZeltSys::GetGoZeltSysAppCtrl(), nullptr);
    EXPECT_TRUE(m_Log.Contains("\"event\":\"game_end\",\"seq\"")) << "the game end goes to the analytics";
}

TEST_F(MenuTitleTest, TheDebugUnloadWaitsForALoadStillUnderWay) {
    StandIn("MenuResult");
    NoSlotScene("MainGame");
    NoSlotScene("MainGameTest");
    MenuTitle& title = StartTitle();
    FramesUntil([] { return SlotOf(Slot::MenuResult) && Common().IsSlotLoadFailed(Slot::MainGame); });
    StandInAfterFailure("MainGame");
    // The unload routine starts while the timed game's load is under way (not yet in its slot).
    Common().LoadScenes(Slot::MainGame);
    // Started by name and without the button, so there is no cover or scene change around it, and
    // the end of the routine can be watched through its handle.
    eng::RoutineHandle unload = title.StartRoutine("TransitionDebug");
    ASSERT_EQ(SlotOf(Slot::MainGame), nullptr) << "the load has not landed yet";
    const int frames = FramesUntil([&] { return !unload.IsRunning(); });
    EXPECT_LT(frames, 600);
    // A load that outlived the routine would land in these frames and show up as a filled slot.
    Frames(10);
    EXPECT_TRUE(Common().IsEndUnloadScenes()) << "the load that landed during the wait was unloaded too";
}

// Both the request and the main game's arrival want to take the title over. The request must win
// even when the main game is ready first.
TEST_F(MenuTitleTest, TheDebugMenusScreenOpensEvenWhenTheMainGameArrivesFirst) {
    StandIn("MainGameTest");   // built in code: in its slot before the result's scene file has loaded
    NoSlotScene("MainGame");
    DbgStartPoint::Request(DbgStartPoint::Screen::MenuResult);
    StartTitle();
    FramesUntil([] { return SlotOf(Slot::MenuResult) && SlotOf(Slot::MenuResult)->ActiveSelf(); }, 3000);
    ASSERT_NE(SlotOf(Slot::MenuResult), nullptr);
    EXPECT_TRUE(SlotOf(Slot::MenuResult)->ActiveSelf()) << "the result screen is shown";
    // The 0, rather than -1, shows that the main game did arrive in its slot and was held back.
    EXPECT_EQ(Initialized(Slot::MainGameTest), 0) << "no hand-over to the main game";
    // The request is used up on opening, so the next title does not go to the result screen again.
    EXPECT_EQ(DbgStartPoint::Requested(), DbgStartPoint::Screen::None) << "the request was taken";
}

TEST_F(MenuTitleTest, DebugDuringAnotherTransitionIsIgnoredAndTheHandOverStillComes) {
    NoSlotScene("MainGame");
    NoSlotScene("MenuResult");
    NoSlotScene("MainGameTest");
    MenuTitle& title = StartTitle();
    FramesUntil([] { return Common().IsSlotLoadFailed(Slot::MainGameTest); });
    // Only one transition can run at a time. This one has to be accepted first, so that the press
    // below finds the transition system busy.
    ASSERT_TRUE(TransitionSys::SetTransition(0.5f));   // a cover that is still running
    Click("Button_Debug");
    // A refused press must change neither phase nor selection; the title has to stay in the state
    // from which it can still hand over once the main game arrives.
    EXPECT_EQ(title.GetMenuPhase(), MenuTitle::MenuPhase::Start);
    EXPECT_EQ(title.GetSelectNo(), MenuTitle::SelectNo::None);
    StandInAfterFailure("MainGameTest");
    Common().LoadScenes(Slot::MainGameTest);
    FramesUntil([&] { return title.IsMainGameTestTransition(); });
    EXPECT_TRUE(title.IsMainGameTestTransition()) << "the title still hands over";
    EXPECT_EQ(Initialized(Slot::MainGameTest), 1);
}

TEST_F(MenuTitleTest, DebugLeavesEvenWithTheResultScreenShown) {
    StandIn("MainGame");
    NoSlotScene("MainGameTest");
    DbgStartPoint::Request(DbgStartPoint::Screen::MenuResult);
    MenuTitle& title = StartTitle();
    FramesUntil([] { return SlotOf(Slot::MenuResult) && SlotOf(Slot::MenuResult)->ActiveSelf(); }, 3000);
    ASSERT_NE(SlotOf(Slot::MenuResult), nullptr);
    // Gives the result screen time to get under way, so that the title is asked to leave while
    // another screen is in the middle of its work.
    Frames(30);
    eng::SceneManager::RegisterBuilder("DbgMainMenu", [](eng::Scene&) { eng::GameObject::Create("DebugMenuStandIn"); });
    title.OnClick_Button_Debug();
    const int frames = FramesUntil([] { return ActiveScene() == "DbgMainMenu" && TransitionSys::IsTransitionEnd(); }, 900);
    EXPECT_LT(frames, 900);
}

// The back button compares the setting with the saved record and writes only on a difference. Two
// toggles end where they began: one vibration from switching on again, and no file.
TEST_F(MenuTitleTest, OptionsBackSavesTheVibrationOnlyWhenItChanged) {
    for (const char* s : {"MainGame", "MainGameTest", "MenuResult"}) NoSlotScene(s);
    struct Row {
        const char* what;
        int toggles;
        bool viaCredits;
        bool saved;
        int vibrations;   // of 400 ms: one each time it is switched on
    };
    const Row rows[] = {
        {"no change", 0, false, false, 0},
        {"switched off", 1, false, true, 0},
        {"switched off and on: back where the record is", 2, false, false, 1},
        {"changed, then the credits: this press only closes them", 1, true, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The directory is emptied for each row because the existence of a save file is what tells
        // whether the back button wrote one.
        std::filesystem::remove_all(m_Dir / "data");
        std::filesystem::create_directories(m_Dir / "data");
        AppCommon::ResetStatics();
        SaveDataManager::Load();
        StartTitle();
        Click("Button_Option");
        // Cleared after the panel has opened, so that the count below covers just the toggles.
        m_Log.Clear();
        // The same button switches both ways, so an odd number of presses ends with the vibration
        // off.
        for (int i = 0; i < r.toggles; ++i) Click("Button_VibrationOn");
        int vibrations = 0;
        for (std::size_t at = m_Log.Text().find("vibrate 400 ms"); at != std::string::npos;
             at = m_Log.Text().find("vibrate 400 ms", at + 1))
            ++vibrations;
        EXPECT_EQ(vibrations, r.vibrations);
        EXPECT_EQ(Shown("Image_VibrationOff"), r.toggles % 2 == 1);
        if (r.viaCredits) Click("Button_Credit");
        Click("Button_OptionBack");
        EXPECT_EQ(SaveDataManager::IsExist(), r.saved);
        EXPECT_FALSE(Shown("Option"));
        EXPECT_FALSE(Shown("Button_OptionBack"));
        EXPECT_FALSE(Shown("Daialog_Credit"));
    }
}

TEST_F(MenuTitleTest, ArrivingBehindAFadeOutTheTitleClearsIt) {
    for (const char* s : {"MainGame", "MainGameTest", "MenuResult"}) NoSlotScene(s);
    EnsureRoot();
    Frames(2);
    // Shorter than one frame, so the fade is complete well within the three frames that follow.
    ZeltFade::SetFadeOut(0.01f);   // as the privacy screen and the debug menu leave
    Frames(3);
    ASSERT_NE(ZeltFade::m_FadeScript.Get(), nullptr);
    // Confirms that the screen really is black beforehand; otherwise the 0 at the end would prove
    // nothing.
    ASSERT_FLOAT_EQ(ZeltFade::m_FadeScript->GetFadeAlpha(), 1.0f);
    StartTitle();
    Frames(3);
    EXPECT_FLOAT_EQ(ZeltFade::m_FadeScript->GetFadeAlpha(), 0.0f) << "the title is not left behind a black screen";
}

TEST_F(MenuTitleTest, AMissingObjectIsReportedAndTheTitleGoesOn) {
    StandIn("MainGameTest");
    NoSlotScene("MainGame");
    NoSlotScene("MenuResult");
    // A title scene that lacks most of its named objects.
    eng::SceneManager::RegisterBuilder("MenuTitle", [](eng::Scene&) {
        eng::GameObject& app = eng::GameObject::Create("AppCanvas");
        app.AddComponent<eng::RectTransform>();
        app.AddComponent<eng::Canvas>();
        eng::GameObject::Create("AppControl").AddComponent<MenuTitle>();
    });
    eng::SceneManager::LoadScene("MenuTitle");
    // Waiting for the hand-over itself makes a title that stops at the first missing object run
    // into the limit and fail below.
    FramesUntil([this] { return Title() && Title()->IsMainGameTestTransition(); });
    ASSERT_NE(Title(), nullptr);
    EXPECT_TRUE(m_Log.Contains("MenuTitle: no active object \"Daialog_Credit\""));
    EXPECT_TRUE(m_Log.Contains("MenuTitle: no active object \"Root\""));
    EXPECT_TRUE(Title()->IsMainGameTestTransition()) << "the hand-over still happens";
}

} // namespace
