// The simple scene controllers: splash timing and logo size, the loading
// bar, the template's way back, and the main-game scenes' game over.
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/app/AppBase.h"
#include "game/app/Load.h"
#include "game/app/MainGame.h"
#include "game/app/MainGameTest.h"
#include "game/app/SplashScreen.h"
#include "game/app/TransitionSys.h"
#include "game/app/ZeltFade.h"
#include "tests/game/app/ShellWorld.h"

using namespace game;

namespace {

using Controllers = shelltest::ShellWorld;

// LogoScale is static and depends only on the two sizes, so no world is needed here.
TEST(SplashLogo, ScaleByScreenShape) {
    struct Row {
        int w, h;
        float scale;
    };
    // Width over height is measured against 0.5625, the shape of 1080x1920. 1536x2048 gives 0.75 /
    // 0.5625 = 1.333. 1080x2340 would give about 0.82 but stays at 1, so a narrower screen does
    // not shrink the logo.
    const Row rows[] = {{1536, 2048, (1536.0f / 2048.0f) / 0.5625f}, {1080, 2340, 1}, {1080, 1920, 1}};
    for (const Row& r : rows) EXPECT_NEAR(SplashScreen::LogoScale(r.w, r.h), r.scale, 1e-4) << r.w << "x" << r.h;
}

TEST_F(Controllers, TheSplashHoldsItsLogoThreeSecondsAfterTheFadeInThenReachesTheTitle) {
    eng::SceneManager::LoadScene("SplashScreen");
    Frames(1);
    ASSERT_EQ(ActiveScene(), "SplashScreen");
    eng::GameObject* ctrlObj = eng::GameObject::Find("AppControl");
    ASSERT_TRUE(ctrlObj);
    SplashScreen* splash = ctrlObj->GetComponent<SplashScreen>();
    ASSERT_TRUE(splash);
    // Update begins once the fade in has ended, so the time taken next marks the moment from which
    // the logo is fully shown.
    FramesUntil([&] { return splash->m_MenuPhase == SplashScreen::MenuPhase::Update; });
    EXPECT_TRUE(splash->m_Logo);
    EXPECT_EQ(ZeltSys::GetGoZeltSysAppCanvas()->GetName(), "AppCanvas") << "its canvas is on the UI layer";
    const double shown = eng::Time::Now();
    FramesUntil([&] { return splash->m_MenuPhase == SplashScreen::MenuPhase::FadeOutWait; });
    const double held = eng::Time::Now() - shown;
    EXPECT_GE(held, 3.0 - 1e-6);
    // 180 frames of 3 s, at most one more for the timer's rounding, and the
    // phase steps either side (the first count comes the frame after the fade
    // in ends; the fade out is set the frame after the count runs out).
    EXPECT_LE(held, 3.0 + 3.5 / 60);
    // The limit of 120 frames, or 2 s, keeps a fade that never ends from hanging the test; the
    // check after it then reports the scene still active.
    FramesUntil([] { return ActiveScene() == "MenuTitle"; }, 120);
    EXPECT_EQ(ActiveScene(), "MenuTitle");
    EXPECT_EQ(ZeltSys::m_SceneNameList.back(), "MenuTitle");
    EXPECT_EQ(ZeltSys::GetGoZeltSysAppCanvas(), nullptr) << "the canvas was handed back before leaving";
    EXPECT_EQ(m_Log.Errors(), 0) << m_Log.Text();
}

TEST_F(Controllers, TheLoadingBarReachesOneAtOnePointFiveSecondsAndTheTitleIsShownThen) {
    // A small scene with just the objects the checks use, found by name: a camera to be removed, a
    // low canvas that starts inactive, and the slider that serves as the loading bar.
    Write("scenes/Load.json", R"({"objects": [
        {"name": "Main Camera"},
        {"name": "LowCanvas", "active": false},
        {"name": "AppCanvas", "children": [{"name": "Slider_LoadingBar", "components": [{"type": "Slider"}]}]},
        {"name": "AppControl", "components": [{"type": "Load"}]}]})");
    // Replaces the title by a bare canvas, so that only the loading scene decides when it is
    // shown.
    eng::SceneManager::RegisterBuilder("MenuTitle", [](eng::Scene&) { MakeCanvas("AppCanvas"); });
    ZeltSys::ZeltSysStart();
    eng::SceneManager::LoadScene("Load");
    Frames(1);
    Load* load = eng::GameObject::Find("AppControl")->GetComponent<Load>();
    ASSERT_TRUE(load->m_RootCanvas);
    ASSERT_TRUE(load->m_LoadingBar);
    EXPECT_FALSE(eng::GameObject::Find("Main Camera")) << "the scene's camera is removed";
    AppCommon* app = ZeltSys::GetAppCommon();
    const double start = eng::Time::Now();
    int frames = 0;
    eng::GameObject* title = nullptr;
    // Ends when the controller has finished. The cap of 200 frames is more than twice the 90
    // frames expected, so a stuck controller fails the time check below and does not loop for
    // ever.
    while (load->m_MenuPhase != Load::MenuPhase::None && frames < 200) {
        Frames(1);
        ++frames;
        title = app->GetRootCanvasSlot(AppCommon::LoadSceneNo::MenuTitle);
        // Checked in every frame: while the bar is below full the title must not be visible. A
        // title that has not been loaded yet is null and counts as not visible.
        if (load->m_LoadingBar->GetValue() < 1.0f - 1e-6f) {
            EXPECT_FALSE(title && title->ActiveSelf()) << frames;
        }
    }
    EXPECT_GE(eng::Time::Now() - start, 1.5 - 1e-6);
    // 1.5 s is 90 frames, and less than two more are allowed for the steps between phases.
    EXPECT_LT(eng::Time::Now() - start, 1.5 + 2.0 / 60);
    EXPECT_NEAR(load->m_LoadingBar->GetValue(), 1.0f, 0.02f);
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->ActiveSelf()) << "shown in the frame the bar is full";
    EXPECT_FALSE(load->m_LowCanvas->ActiveSelf());
}

TEST_F(Controllers, TheTemplateLeavesByTheHistoryWhateverWasChosen) {
    eng::SceneManager::RegisterBuilder("Previous", [](eng::Scene&) {});
    ZeltSys::ZeltSysStart();   // names pushed right after the root is made are kept
    // The history becomes Previous, Test_001. Leaving goes one entry back from the current scene,
    // which gives Previous whichever button was pressed.
    ZeltSys::SetNextSceneName("Previous");
    ZeltSys::SetNextSceneName("Test_001");
    eng::SceneManager::LoadScene("Test_001");
    Frames(1);
    AppBase* base = eng::GameObject::Find("AppControl")->GetComponent<AppBase>();
    FramesUntil([&] { return base->m_MenuPhase == AppBase::MenuPhase::Update; });
    EXPECT_TRUE(ZeltSys::m_goZeltSysDebugBgBlue->ActiveSelf()) << "the template shows the blue background";
    base->OnClick_Button_Test_001();
    FramesUntil([] { return ActiveScene() != "Test_001"; }, 120);
    EXPECT_EQ(ActiveScene(), "Previous") << "not its NextSceneName";
}

// A stand-in for the stage operator (registered under its type name):
// records the messages forwarded to it and offers "ProcEnd".
class MainGameTestOpe : public eng::Component {
    ENG_COMPONENT(MainGameTestOpe)
public:
    // Static because the component is destroyed along with its slot scene, while the test still
    // reads the list after that.
    static inline std::vector<std::string> s_Heard;
    static void Describe(eng::TypeBuilder<MainGameTestOpe>& t) {
        // Messages and routines are found by these strings, so the names here have to match those
        // used by the sender.
        t.Message("SetEnd", &MainGameTestOpe::SetEnd);
        t.RoutineNamed("ProcEnd", &MainGameTestOpe::ProcEnd);
    }
    void SetEnd() { s_Heard.push_back("SetEnd"); }
    eng::Routine ProcEnd() {
        s_Heard.push_back("ProcEnd");
        // Takes one frame to finish, so a caller that waits for the routine really has something
        // to wait for.
        co_await eng::NextFrame();
    }
};

class TitleCtrl : public eng::Component {
    ENG_COMPONENT(TitleCtrl)
public:
    // Counts the calls, so the tests can tell one start of the title from none and from two.
    int m_Inits = 0;
    static void Describe(eng::TypeBuilder<TitleCtrl>& t) { t.Message("Initialize", &TitleCtrl::Initialize); }
    void Initialize() { ++m_Inits; }
};

TEST_F(Controllers, MainGameTestGoesBackToTheTitleHalfASecondAfterAGameOverOfPointFiveAndResetsItsSlot) {
    // Registered before the scene is activated, because the controller looks for its operator by
    // type name.
    RegisterForCase<MainGameTestOpe>();
    // The list is shared by the whole program run, so entries from an earlier run of the test have
    // to go first.
    MainGameTestOpe::s_Heard.clear();
    eng::SceneManager::RegisterBuilder("MainGameTest", [](eng::Scene&) {
        MakeCanvas("AppCanvas").AddComponent<MainGameTest>();
        eng::GameObject::Create("Root");
        eng::GameObject::Create("Directional Light");
    });
    ZeltSys::ZeltSysStart();
    eng::GameObject& title = eng::GameObject::Create("AppControl");
    TitleCtrl& titleCtrl = title.AddComponent<TitleCtrl>();
    // Makes this object the current scene's control, which is where the Initialize message arrives
    // when the game hands back.
    ZeltSys::SetGoZeltSysAppCtrl(&title);
    Frames(1);
    AppCommon* app = ZeltSys::GetAppCommon();
    using No = AppCommon::LoadSceneNo;
    app->LoadScenes(No::MainGameTest);
    LoadFramesUntil([&] { return !app->IsEndUnloadScenes(No::MainGameTest); });
    eng::GameObject* canvas = app->GetRootCanvasSlot(No::MainGameTest);
    ASSERT_TRUE(canvas);
    // A handle turns empty when its object is destroyed. The plain canvas pointer cannot tell that
    // and must not be used once the slot has been reset.
    eng::Handle<eng::GameObject> first(canvas);
    MainGameTest* ctrl = canvas->GetComponent<MainGameTest>();
    // Slot scenes arrive inactive, so the controller starts only now, and its operator is looked
    // for after that.
    canvas->SetActive(true);
    Frames(3);
    ASSERT_TRUE(ctrl->GetOperator());
    EXPECT_EQ(ctrl->GetOperator()->GetType().Name(), std::string("MainGameTestOpe"));
    EXPECT_EQ(ctrl->m_MenuPhase, MainGameCtrl::MenuPhase::Update);
    EXPECT_TRUE(eng::GameObject::Find("Directional Light"));
    ctrl->OnClick_Button_End();
    EXPECT_EQ(MainGameTestOpe::s_Heard, std::vector<std::string>{"SetEnd"});

    ctrl->SetGameOver(0.5f);
    const double over = eng::Time::Now();
    FramesUntil([] { return !TransitionSys::IsTransitionEnd(); }, 120);
    // 1.5 frames of tolerance, 0.025 s, because the transition can be noticed only at a frame
    // boundary.
    EXPECT_NEAR(eng::Time::Now() - over, 0.5, 1.5 / 60);
    // All three conditions are needed. The slot is already filled before the reset begins, so only
    // the empty handle shows that the canvas now in it is the new one.
    LoadFramesUntil([&] { return TransitionSys::IsTransitionEnd() && !first && !app->IsEndUnloadScenes(No::MainGameTest); });
    EXPECT_EQ(MainGameTestOpe::s_Heard.back(), "ProcEnd");
    EXPECT_EQ(titleCtrl.m_Inits, 1);
    EXPECT_FALSE(first) << "the slot scene was unloaded";
    // Asks the slot again, since the canvas held before belonged to the scene that was unloaded.
    ASSERT_TRUE(app->GetRootCanvasSlot(No::MainGameTest)) << "and loaded again";
    EXPECT_FALSE(app->GetRootCanvasSlot(No::MainGameTest)->ActiveSelf());
}

// Depends on GameOperator not being registered. The test below therefore registers it for its own
// case only.
TEST_F(Controllers, AMainGameSceneWithoutItsOperatorTypeSaysItIsAStandIn) {
    eng::SceneManager::RegisterBuilder("MainGame", [](eng::Scene&) { MakeCanvas("AppCanvas").AddComponent<MainGame>(); });
    ZeltSys::ZeltSysStart();
    Frames(1);
    AppCommon* app = ZeltSys::GetAppCommon();
    app->LoadScenes(AppCommon::LoadSceneNo::MainGame);
    LoadFramesUntil([&] { return !app->IsEndUnloadScenes(AppCommon::LoadSceneNo::MainGame); });
    app->GetRootCanvasSlot(AppCommon::LoadSceneNo::MainGame)->SetActive(true);
    Frames(2);
    EXPECT_TRUE(m_Log.Contains("no operator type \"GameOperator\"")) << m_Log.Text();
}

// The timed game's scene hands the screen back to the title without a
// transition, GameOverToResultTime (1 s) + the extra time after its game over.
class GameOperator : public eng::Component {
    // Needs no members: the controller only has to find a component type of this name.
    ENG_COMPONENT(GameOperator)
};

TEST_F(Controllers, MainGameHandsBackToTheTitleOnePointFiveSecondsAfterAGameOverOfPointFive) {
    RegisterForCase<GameOperator>();
    eng::SceneManager::RegisterBuilder("MainGame", [](eng::Scene&) { MakeCanvas("AppCanvas").AddComponent<MainGame>(); });
    ZeltSys::ZeltSysStart();
    eng::GameObject& title = eng::GameObject::Create("AppControl");
    TitleCtrl& titleCtrl = title.AddComponent<TitleCtrl>();
    ZeltSys::SetGoZeltSysAppCtrl(&title);
    eng::GameObject& titleCanvas = MakeCanvas("AppCanvas");
    // Done while the title's canvas is the only AppCanvas made by the test. The game scene loaded
    // later brings another one of the same name.
    ZeltSys::SetAppCanvasParent();
    Frames(1);
    AppCommon* app = ZeltSys::GetAppCommon();
    app->LoadScenes(AppCommon::LoadSceneNo::MainGame);
    LoadFramesUntil([&] { return !app->IsEndUnloadScenes(AppCommon::LoadSceneNo::MainGame); });
    eng::GameObject* canvas = app->GetRootCanvasSlot(AppCommon::LoadSceneNo::MainGame);
    ASSERT_TRUE(canvas);
    titleCanvas.SetActive(false);   // the title hides itself and shows the game
    canvas->SetActive(true);
    Frames(2);
    MainGame* ctrl = canvas->GetComponent<MainGame>();
    ASSERT_TRUE(ctrl->GetOperator());
    EXPECT_EQ(ctrl->m_MenuPhase, MainGameCtrl::MenuPhase::Update) << "no fade in";
    ctrl->SetGameOver(0.5f);
    const double over = eng::Time::Now();
    // The game hides its own canvas when it hands back, which makes this the moment to measure.
    // The cap of 200 frames is about 3.3 s, well past the 1.5 s expected.
    FramesUntil([&] { return !canvas->ActiveSelf(); }, 200);
    EXPECT_NEAR(eng::Time::Now() - over, 1.5, 1.5 / 60);
    EXPECT_TRUE(TransitionSys::IsTransitionEnd()) << "no transition";
    EXPECT_TRUE(titleCanvas.ActiveSelf()) << "the title's canvas is shown again";
    EXPECT_EQ(titleCtrl.m_Inits, 1);
    // None means the controller has finished, so it takes no further steps while its canvas waits
    // hidden in the slot.
    EXPECT_EQ(ctrl->m_MenuPhase, MainGameCtrl::MenuPhase::None);
}

} // namespace
