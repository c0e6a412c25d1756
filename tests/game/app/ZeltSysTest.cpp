// The system root: its creation, the camera fit, the screen-canvas hand-over
// and the scene history.
#include "engine/render/Camera.h"
#include "tests/game/app/ShellWorld.h"

using namespace game;

namespace {

using ZeltSysRoot = shelltest::ShellWorld;

// Tests call this before ZeltSysStart(), so the start has a tagged orthographic camera whose size
// it can correct. The returned reference stays usable as long as the object lives.
eng::Camera& MakeMainCamera(float size) {
    eng::GameObject& g = eng::GameObject::Create("Main Camera");
    g.SetTag("MainCamera");
    eng::Camera& c = g.AddComponent<eng::Camera>();
    c.m_Orthographic = true;
    c.m_OrthographicSize = size;
    return c;
}

// The factor is 16:9 divided by the screen's height over width. For 1080 by 2340 that is 1.7778 /
// 2.1667 = 0.8205, and for 1536 by 2048 it is 1.7778 / 1.3333 = 1.3333. A width of zero has no
// usable ratio, so the factor must fall back to 1.
TEST(ZeltSysCameraFit, FactorByScreenShape) {
    struct Row {
        int w, h;
        float factor;
        const char* what;
    };
    const Row rows[] = {
        {1080, 2340, (16.0f / 9.0f) / (2340.0f / 1080.0f), "taller than 16:9: smaller (about 0.82)"},
        {1080, 1920, 1.0f, "exactly 16:9: unchanged"},
        {1536, 2048, (16.0f / 9.0f) / (2048.0f / 1536.0f), "3:4, wider: larger"},
        {0, 2340, 1.0f, "no screen yet: unchanged"},
    };
    for (const Row& r : rows) EXPECT_NEAR(ZeltSys::CameraFitFactor(r.w, r.h), r.factor, 1e-5) << r.what;
}

TEST_F(ZeltSysRoot, TwoStartsMakeOneRootAndOneUiLayerAndCorrectTheCameraTwice) {
    eng::Camera& cam = MakeMainCamera(5);
    ZeltSys::ZeltSysStart();
    eng::GameObject* root = ZeltSys::GetGoZeltSys();
    eng::GameObject* ui = ZeltSys::GetGoZeltSysUI();
    ZeltSys::ZeltSysStart();
    Frames(1);
    EXPECT_EQ(ZeltSys::GetGoZeltSys(), root);
    EXPECT_EQ(ZeltSys::GetGoZeltSysUI(), ui);
    int roots = 0, uis = 0;
    // Each comparison adds 0 or 1, so the sums count the root objects with that name. Comparing
    // the getters alone would miss a second object that was created but not stored.
    for (eng::GameObject* g : m_World.PersistentScene().GetRootGameObjects()) {
        roots += g->GetName() == "ZeltSys";
        uis += g->GetName() == "ZeltSysUI";
    }
    EXPECT_EQ(roots, 1);
    EXPECT_EQ(uis, 1);
    const float f = ZeltSys::CameraFitFactor(1080, 2340);
    // The fit multiplies whatever size the camera has at that moment, so two starts compound: 5 *
    // 0.8205 * 0.8205 is about 3.37, not 4.10. Calling the start again is therefore harmless for
    // the objects but not for the camera size.
    EXPECT_NEAR(cam.m_OrthographicSize, 5 * f * f, 1e-4);
}

TEST_F(ZeltSysRoot, TheScreenCanvasIsHandedToTheUiLayerAndBackToTheActiveScene) {
    ZeltSys::ZeltSysStart();
    eng::GameObject& canvas = MakeCanvas("AppCanvas");
    auto* rt = canvas.GetComponent<eng::RectTransform>();
    // A fixed size and centred anchors make the later checks meaningful: a size delta of zero and
    // a maximum anchor of (1, 1) can then come only from the hand-over.
    rt->SetSizeDelta({300, 200});
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    // The handle is tested after the canvas has been destroyed, when the plain reference may no
    // longer be used.
    eng::Handle<eng::GameObject> h(&canvas);
    ZeltSys::SetAppCanvasParent();
    EXPECT_EQ(ZeltSys::GetGoZeltSysAppCanvas(), &canvas);
    EXPECT_EQ(canvas.GetParent(), ZeltSys::m_goZeltSysAppParentCanvas.Get());
    EXPECT_EQ(rt->GetSizeDelta(), (eng::Vec2{0, 0}));
    EXPECT_EQ(rt->GetAnchorMax(), (eng::Vec2{1, 1}));
    EXPECT_TRUE(canvas.GetComponent<eng::Canvas>()->GetOverrideSorting());
    EXPECT_EQ(canvas.GetComponent<eng::Canvas>()->GetSortingOrder(), 2);

    // A screen canvas without a rectangle gets one that fills the layer.
    ZeltSys::ResetAppCanvasParent();
    eng::GameObject& bare = eng::GameObject::Create("AppCanvas");
    bare.AddComponent<eng::Canvas>();
    // Both objects are now called AppCanvas. Switching the first one off makes the hand-over
    // settle on the bare one.
    canvas.SetActive(false);
    ZeltSys::SetAppCanvasParent();
    ASSERT_EQ(ZeltSys::GetGoZeltSysAppCanvas(), &bare);
    ASSERT_TRUE(bare.GetComponent<eng::RectTransform>());
    EXPECT_EQ(bare.GetComponent<eng::RectTransform>()->GetAnchorMax(), (eng::Vec2{1, 1}));
    // The bare canvas is released and destroyed before the first is switched on again, so that the
    // next hand-over finds the first one.
    ZeltSys::ResetAppCanvasParent();
    eng::GameObject::Destroy(&bare);
    canvas.SetActive(true);
    ZeltSys::SetAppCanvasParent();

    // While parented it survives a scene change (it is in the persistent layer) ...
    ZeltSys::ResetAppCanvasParent();
    EXPECT_EQ(ZeltSys::GetGoZeltSysAppCanvas(), nullptr);
    EXPECT_EQ(canvas.GetParent(), nullptr);
    EXPECT_EQ(canvas.GetScene(), m_World.GetActiveScene());
    // ... handed back, it goes with the scene it was handed to.
    eng::SceneManager::LoadScene("MenuTitle");
    Frames(1);
    EXPECT_FALSE(h);
}

// The rows form one continuous run, and each starts from the list and scene the row before left
// behind. Reordering or removing a row changes what the later ones must expect.
TEST_F(ZeltSysRoot, SceneHistory) {
    eng::SceneManager::RegisterBuilder("DbgMainMenu", [](eng::Scene&) {});
    struct Step {
        const char* action;   // push:NAME, next, prev, debug
        std::vector<std::string> stack;
        // An empty string means the active scene is not checked for that step.
        const char* active;   // the active scene after a frame
    };
    // A push changes only the list, as the fourth row shows: MenuTitle is on top while DbgMainMenu
    // stays active. "next" loads the top name and keeps it, while "prev" drops the top name and
    // loads the one below.
    const Step steps[] = {
        {"push:MenuTitle", {"DbgMainMenu", "MenuTitle"}, ""},
        {"next", {"DbgMainMenu", "MenuTitle"}, "MenuTitle"},
        {"prev", {"DbgMainMenu"}, "DbgMainMenu"},
        {"push:MenuTitle", {"DbgMainMenu", "MenuTitle"}, "DbgMainMenu"},
        {"prev", {"DbgMainMenu"}, "DbgMainMenu"},
        {"prev", {"DbgMainMenu"}, "DbgMainMenu"},   // one name left: nothing happens
        {"debug", {}, "DbgMainMenu"},               // flag set, MenuTitle pushed, next: back to the menu
    };
    Frames(1);
    for (const Step& s : steps) {
        const std::string a = s.action;
        if (a.rfind("push:", 0) == 0) ZeltSys::SetNextSceneName(a.substr(5));
        else if (a == "next") ZeltSys::LoadNextScene();
        else if (a == "prev") ZeltSys::LoadPrevScene();
        else if (a == "debug") {
            // The step before ended in DbgMainMenu, so MenuTitle is loaded first. Otherwise the
            // final check would pass even if LoadNextScene() did nothing.
            eng::SceneManager::LoadScene("MenuTitle");
            Frames(1);
            ZeltSys::m_IsFromDbgMainMenu = true;
            ZeltSys::SetNextSceneName("MenuTitle");
            ZeltSys::LoadNextScene();
        }
        Frames(1);
        EXPECT_EQ(ZeltSys::m_SceneNameList, s.stack) << s.action;
        if (*s.active) {
            EXPECT_EQ(ActiveScene(), s.active) << s.action;
        }
    }
}

TEST_F(ZeltSysRoot, LoadNextSceneOnAnEmptyHistoryLogsAndLoadsNothing) {
    // Loading directly through the scene manager leaves the history empty, which is the state this
    // test needs, and gives a known scene that must still be active afterwards.
    eng::SceneManager::LoadScene("MenuTitle");
    Frames(1);
    ZeltSys::LoadNextScene();
    Frames(1);
    EXPECT_EQ(ActiveScene(), "MenuTitle");
    EXPECT_TRUE(m_Log.Contains("empty scene history")) << m_Log.Text();
}

TEST_F(ZeltSysRoot, GetRootCanvasTakesTheLastMatchingRootAndMayDropTheMainCamera) {
    eng::SceneManager::RegisterBuilder("Two", [](eng::Scene&) {
        MakeCanvas("AppCanvas");
        eng::GameObject::Create("Main Camera");
        // The tag is what tells the two roots of the same name apart in the check below.
        MakeCanvas("AppCanvas").SetTag("Second");
    });
    eng::SceneManager::LoadScene("Two");
    Frames(1);
    eng::GameObject* kept = AppCommon::GetRootCanvas("Two", "AppCanvas", false);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetTag(), "Second");
    // A frame passes before the look-up so that a removal which waits for the end of the frame
    // would show here too.
    Frames(1);
    EXPECT_TRUE(eng::GameObject::Find("Main Camera"));
    AppCommon::GetRootCanvas("Two", "AppCanvas", true);
    Frames(1);
    EXPECT_FALSE(eng::GameObject::Find("Main Camera"));
    EXPECT_EQ(AppCommon::GetRootCanvas("Two", "NoSuchRoot"), nullptr);
    EXPECT_EQ(AppCommon::GetRootCanvas("NotLoaded", "AppCanvas"), nullptr);
}

} // namespace
