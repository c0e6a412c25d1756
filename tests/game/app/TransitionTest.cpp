// Fades and transitions: their steps, the requests they refuse, and the
// cases that must not leave the screen covered.
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "game/app/TransitionSys.h"
#include "game/app/ZeltFade.h"
#include "game/app/ZeltFadeScript.h"
#include "tests/game/app/ShellWorld.h"

using namespace game;

namespace {

class Screen : public eng::Component {
    ENG_COMPONENT(Screen)
public:
    int m_Runs = 0;
    bool m_HideSelf = false;
    static void Describe(eng::TypeBuilder<Screen>& t) { t.RoutineNamed("WhileCovered", &Screen::WhileCovered); }
    eng::Routine WhileCovered() {
        ++m_Runs;
        co_await eng::NextFrame();
        // A screen that hides its own canvas while covered (the routine is cancelled with it).
        if (m_HideSelf) GetGameObject().SetActive(false);
    }
};

class Transitions : public shelltest::ShellWorld {
protected:
    void SetUp() override {
        ShellWorld::SetUp();
        eng::RegisterComponent<Screen>();
        ZeltSys::ZeltSysStart();
        Frames(1);
        fade = ZeltFade::m_FadeScript.Get();
        ASSERT_TRUE(fade);
        ASSERT_TRUE(TransitionSys::m_Proc);
    }
    void TearDown() override {
        eng::Time::SetTimeScale(1);
        ShellWorld::TearDown();
    }
    ZeltFadeScript* fade = nullptr;
};

TEST_F(Transitions, FadeSteps) {
    struct Row {
        const char* what;
        bool fadeOutFirst;    // a fade out of 0.5 s runs one frame first
        bool in;              // then a fade in (else out)
        float time;
        float timeScale;
        int frames;           // frames run after the request
        float alpha;          // alpha then
        bool ended;
    };
    const Row rows[] = {
        {"0.01 s in ends in its first step", false, true, 0.01f, 1, 1, 0, true},
        {"0.01 s out ends in its first step", false, false, 0.01f, 1, 1, 1, true},
        {"a fade in replaces a running fade out and starts opaque", true, true, 0.5f, 1, 0, 1, false},
        {"0.5 s in: halfway after 15 frames", false, true, 0.5f, 1, 15, 0.5f, false},
        {"0.5 s in: over after 30 frames", false, true, 0.5f, 1, 30, 0, true},
        {"no time: instant, clear", false, true, 0, 1, 0, 0, true},
        {"negative time: instant, black", false, false, -1, 1, 0, 1, true},
        {"paused game: the fade still runs", false, true, 0.1f, 0, 7, 0, true},
    };
    for (const Row& r : rows) {
        fade->SetFadeIn(0);   // start clear and idle
        eng::Time::SetTimeScale(r.timeScale);
        if (r.fadeOutFirst) {
            ZeltFade::SetFadeOut(0.5f);
            Frames(1);
        }
        if (r.in) ZeltFade::SetFadeIn(r.time);
        else ZeltFade::SetFadeOut(r.time);
        Frames(r.frames);
        EXPECT_NEAR(fade->GetFadeAlpha(), r.alpha, 0.02f) << r.what;
        EXPECT_EQ(ZeltFade::IsFadeEnd(), r.ended) << r.what;
        EXPECT_EQ(fade->m_RawImage->IsEnabled(), fade->GetFadeAlpha() > 0) << r.what;
        eng::Time::SetTimeScale(1);
    }
}

TEST_F(Transitions, ARequestWhileOneRunsIsRefusedAndTheRunningOneEnds) {
    EXPECT_TRUE(TransitionSys::SetTransition(0.2f, nullptr, "", false));
    Frames(2);
    EXPECT_FALSE(TransitionSys::SetTransition(0.4f, nullptr, "", false));
    EXPECT_FALSE(TransitionSys::IsTransitionEnd());
    EXPECT_TRUE(m_Log.Contains("refused"));
    // No owner, no scene change: cover in, cover out.
    const int frames = FramesUntil([] { return TransitionSys::IsTransitionEnd(); });
    EXPECT_LE(frames, 30);
    EXPECT_FALSE(TransitionSys::m_Proc->GetGameObject().ActiveSelf());
}

TEST_F(Transitions, TheCoverComesOffWhateverTheCallersRoutineDoes) {
    struct Row {
        const char* what;
        bool hideSelf;
        bool destroyOwner;   // before the cover is up
        float cover;
        float timeScale;
        int runs;            // times the caller's routine ran
    };
    const Row rows[] = {
        {"a routine that returns", false, false, 0.3f, 1, 1},
        {"a routine that hides its own object", true, false, 0.3f, 1, 1},
        {"an owner destroyed before the routine's turn", false, true, 0.3f, 1, 0},
        {"no cover time: instant cover", false, false, 0, 1, 1},
        {"the game paused (time scale 0)", false, false, 0.3f, 0, 1},
    };
    for (const Row& r : rows) {
        eng::GameObject& g = eng::GameObject::Create("Screen");
        Screen& s = g.AddComponent<Screen>();
        s.m_HideSelf = r.hideSelf;
        eng::Handle<Screen> hs(&s);
        eng::Time::SetTimeScale(r.timeScale);
        ASSERT_TRUE(TransitionSys::SetTransition(r.cover, &s, "WhileCovered", false)) << r.what;
        if (r.destroyOwner) eng::GameObject::Destroy(&g);
        const int frames = FramesUntil([] { return TransitionSys::IsTransitionEnd(); }, 200);
        EXPECT_TRUE(TransitionSys::IsTransitionEnd()) << r.what << " (" << frames << " frames)";
        EXPECT_EQ(hs ? hs->m_Runs : 0, r.runs) << r.what;
        EXPECT_FALSE(TransitionSys::m_Proc->GetGameObject().ActiveSelf()) << r.what;
        eng::Time::SetTimeScale(1);
        if (hs) eng::GameObject::Destroy(&hs->GetGameObject());
        Frames(1);
    }
}

TEST_F(Transitions, WithoutAnOwnerAnIndicatorLeftUpIsCoveredAndTakenDown) {
    eng::GameObject* loading = TransitionSys::m_Proc->m_Loading.Get();
    ASSERT_TRUE(loading);
    loading->SetActive(true);
    TransitionSys::SetTransition(0.1f, nullptr, "", true);
    const int frames = FramesUntil([] { return TransitionSys::IsTransitionEnd(); });
    EXPECT_FALSE(loading->ActiveSelf());
    // Cover in, then the four-step ending: cover in again, hide it between two frames, cover out.
    EXPECT_GE(frames, 3 * 6 + 2);
    EXPECT_LE(frames, 3 * 7 + 6);
}

// A scene change asked for while a transition runs is taken up by it until it
// has started its own change; one asked for after that waits for the next.
TEST_F(Transitions, SceneChangeRequestsGoToTheRunningTransitionUntilItsChangeThenToTheNext) {
    eng::SceneManager::RegisterBuilder("First", [](eng::Scene&) {});
    eng::SceneManager::RegisterBuilder("Second", [](eng::Scene&) {});
    TransitionSys::SetTransition(0.1f, nullptr, "", false);
    Frames(2);
    TransitionSys::SetZeltsysLoadNextScene("First", 0.5f);   // while covering: this transition's
    FramesUntil([] { return ActiveScene() == "First"; }, 60);
    EXPECT_EQ(ActiveScene(), "First");
    TransitionSys::SetZeltsysLoadNextScene("Second", 0);      // during its wait: the next one's
    FramesUntil([] { return TransitionSys::IsTransitionEnd(); });
    Frames(2);
    EXPECT_EQ(ActiveScene(), "First");
    TransitionSys::SetTransition(0.1f, nullptr, "", false);
    FramesUntil([] { return TransitionSys::IsTransitionEnd(); });
    Frames(1);
    EXPECT_EQ(ActiveScene(), "Second");
}

// A transition asked for in the very frame the root is made, before the
// cover's first start, still runs to its end.
using TransitionsAtStart = shelltest::ShellWorld;

TEST_F(TransitionsAtStart, ATransitionAskedForBeforeTheCoverStartedEnds) {
    ZeltSys::ZeltSysStart();
    EXPECT_TRUE(TransitionSys::SetTransition(0.1f, nullptr, "", false));
    FramesUntil([] { return TransitionSys::IsTransitionEnd(); }, 60);
    EXPECT_TRUE(TransitionSys::IsTransitionEnd());
    EXPECT_FALSE(TransitionSys::m_Proc->GetGameObject().ActiveSelf());
}

TEST_F(Transitions, ACoverOfPointTwoSecondsRisesOverTwelveOrThirteenFrames) {
    TransitionSys::SetTransition(0.2f, nullptr, "", false);
    eng::Image* cover = TransitionSys::m_Proc->m_CoverImage.Get();
    float last = cover->GetColor().a;
    int rising = 1;
    for (int i = 0; i < 20 && cover->GetColor().a < 1; ++i) {
        Frames(1);
        EXPECT_NEAR(cover->GetColor().a - last, 1 / 12.0f, 0.01f) << "step " << i;
        EXPECT_EQ(cover->GetColor().r, cover->GetColor().a) << "white times the factor in all channels";
        last = cover->GetColor().a;
        ++rising;
    }
    EXPECT_GE(rising, 12);
    EXPECT_LE(rising, 13);
}

TEST_F(Transitions, SceneResetOfSlots) {
    Write("scenes/MenuResult.json", R"({"objects": [{"name": "AppCanvas"}, {"name": "Main Camera"}]})");
    Write("scenes/MenuSkin.json", R"({"objects": [{"name": "NotTheCanvas"}]})");
    AppCommon* app = ZeltSys::GetAppCommon();
    ASSERT_TRUE(app);
    using No = AppCommon::LoadSceneNo;
    // An empty slot: no unload, one load; ends when the slot is filled.
    TransitionSys::SetSceneReset(No::MenuResult);
    LoadFramesUntil([&] { return !app->IsEndUnloadScenes(No::MenuResult); });
    eng::GameObject* first = app->GetRootCanvasSlot(No::MenuResult);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->ActiveSelf());
    eng::Handle<eng::GameObject> firstHandle(first);
    // A filled slot: unloaded, then loaded again (a new canvas).
    TransitionSys::SetSceneReset(No::MenuResult);
    Frames(1);
    LoadFramesUntil([&] { return !app->IsEndUnloadScenes(No::MenuResult); });
    EXPECT_FALSE(firstHandle);
    EXPECT_TRUE(app->GetRootCanvasSlot(No::MenuResult));
    int loaded = 0;
    for (eng::Scene* s : m_World.LoadedScenes()) loaded += s->GetName() == "MenuResult";
    EXPECT_EQ(loaded, 1);
    // A scene that cannot fill its slot: it stays empty, logged, and nobody waits for ever.
    TransitionSys::SetSceneReset(No::MenuSkin);
    LoadFramesUntil([&] { return app->IsSlotLoadFailed(No::MenuSkin); });
    Frames(2);
    EXPECT_TRUE(app->IsEndUnloadScenes(No::MenuSkin));
    EXPECT_TRUE(app->IsSlotLoadFailed(No::MenuSkin));
    EXPECT_TRUE(m_Log.Contains("slot 2 stays empty")) << m_Log.Text();
}

} // namespace
