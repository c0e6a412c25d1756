// The operator's endings, end overlay, texts and the title overlay's start
// rule, in the real scene.
#include "StageWorld.h"

#include <filesystem>
#include <map>

#include "engine/core/ComponentCast.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/app/AppCommon.h"
#include "game/menus/MenuTitleOverRay.h"
#include "game/menus/MenuSkin.h"
#include "game/actors/RunnerSkins.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Mesh.h"
#include "game/save/GameSettings.h"
#include "game/save/SaveDataManager.h"
#include "game/data/GD_FoodSetList.h"
#include "engine/platform/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "game/actors/GamePinAllCtrl.h"
#include "game/actors/GamePlayerCtrl.h"
#include "tests/game/actors/GamePlayerCtrlProbe.h"
#include "game/actors/GameRainbowCtrl.h"
#include "engine/core/Log.h"
#include "engine/ui/RawImage.h"

using namespace game;

using namespace stagetest;
using game::AppCommon;
using game::MainGameTestOpe;

namespace {

// The path is relative to the HUD canvas, with slashes between levels. Null means no such object;
// callers that use the result directly rely on the path being there.
eng::GameObject* HudChild(MainGameTestOpe& ope, const char* path) {
    eng::Transform* t = ope.GetAppCanvasTransform()->GetTransform().Find(path);
    return t ? &t->GetGameObject() : nullptr;
}
// A missing object or one without a Text yields "<missing>", so a comparison fails with a readable
// value instead of following a null pointer.
std::string HudText(MainGameTestOpe& ope, const char* path) {
    eng::GameObject* g = HudChild(ope, path);
    eng::Text* t = g ? g->GetComponent<eng::Text>() : nullptr;
    return t ? t->GetText() : "<missing>";
}
bool Shown(MainGameTestOpe& ope, const char* path) {
    eng::GameObject* g = HudChild(ope, path);
    return g && g->ActiveInHierarchy();
}

class StageRun : public StageWorld {
protected:
    // Taps a spot of the title that belongs to no button, then gives the operator up to ten frames
    // to start the run, because the start may follow the touch by some frames.
    void StartRun() {
        LoadStage();
        Tap(0.5, 0.85);
        for (int i = 0; i < 10 && !Ope()->IsGame(); ++i) Step();
        ASSERT_TRUE(Ope()->IsGame());
    }
};

} // namespace

TEST_F(StageRun, EndingsActOncePerStage) {
    struct Case {
        const char* what;
        std::vector<int> calls;   // 0: game over (wait 0), 1: clear
        bool cleared, failed;
        int stageNoAfter;
    } cases[] = {
        {"a second game over changes nothing", {0, 0}, false, true, 1},
        {"a clear after a game over changes nothing", {0, 1}, false, true, 1},
        {"a game over after a clear changes nothing", {1, 0}, true, false, 2},
        {"a second clear does not skip a stage number", {1, 1}, true, false, 2},
    };
    for (const Case& c : cases) {
        // The stage number is static and survives a scene change: without the reset the fourth
        // case would begin at stage 2, left by the third, and end at 3.
        AppCommon::ResetStatics();
        StartRun();
        for (int call : c.calls) {
            if (call == 0) Ope()->SetGameOver_WaitTime(0);
            else Ope()->SetGameClear();
            Step(2);
        }
        EXPECT_FALSE(Ope()->IsGame()) << c.what;
        EXPECT_TRUE(Ope()->IsEndWait()) << c.what;
        EXPECT_EQ(Ope()->IsGameClear(), c.cleared) << c.what;
        EXPECT_EQ(Ope()->IsGameOver(), c.failed) << c.what;
        EXPECT_EQ(AppCommon::GetStageNo(), c.stageNoAfter) << c.what;
        eng::SceneManager::LoadScene("EngineShowcase");
        Step(3);
    }
}

TEST_F(StageRun, TheClearOverlayNamesTheStageAndCountsOn) {
    StartRun();
    EXPECT_EQ(HudText(*Ope(), "Image_Time_BG/Text"), "1 : 00");
    // The overlay goes up within the call itself, its texts are read a frame later, and the button
    // is looked for one more frame on, so the single Step calls below matter.
    Ope()->SetGameClear();
    EXPECT_TRUE(Shown(*Ope(), "Button_End"));
    EXPECT_FALSE(Shown(*Ope(), "Button_End/Button")) << "the button comes a frame after the texts";
    Step();
    EXPECT_EQ(HudText(*Ope(), "Button_End/Text_Title_Num"), "01\n");
    EXPECT_EQ(HudText(*Ope(), "Button_End/Text_Title_Grade"), "\nCOMPLETE!");
    // The number has moved on to 2 while the overlay still reads 01: the overlay names the stage
    // just cleared, not the one to come.
    EXPECT_EQ(AppCommon::GetStageNo(), 2);
    Step();
    EXPECT_TRUE(Shown(*Ope(), "Button_End/Button"));
    Ope()->SetEnd();
    EXPECT_EQ(HudText(*Ope(), "Image_Time_BG/Text"), "0 : 00");
    // 600 frames are 10 s at 60 frames a second, an upper limit for ending the old stage and
    // building the new; the loop stops sooner once the title is up with a builder.
    for (int i = 0; i < 600 && !TitleShownWithBuilder(); ++i) Step();
    ASSERT_TRUE(TitleShownWithBuilder());
    EXPECT_FALSE(Shown(*Ope(), "Button_End")) << "the end overlay stays over the new stage";
    auto* title = eng::ComponentCast<game::MenuTitleOverRay>(game::MainGameTestStaticInfo::GetTitle());
    ASSERT_TRUE(title);
    eng::Transform* no = eng::GameObject::Find("Text_StageNo") ? &eng::GameObject::Find("Text_StageNo")->GetTransform() : nullptr;
    ASSERT_TRUE(no);
    EXPECT_EQ(no->GetGameObject().GetComponent<eng::Text>()->GetText(), "02");
}

// Every stage's run starts from rest at the start line: stage 1 straight from
// the title, stage 2 after the next stage's tutorial step. She stands at z 0
// until the run's first frame, which moves her a frame's run at most, and
// the run begins the same time after the touch at every frame rate.
TEST_F(StageRun, EveryStageStartsFromRestTheSameTimeAfterTheTouchAtEveryRate) {
    constexpr float Step50 = GamePlayerCtrl::DefaultMaxMoveSpeed / 50;   // one physics step of running
    std::map<int, float> lead60;   // by stage: her z less a run from the touch on, 1 s after it, at 60 fps
    // The list must begin with 60 fps, as that pass fills in the reference the other rates are
    // compared with.
    for (double fps : {60.0, 30.0, 120.0, 144.0}) {
        SCOPED_TRACE(std::to_string(int(fps)) + " fps");
        AppCommon::ResetStatics();
        m_FrameTime = 1.0 / fps;
        LoadStage();
        for (int stage : {1, 2}) {
            SCOPED_TRACE("stage " + std::to_string(stage));
            if (stage == 2) {
                Ope()->SetGameClear();
                Step(3);
                Ope()->SetEnd();
                // Bounded in seconds, not frames: 10 s is 600 frames at 60 fps and 1440 at 144.
                for (int i = 0; i * m_FrameTime < 10 && !TitleShownWithBuilder(); ++i) Step();
                ASSERT_TRUE(TitleShownWithBuilder());
            }
            auto* her = Builder()->GetPlayer()->GetComponent<GamePlayerCtrl>();
            const std::int64_t now = m_Frame();
            m_Systems->platform->SetTouchScript({{now + 1, eng::ScriptPhase::Down, 0.5, 0.85},
                                                {now + 3, eng::ScriptPhase::Up, 0.5, 0.85}});
            double touchAt = -1;
            float before = her->GetTransform().GetPosition().z;
            for (int i = 0; i * m_FrameTime < 2 && her->GetActionProc() != GamePlayerCtrl::Run; ++i) {
                // Taken ahead of the Step, so when the loop ends it holds her z from the last
                // frame before the run, which has to be exactly 0.
                before = her->GetTransform().GetPosition().z;
                Step();
                // The title going inactive marks the frame that took the touch. One frame time is
                // taken off so that the clock counts from where that frame began, and the test for
                // a negative value keeps the first such frame.
                if (touchAt < 0 && !Ope()->IsTitleSceneActive()) touchAt = eng::Time::Now() - m_FrameTime;
            }
            ASSERT_EQ(her->GetActionProc(), GamePlayerCtrl::Run) << "the run did not start";
            ASSERT_GE(touchAt, 0);
            EXPECT_EQ(before, 0.0f) << "she left the start line before her run";
            EXPECT_LE(her->GetTransform().GetPosition().z, GamePlayerCtrl::DefaultMaxMoveSpeed * m_FrameTime + 1e-4)
                << "her run's first frame goes further than a frame's run";
            while (eng::Time::Now() < touchAt + 1.0 - 1e-9) Step();
            // Compares where she is with where running from the touch on would have put her. A
            // start d seconds late gives about -d x speed, so 0.1 s late gives minus a tenth of
            // the speed. The elapsed time is measured rather than taken as 1 s, since the last
            // Step can overshoot by part of a frame.
            const float lead = her->GetTransform().GetPosition().z -
                               float(GamePlayerCtrl::DefaultMaxMoveSpeed * (eng::Time::Now() - touchAt));
            // One physics step of running is allowed as difference, because at another frame rate
            // the start can fall on the other side of a physics step.
            if (fps == 60) lead60[stage] = lead;
            else EXPECT_NEAR(lead, lead60[stage], Step50 + 1e-3f) << "her run starts at another time after the touch";
        }
        eng::SceneManager::LoadScene("EngineShowcase");
        Step(3);
    }
}

TEST_F(StageRun, AGameOverStopsTheRunAtOnceAndShowsTheOverlayAfterItsWait) {
    StartRun();
    Ope()->SetGameOver_WaitTime(2.5f);
    EXPECT_FALSE(Ope()->IsGame()) << "the run stops at once";
    // 120 frames make 2 s, short of the wait; 35 more make 155 frames or about 2.58 s, just past
    // 2.5.
    Step(120);
    EXPECT_FALSE(Shown(*Ope(), "Button_End")) << "2 s into a 2.5 s wait";
    Step(35);
    EXPECT_TRUE(Shown(*Ope(), "Button_End"));
    EXPECT_EQ(HudText(*Ope(), "Button_End/Text_Title_Grade"), "\nFAILED");
    EXPECT_EQ(AppCommon::GetStageNo(), 1) << "a failure does not count on";
    Step(2);
    EXPECT_TRUE(Shown(*Ope(), "Button_End/Button"));
}

TEST_F(StageRun, ANextStageAskedForDuringTheGameOverWaitGetsNoOldOverlay) {
    StartRun();
    Ope()->SetGameOver_WaitTime(2.5f);
    Step(10);
    Ope()->SetEnd();   // the end button's message, before the overlay appeared
    for (int i = 0; i < 600 && !TitleShownWithBuilder(); ++i) Step();
    ASSERT_TRUE(TitleShownWithBuilder());
    // 200 frames are about 3.3 s, longer than the 2.5 s wait, so an ending left over from the old
    // stage would have come due by now.
    Step(200);
    EXPECT_FALSE(Shown(*Ope(), "Button_End")) << "the old stage's FAILED overlay came up over the new stage";
}

TEST_F(StageRun, CallsOutOfStateAreIgnored) {
    LoadStage();
    // Before any run: nothing has ended, nothing runs.
    Ope()->SetEnd();
    // With a wait of 0, a game over that was accepted would show within the two frames stepped
    // below.
    Ope()->SetGameOver_WaitTime(0);
    Ope()->SetAllReset(false);
    Step(2);
    EXPECT_FALSE(Ope()->IsEndWait());
    EXPECT_FALSE(Ope()->IsGameOver());
    EXPECT_TRUE(Ope()->IsTitleWaiting());
    // While the title shows, the HUD canvas is off; leaving the title turns it on.
    eng::Canvas* hud = Ope()->GetAppCanvasTransform()->GetComponent<eng::Canvas>();
    EXPECT_FALSE(hud->IsEnabled());
    Tap(0.5, 0.85);
    for (int i = 0; i < 10 && !Ope()->IsGame(); ++i) Step();
    EXPECT_TRUE(hud->IsEnabled());
}

TEST_F(StageRun, TheTitleStartsOnATouchOutsideItsButtonsAndNotWhileAPanelIsOpen) {
    LoadStage();
    game::MenuTitleOverRay* title = eng::ComponentCast<game::MenuTitleOverRay>(game::MainGameTestStaticInfo::GetTitle());
    ASSERT_TRUE(title);
    // The options button (top right): it opens the panel and the stage waits.
    Tap(0.92, 0.06);
    Step(3);
    EXPECT_TRUE(Ope()->IsTitleWaiting()) << "a touch on a button of the overlay started the stage";
    EXPECT_TRUE(title->IsPanelOpen());
    // Anywhere else while the panel is open: still the title.
    Tap(0.5, 0.95);
    Step(3);
    EXPECT_TRUE(Ope()->IsTitleWaiting());
    title->OnClick_Button_OptionBack();
    EXPECT_FALSE(title->IsPanelOpen());
    Step(2);
    // Now an empty spot starts the run.
    Tap(0.5, 0.85);
    for (int i = 0; i < 10 && !Ope()->IsGame(); ++i) Step();
    EXPECT_TRUE(Ope()->IsGame());
}

TEST_F(StageRun, TheOverlaysSkinButtonOpensTheShopAndSheWearsWhatWasBought) {
    game::ZeltSys::ZeltSysStart();   // the system root the title made (it loads the slot scenes)
    Step();
    LoadStage();
    game::MenuTitleOverRay* title = eng::ComponentCast<game::MenuTitleOverRay>(game::MainGameTestStaticInfo::GetTitle());
    ASSERT_TRUE(title);
    auto bodyMesh = [] {
        eng::GameObject* player = game::MainGameTestStaticInfo::GetPlayer();
        eng::Transform* body = player ? player->GetTransform().Find("BodyParts/BodyParts2/_F_Sportswoman") : nullptr;
        auto* r = body ? body->GetGameObject().GetComponent<eng::SkinnedMeshRenderer>() : nullptr;
        return r && r->GetMesh() ? r->GetMesh()->GetPath() : std::string("<none>");
    };
    EXPECT_EQ(bodyMesh(), game::RunnerSkins::MeshPath(0, 0));
    AppCommon::m_HaveCoin = 400000;
    // The skin screen's scene is not loaded before it is asked for: the button loads it.
    title->OnClick_Button_Skins();
    // Null until the slot of the skin screen has its canvas, so the wait below tests the pointer
    // before asking whether the canvas is active.
    auto skinCanvas = [] {
        AppCommon* c = game::ZeltSys::GetAppCommon();
        return c ? c->GetRootCanvasSlot(AppCommon::LoadSceneNo::MenuSkin) : nullptr;
    };
    for (int i = 0; i < 600 && !(skinCanvas() && skinCanvas()->ActiveSelf()); ++i) Step();
    ASSERT_TRUE(skinCanvas() && skinCanvas()->ActiveSelf()) << "the skin screen opened";
    EXPECT_TRUE(title->IsSkinShown());
    Tap(0.5, 0.8);
    Step(3);
    EXPECT_TRUE(Ope()->IsTitleWaiting()) << "a touch on the skin screen does not start the stage";
    game::MenuSkin* shop = skinCanvas()->GetComponent<game::MenuSkin>();
    ASSERT_TRUE(shop);
    Step(2);
    shop->OnClick_Skin(1);
    shop->OnClick_Buy();
    EXPECT_EQ(AppCommon::m_HaveCoin, 100000);
    EXPECT_TRUE(shop->IsSelectedSkin(1));
    shop->OnClick_GetPopUp_Back();
    shop->OnClick_Button_Return();
    Step(2);
    EXPECT_FALSE(skinCanvas()->ActiveSelf());
    EXPECT_FALSE(title->IsSkinShown());
    EXPECT_TRUE(Ope()->IsTitleWaiting()) << "back at the overlay, the stage still waits";
    EXPECT_EQ(bodyMesh(), game::RunnerSkins::MeshPath(1, 0)) << "she wears it behind the title at once";
    // And in the next stage, built afresh.
    Tap(0.5, 0.85);
    for (int i = 0; i < 10 && !Ope()->IsGame(); ++i) Step();
    ASSERT_TRUE(Ope()->IsGame());
    Ope()->SetGameClear();
    Step(5);
    Ope()->SetEnd();
    Step(5);
    for (int i = 0; i < 600 && !TitleShownWithBuilder(); ++i) Step();
    ASSERT_TRUE(TitleShownWithBuilder());
    EXPECT_EQ(bodyMesh(), game::RunnerSkins::MeshPath(1, 0));
}

TEST_F(StageRun, TheOverlaysLinksOpenTheOneAddressAndAFailedOneIsSaidOnScreen) {
    LoadStage();
    game::MenuTitleOverRay* title = eng::ComponentCast<game::MenuTitleOverRay>(game::MainGameTestStaticInfo::GetTitle());
    ASSERT_TRUE(title);
    // The address is a static that outlives this test, so it is kept here and put back at the end
    // for the tests that run later.
    const std::string saved = AppCommon::URL_PricacyPolicy;
    eng::Transform* dialog = title->GetGameObject().GetTransform().Find("ConnectionError");
    ASSERT_TRUE(dialog);
    eng::LogCapture log;
    title->OnClick_Button_Option();
    title->OnClick_Button_PrivacyPolicy();
    EXPECT_TRUE(log.Contains("open URL https://fitrun.example.com/privacy")) << "the title's and privacy screen's address";
    EXPECT_FALSE(dialog->GetGameObject().ActiveSelf());
    // A mailto address makes the open fail on purpose, which is what brings up the dialog.
    AppCommon::URL_PricacyPolicy = "mailto:privacy";
    title->OnClick_Button_PrivacyPolicy();
    EXPECT_TRUE(dialog->GetGameObject().ActiveSelf()) << "a failed link is said on screen";
    eng::Text* body = dialog->GetGameObject().GetComponentInChildren<eng::Text>(true);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetText(), "The page could not be opened:\nmailto:privacy");
    title->OnClick_Button_OptionBack();
    AppCommon::URL_PricacyPolicy = saved;
}

TEST_F(StageRun, TheOptionsPanelSavesVibrationOnlyWhenItChanged) {
    LoadStage();
    game::MenuTitleOverRay* title = eng::ComponentCast<game::MenuTitleOverRay>(game::MainGameTestStaticInfo::GetTitle());
    ASSERT_TRUE(title);
    const bool saved = SaveDataManager::IsEnableVibration();
    struct Case {
        const char* what;
        int toggles;
        bool viaCredits;
        bool expectSaved;
    } cases[] = {
        {"toggled twice: nothing to save", 2, false, false},
        {"changed, then the credits and back: the back closes the credits only", 1, true, false},
        {"changed and closed: saved", 1, false, true},
    };
    for (const Case& c : cases) {
        // Both copies of the setting, the saved record's and the running one, start equal, and the
        // stored save is removed. After closing, its existence alone then tells whether the panel
        // wrote.
        SaveDataManager::SetIsEnableVibration(saved);
        AppCommon::SetIsEnableVibration(saved);
        SaveDataManager::Delete();
        title->OnClick_Button_Option();
        for (int i = 0; i < c.toggles; ++i) title->OnClick_Button_Vibration();
        // With the credits open, the single back that follows ends there, so the changed setting
        // isn't written: this is the case expecting no save after one toggle.
        if (c.viaCredits) title->OnClick_Button_Credit();
        title->OnClick_Button_OptionBack();
        EXPECT_FALSE(title->IsPanelOpen()) << c.what;
        EXPECT_EQ(SaveDataManager::IsExist(), c.expectSaved) << c.what;
    }
}

TEST_F(StageRun, TheSoundToggleShowsItsStateAndKeepsItInTheSettingsFileNotTheSaveFile) {
    LoadStage();
    game::MenuTitleOverRay* title = eng::ComponentCast<game::MenuTitleOverRay>(game::MainGameTestStaticInfo::GetTitle());
    ASSERT_TRUE(title);
    // Reads the badge's own switch, whatever its parents do, and gives false when the canvas or
    // the path isn't there.
    auto badge = [&](const char* path) {
        eng::GameObject* canvas = game::AppCommon::GetRootCanvas("MenuTitle_OverRay", "AppCanvas", false);
        eng::Transform* t = canvas ? canvas->GetTransform().Find(std::string("Option/OptionPanel/") + path) : nullptr;
        return t && t->GetGameObject().ActiveSelf();
    };
    title->OnClick_Button_Option();
    EXPECT_TRUE(badge("Button_SoundOn/Image_SoundOn"));
    EXPECT_FALSE(badge("Button_SoundOn/Image_SoundOff"));
    EXPECT_TRUE(badge("Button_VibrationOn/Image_VibrationOn")) << "vibration shows ON too, not only OFF";

    // The toggle changes the running value and the badges at once; the settings file is written
    // when the options are closed.
    title->OnClick_Button_Sound();
    EXPECT_FALSE(AppCommon::IsEnableSound());
    EXPECT_FALSE(badge("Button_SoundOn/Image_SoundOn"));
    EXPECT_TRUE(badge("Button_SoundOn/Image_SoundOff"));
    EXPECT_FALSE(game::GameSettings::IsExist()) << "the toggle itself saves nothing";
    title->OnClick_Button_OptionBack();
    EXPECT_TRUE(game::GameSettings::IsExist());
    EXPECT_FALSE(game::GameSettings::Instance().m_IsEnableSound);
    EXPECT_FALSE(SaveDataManager::IsExist()) << "the save record is not written for the sound";

    // Off a second time round and straight back: nothing new to write.
    const auto written = std::filesystem::last_write_time(game::GameSettings::FilePath());
    title->OnClick_Button_Option();
    title->OnClick_Button_Sound();
    title->OnClick_Button_Sound();
    title->OnClick_Button_OptionBack();
    EXPECT_EQ(std::filesystem::last_write_time(game::GameSettings::FilePath()), written);
}

// One stage per case: the knocked pins counted up after the goal.
class PinCountUp : public StageRun, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(PinCountUp, CountsUpInGradeColoursAndAFullLanePops) {
    const auto [knocked, skip] = GetParam();
    StartRun();
    eng::Transform* pinRoot = Builder()->GetGoal()->GetTransform().Find("SetRoot");
    ASSERT_TRUE(pinRoot);
    auto* pins = pinRoot->GetGameObject().GetComponent<game::GamePinAllCtrl>();
    ASSERT_TRUE(pins);
    pins->m_BreakPinNum = knocked;
    eng::GameObject* pinText = HudChild(*Ope(), "PinText");
    // Read before the count begins, since the pop for 100 changes this scale and the later checks
    // need the resting value.
    const eng::Vec3 scale = pinText->GetTransform().GetLocalScale();
    Ope()->SetPinCountUp(skip);
    EXPECT_TRUE(Shown(*Ope(), "PinText"));
    EXPECT_FALSE(Shown(*Ope(), "StageProgress"));
    eng::Text* text = HudChild(*Ope(), "PinText/Text_Pin")->GetComponent<eng::Text>();
    if (skip) {
        EXPECT_EQ(text->GetText(), MainGameTestOpe::PinCountText(knocked)) << "a skip shows the final value at once";
    } else {
        Step(30);   // about half a second into the one-second count
        const int shown = std::atoi(text->GetText().c_str());
        EXPECT_GT(shown, 0);
        EXPECT_LT(shown, knocked);
        // The colour follows the running number, not the final count: the grade is looked up from
        // the value on screen in this frame.
        EXPECT_EQ(text->GetColor(), MainGameTestOpe::FitEffTextColors[std::size_t(MainGameTestOpe::PinGradeIndex(shown))])
            << "the colour of the value shown";
        Step(40);
        EXPECT_EQ(text->GetText(), MainGameTestOpe::PinCountText(knocked));
    }
    eng::GameObject* rainbowObj = &text->GetTransform().GetChild(0)->GetGameObject();
    // The pop and the rainbow belong to a full lane of 100. The scale is looked at twice: 10
    // frames on, when it is above 1.1 times the resting size, and 40 frames later, when it has
    // returned.
    if (knocked == 100) {
        Step(10);
        EXPECT_GT(pinText->GetTransform().GetLocalScale().x, scale.x * 1.1f) << "the pop";
        Step(40);
        EXPECT_NEAR(pinText->GetTransform().GetLocalScale().x, scale.x, 1e-3f) << "and back";
        EXPECT_TRUE(rainbowObj->GetComponent<game::GameRainbowCtrl>());
    } else {
        // 60 frames cover the 10 + 40 used for the full lane, so a rainbow that came late would be
        // caught as well.
        Step(60);
        EXPECT_FALSE(rainbowObj->GetComponent<game::GameRainbowCtrl>());
    }
}

// 57 is counted with and without a skip; 99 sits one below the full lane and 100 on it, so the
// pair pins down where the effect begins.
INSTANTIATE_TEST_SUITE_P(Pins, PinCountUp,
                         ::testing::Values(std::make_tuple(57, false), std::make_tuple(57, true),
                                           std::make_tuple(99, false), std::make_tuple(100, false)));

TEST_F(StageRun, StageNumbersFromNinetyNineOnReadNinetyNine) {
    // The index counts from 0 and the texts from 1: 6 reads 07 in the overlay, padded to two
    // digits, and 7 on the bar. From index 98 on the number is held at 99, so 140, which would be
    // stage 141, reads 99 too.
    struct Case {
        int index;
        const char* overlay;
        const char* bar;
    } cases[] = {{0, "01", "1"}, {6, "07", "7"}, {8, "09", "9"}, {98, "99", "99"}, {140, "99", "99"}};
    for (const Case& c : cases) {
        game::AppCommon::ResetStatics();
        // Must come after ResetStatics, which would put the number back, and before LoadStage,
        // whose title shows it.
        game::AppCommon::m_StageNo = c.index;
        LoadStage();
        eng::GameObject* no = eng::GameObject::Find("Text_StageNo");
        ASSERT_TRUE(no);
        EXPECT_EQ(no->GetComponent<eng::Text>()->GetText(), c.overlay) << c.index;
        Tap(0.5, 0.85);
        for (int i = 0; i < 10 && !Ope()->IsGame(); ++i) Step();
        ASSERT_TRUE(Ope()->IsGame());
        EXPECT_EQ(HudText(*Ope(), "StageProgress/Text_Level"), c.bar) << c.index;
        Ope()->SetGameOver_WaitTime(0);
        Step(2);
        EXPECT_EQ(HudText(*Ope(), "Button_End/Text_Title_Num"), std::string(c.overlay) + "\n") << c.index;
        eng::SceneManager::LoadScene("EngineShowcase");
        Step(3);
    }
}

TEST_F(StageRun, ACancelledTouchIsAReleaseNotAHeldFinger) {
    StartRun();
    const std::int64_t now = eng::Time::FrameCount();
    // A press and a move but no Up: without the cancel the finger would still be down after the
    // five frames.
    m_Systems->platform->SetTouchScript({{now + 1, eng::ScriptPhase::Down, 0.5, 0.7},
                                         {now + 3, eng::ScriptPhase::Move, 0.6, 0.7}});
    Step(5);
    ASSERT_TRUE(Builder()->IsInputAgree()) << "a held finger steers";
    eng::Input::CancelAllTouches();   // the system took the touch (a call, the app paused)
    Step(3);
    EXPECT_FALSE(Builder()->IsInputAgree()) << "a cancelled touch kept steering her";
}

TEST_F(StageRun, AResetInPlaceStandsEveryPinUpAgain) {
    StartRun();
    game::MainGameTestObjOpe* b = Builder();
    eng::GameObject* goal = b->GetGoal();
    eng::Transform* setRoot = goal->GetTransform().Find("SetRoot");
    // Leaves traces that the reset has to clear: 30 knocked pins here and a goal trigger switched
    // off below.
    setRoot->GetGameObject().GetComponent<game::GamePinAllCtrl>()->m_BreakPinNum = 30;
    goal->GetTransform().Find("Goal1")->GetGameObject().SetActive(false);   // the entry trigger, used up
    // Handles go empty when their object is destroyed, so the comparisons after the reset can't
    // match a floor or player that was deleted and rebuilt.
    eng::Handle<eng::GameObject> floor0 = b->GetNextStage(0), player = b->GetPlayer();
    Ope()->SetAllReset(false);
    Step(3);
    // Asserted, because b is used from here on and would dangle if the builder had been replaced.
    ASSERT_EQ(Builder(), b) << "a reset keeps the builder";
    EXPECT_EQ(b->GetNextStage(0), floor0.Get()) << "and the floors";
    EXPECT_EQ(b->GetPlayer(), player.Get()) << "and the player";
    // Fetched again, since the goal isn't among the things the reset is expected to keep; the
    // earlier goal and setRoot pointers aren't to be used from here.
    eng::GameObject* fresh = b->GetGoal();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(b->GetBreakPinNum(), 0) << "knocked pins kept over a reset";
    EXPECT_TRUE(fresh->GetTransform().Find("Goal1")->GetGameObject().ActiveSelf()) << "a used-up goal trigger kept";
    int pins = 0;
    for (const auto& c : fresh->GetTransform().Find("SetRoot")->GetGameObject().Children())
        if (c->GetName().rfind("Pin_", 0) == 0) ++pins;
    EXPECT_EQ(pins, 100);
    EXPECT_TRUE(Ope()->IsGame()) << "the run starts again without the title";
}

TEST_F(StageRun, TheNextFloorRoutineEndsWithAResetInsteadOfWalkingClearedMobs) {
    StartRun();
    game::MainGameTestObjOpe* b = Builder();
    b->ActiveNextStage();
    Step(3);
    EXPECT_TRUE(b->GetNextStage(1)->ActiveSelf());
    // The routine has to be still at work when the reset comes, or there would be nothing to
    // interrupt; resetting one mob a frame keeps it busy after three frames.
    ASSERT_TRUE(b->IsActivatingNextStage()) << "floor 1's mobs are reset one a frame";
    Ope()->SetAllReset(false);   // the mobs it was resetting are destroyed here
    // No Step lies between the reset and this check: the routine must be stopped inside the call,
    // before another frame could touch destroyed mobs.
    EXPECT_FALSE(b->IsActivatingNextStage()) << "the routine outlived the reset";
    Step(40);
    EXPECT_FALSE(b->GetNextStage(1)->ActiveSelf()) << "the old routine went on after the reset";
    EXPECT_TRUE(Ope()->IsGame());
}

TEST_F(StageRun, AnEmptyPatternListSkipsThePlacementWithALogLine) {
    LoadStage();
    auto saved = GD_FoodSetList::m_FoodOnlyDatas;
    GD_FoodSetList::m_FoodOnlyDatas->clear();
    const std::size_t before = Builder()->GetSetObjList().size();
    eng::LogCapture log;
    Builder()->CreateSetObjs(20, 0, true);
    EXPECT_EQ(Builder()->GetSetObjList().size(), before);
    EXPECT_TRUE(log.Contains("no food-only pattern")) << log.Text();
    GD_FoodSetList::m_FoodOnlyDatas = saved;
}

TEST_F(StageRun, AReplacedOperatorTakesItsStageWithIt) {
    StartRun();
    // Handles instead of pointers, because they can be asked after the objects are gone; they read
    // false once their object is destroyed.
    std::vector<eng::Handle<eng::GameObject>> made;
    for (eng::GameObject* g : Builder()->CreatedObjects()) made.emplace_back(g);
    eng::Handle<game::MainGameTestObjOpe> builder = Builder();
    eng::GameObject::Destroy(Ope());   // what the scene controller's Initialize does to the old one
    Step(2);
    EXPECT_FALSE(builder) << "the old builder stayed on the canvas";
    for (const auto& h : made) EXPECT_FALSE(h) << "an object of the replaced operator's stage stayed";
}

TEST_F(StageRun, TheProgressBarFollowsHerToTheGoalAndHidesPastItsEntry) {
    StartRun();
    eng::GameObject* bar = HudChild(*Ope(), "StageProgress");
    ASSERT_TRUE(bar && bar->ActiveSelf());
    eng::Slider* slider = bar->GetComponentInChildren<eng::Slider>(true);
    ASSERT_TRUE(slider);
    eng::GameObject* player = game::MainGameTestStaticInfo::GetPlayer();
    const float goalZ = Builder()->GetGoal()->GetTransform().GetPosition().z;
    // Hold her in place (kinematic) and move her by hand along the course.
    if (auto* body = player->GetComponent<eng::Rigidbody>()) body->SetIsKinematic(true);
    // Half the way in z from the start line at 0 to the goal, which the bar should show as 0.5;
    // the tolerance of 0.05 leaves room for the exact end points it measures from.
    player->GetTransform().SetPosition({0, 0, goalZ * 0.5f});
    Step();
    EXPECT_NEAR(slider->GetValue(), 0.5f, 0.05f);
    player->GetTransform().SetPosition({0, 0, goalZ + 3});   // past the entry trigger (2 long)
    Step();
    EXPECT_FALSE(bar->ActiveSelf());
}

// A PERFECT landing lays the face icon ahead with the rainbow in its grade
// word: the rainbow of the real content fades into the letters (its raw image
// stays hidden, or it would cover them), and nothing is missing.
TEST_F(StageRun, APerfectLandingShowsTheRainbowInItsGrade) {
    StartRun();
    std::vector<std::string> warnings;
    // The sink refers to the local list, so it must be taken off again before the test returns;
    // the empty sink set after the steps does that.
    eng::Log::SetSink([&](eng::LogLevel level, std::string_view text) {
        if (level >= eng::LogLevel::Warning) warnings.emplace_back(text);
    });
    GamePlayerCtrl* her = MainGameTestStaticInfo::GetPlayerCtrl().Get();
    ASSERT_TRUE(her);
    // Puts the grade in by hand through Peek, so no real landing has to be timed; it must be in
    // place before SetFaceIconInfo is called.
    Peek(*her).m_MyFaceType = GamePlayerCtrl::FaceType::PERFECT;
    her->SetFaceIconInfo();
    Step(30);
    eng::Log::SetSink({});
    // GoogleTest evaluates the streamed part on failure alone, and then the list has an entry, so
    // front() isn't called on an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    eng::Transform* overlay = Ope()->GetRootTransform()->GetTransform().Find("SetFaceIcon/Groop/Text/Rainbow");
    ASSERT_TRUE(overlay);
    auto* image = overlay->GetGameObject().GetComponent<eng::RawImage>();
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->IsEnabled());
    auto* glyphs = overlay->GetParent()->GetGameObject().GetComponent<GameRainbowGlyphs>();
    ASSERT_TRUE(glyphs);
    EXPECT_TRUE(glyphs->IsEnabled());
    EXPECT_EQ(glyphs->m_Alpha, 1.0f) << "faded in after a tenth of a second";
}
