// The boot flow at 60 frames per second: which scene is active at which
// frame, and what the transition cover shows on the way to the title.
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "game/app/TransitionSys.h"
#include "game/app/ZeltFade.h"
#include "game/app/ZeltFadeScript.h"
#include "tests/game/app/ShellWorld.h"

using namespace game;

namespace {

using BootFlow = shelltest::ShellWorld;

// What can be seen of the boot in one frame, gathered by Now() so that a row of the timeline can
// be compared field by field.
struct FrameState {
    std::string scene;
    bool running;    // a transition is running
    bool loading;    // the "Loading" indicator is shown
    float cover;     // the cover's alpha
    bool routine;    // the boot routine has been started
};

// Can be called in any frame: while there is no active scene, transition object or cover yet, the
// fields read as an empty name, false and 0.
FrameState Now() {
    FrameState s;
    eng::Scene* active = eng::World::Current().GetActiveScene();
    s.scene = active ? active->GetName() : "";
    s.running = !TransitionSys::IsTransitionEnd();
    s.routine = TransitionSys::IsLoadStart();
    TransitionProc* p = TransitionSys::m_Proc.Get();
    eng::Image* cover = p ? p->m_CoverImage.Get() : nullptr;
    eng::GameObject* loading = p ? p->m_Loading.Get() : nullptr;
    // The alpha counts only while the cover's object is active. A hidden cover reads as 0 whatever
    // alpha its colour still has.
    s.cover = cover && p->GetGameObject().ActiveSelf() ? cover->GetColor().a : 0.0f;
    s.loading = loading && loading->ActiveSelf();
    return s;
}

// Plays the boot once from start to end and stops at chosen frames to compare the whole state, so
// a step that comes a frame early or late shows up at the nearest row.
TEST_F(BootFlow, TheBootSceneReachesTheTitleUnderTheLoadingTransition) {
    struct Row {
        int frame;
        const char* scene;
        bool running, loading;
        float cover;
        bool routine;
        const char* what;
    };
    // A fade of 0.2 s is 12 frames at 60 per second. The first step comes at frame 3, so frame 8
    // has had six steps (6/12) and frame 14 all twelve. Going off, frame 16 is at 11/12 and frame
    // 27 at 0. The wait of 1.5 s is 90 frames, from 30 to 120.
    const Row rows[] = {
        {1, "Boot", false, false, 0, false, "the root is made; no transition yet"},
        {2, "Boot", false, false, 0, false, "Start -> Update -> End, one phase a frame"},
        {3, "Boot", true, false, 1 / 12.0f, false, "third frame: the cover starts rising by 1/12 a frame"},
        {8, "Boot", true, false, 6 / 12.0f, false, "halfway"},
        {14, "Boot", true, false, 1, false, "covered after 0.2 s"},
        {16, "Boot", true, true, 11 / 12.0f, false, "indicator shown, cover going off over it"},
        {27, "Boot", true, true, 0, false, "uncovered: the indicator alone"},
        {30, "Boot", true, true, 0, true, "one frame later the boot routine runs and the title is asked for"},
        {31, "MenuTitle", true, true, 0, true, "the title is active at the next frame"},
        {120, "MenuTitle", true, true, 0, true, "1.5 s waited with the indicator up"},
        {121, "MenuTitle", true, true, 1 / 12.0f, true, "cover rises again"},
        {135, "MenuTitle", true, false, 1, true, "covered: the indicator is hidden"},
        {147, "MenuTitle", true, false, 0, true, "uncovered"},
        {149, "MenuTitle", false, false, 0, true, "transition over, cover hidden"},
        {200, "MenuTitle", false, false, 0, true, "and it stays so"},
    };
    eng::SceneManager::LoadScene("Boot");
    int frame = 0;
    for (const Row& r : rows) {
        // The frame counter runs on from row to row, so the rows must be in rising order. A row
        // out of order would run no frames and be compared with a later state.
        while (frame < r.frame) {
            Frames(1);
            ++frame;
        }
        const FrameState s = Now();
        EXPECT_EQ(s.scene, r.scene) << "frame " << r.frame << ": " << r.what;
        EXPECT_EQ(s.running, r.running) << "frame " << r.frame << ": " << r.what;
        EXPECT_EQ(s.loading, r.loading) << "frame " << r.frame << ": " << r.what;
        // The tolerance absorbs the rounding of twelve added steps and is far below one step of
        // about 0.083, so a fade that is off by a frame still fails.
        EXPECT_NEAR(s.cover, r.cover, 1e-3) << "frame " << r.frame << ": " << r.what;
        EXPECT_EQ(s.routine, r.routine) << "frame " << r.frame << ": " << r.what;
    }
    // The history has DbgMainMenu ahead of the title, and the Boot scene itself is not entered in
    // it.
    EXPECT_EQ(ZeltSys::m_SceneNameList, (std::vector<std::string>{"DbgMainMenu", "MenuTitle"}));
    EXPECT_EQ(m_Log.Errors(), 0) << m_Log.Text();
    // The cover rising at frames 121-135 is drawn over the indicator (later in
    // its canvas), so the screen whitens over "Loading" instead of jumping to white.
    TransitionProc* p = TransitionSys::m_Proc.Get();
    ASSERT_TRUE(p && p->m_Loading.Get());
    EXPECT_GT(p->GetTransform().GetSiblingIndex(), p->m_Loading.Get()->GetTransform().GetSiblingIndex());
}

// Pins down the structure other code relies on: the names, the component order, the paths looked
// up by string, and which parts start hidden.
TEST_F(BootFlow, TheRootHasItsSixComponentsInOrderAndTheUiLayerItsNamedParts) {
    eng::SceneManager::LoadScene("Boot");
    Frames(2);
    eng::GameObject* root = ZeltSys::GetGoZeltSys();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), "ZeltSys");
    // A persistent scene outlives scene changes, which the services and the UI layer need since
    // both stay in use from one scene to the next.
    EXPECT_TRUE(root->GetScene()->IsPersistent());
    std::vector<std::string> types;
    for (const auto& c : root->Components()) types.push_back(c->GetType().Name());
    // The whole list is compared, so a component added, removed or moved to another place fails
    // the test.
    EXPECT_EQ(types, (std::vector<std::string>{"ZeltSys", "ZeltFade", "ZeltSimpleAudio", "SaveDataManager",
                                               "TransitionSys", "AppCommon"}));
    EXPECT_EQ(ZeltSys::GetAppCommon(), root->GetComponent<AppCommon>());
    eng::GameObject* ui = ZeltSys::GetGoZeltSysUI();
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->GetName(), "ZeltSysUI");
    EXPECT_TRUE(ui->GetScene()->IsPersistent());
    for (const char* path : {"AppParentCanvas", "AppDebugCanvas/DebugTitleText", "AppDebugCanvas/DebugFPSText",
                             "BgCanvas/BgBlue", "FadeCanvas/FadeScreenBlack", "TransitionCanvas/Image_Cover",
                             "TransitionCanvas/Loading"})
        EXPECT_TRUE(ui->GetTransform().Find(path)) << path;
    // The debug parts exist from the start, as the paths above show, but are switched off until
    // something asks for them.
    EXPECT_FALSE(ZeltSys::m_goZeltSysDebugTitle->ActiveSelf());
    EXPECT_FALSE(ZeltSys::m_goZeltSysDebugFPS->ActiveSelf());
    EXPECT_FALSE(ZeltSys::m_goZeltSysDebugBgBlue->ActiveSelf());
    ASSERT_TRUE(ZeltFade::m_FadeScript);
    EXPECT_FALSE(ZeltFade::m_FadeScript->m_RawImage->IsEnabled()) << "a clear fade image takes no taps";
    EXPECT_TRUE(TransitionSys::m_Proc);
    EXPECT_FALSE(TransitionSys::m_Proc->GetGameObject().ActiveSelf()) << "the cover hides itself at start";
}

} // namespace
