#include "game/menus/MenuTitle.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/app/AppCommon.h"
#include "game/app/TransitionSys.h"
#include "game/app/ZeltFade.h"
#include "game/app/ZeltSys.h"
#include "game/debug/DbgStartPoint.h"
#include "game/device/Analytics.h"
#include "game/device/ZeltSimpleAudio.h"
#include "game/menus/MenuResult.h"
#include "game/menus/MenuScreen.h"
#include "game/menus/MenuSkin.h"
#include "game/save/SaveDataManager.h"
#include "game/stage/GameParticleGenerator.h"

namespace game {
namespace {
constexpr const char* Screen = "MenuTitle";
using Slot = AppCommon::LoadSceneNo;

// May be null, so callers test it before use.
AppCommon* Common() { return ZeltSys::GetAppCommon(); }

// Null both without an AppCommon and while the slot is empty, so the callers use it as the test
// for "this scene is loaded".
eng::GameObject* SlotCanvas(Slot no) {
    AppCommon* c = Common();
    return c ? c->GetRootCanvasSlot(no) : nullptr;
}
} // namespace

void MenuTitle::Describe(eng::TypeBuilder<MenuTitle>& t) {
    t.Message("Initialize", &MenuTitle::Initialize)
        .Message("OnClick_Button_Option", &MenuTitle::OnClick_Button_Option)
        .Message("OnClick_Button_OptionBack", &MenuTitle::OnClick_Button_OptionBack)
        .Message("OnClick_Button_Vibration", &MenuTitle::OnClick_Button_Vibration)
        .Message("OnClick_Button_Credit", &MenuTitle::OnClick_Button_Credit)
        .Message("OnClick_Button_TermsOfUse", &MenuTitle::OnClick_Button_TermsOfUse)
        .Message("OnClick_Button_PrivacyPolicy", &MenuTitle::OnClick_Button_PrivacyPolicy)
        .Message("OnClick_Button_Skins", &MenuTitle::OnClick_Button_Skins)
        .Message("OnClick_Button_Start", &MenuTitle::OnClick_Button_Start)
        .Message("OnClick_Button_MainGameTest", &MenuTitle::OnClick_Button_MainGameTest)
        .Message("OnClick_Button_Debug", &MenuTitle::OnClick_Button_Debug)
        .Message("OnClick_Button_DebugStageSelect", &MenuTitle::OnClick_Button_DebugStageSelect)
        .RoutineNamed("TransitionDebug", &MenuTitle::TransitionDebug);
}

// Start-up has to wait for the system root, so it runs as a routine. Until it ends the phase is
// None and Update does no more than note filled slots.
void MenuTitle::Start() { StartRoutine(StartUp()); }

eng::Routine MenuTitle::StartUp() {
    if (eng::GameObject* low = MenuScreen::Find(Screen, "LowCanvas"))
        AppCommon::SetLowCanvas(MenuScreen::Get<eng::Canvas>(Screen, low));
    // The panels are found (they must be active for that) and hidden before
    // the preparation step's frame is drawn, so none of them shows for a frame.
    for (int i = 0; i < GoNoMax; ++i) m_Gos[std::size_t(i)] = MenuScreen::Find(Screen, GoNames[i]);
    m_ErrorDialog.Bind(m_Gos[ConnectionError].Get());
    for (GoNo no : {Debug, OptionBack, Option, ConnectionError, DialogCredit, Debug_StageNoSelect})
        MenuScreen::SetActive(m_Gos[no], false);
    co_await PreZeltSys(MenuName, false);
    MenuScreen::SetDebugTitle(MenuName);
    // A screen that left with a fade-out (privacy policy, debug menu) leaves
    // the fade image black; the title clears it rather than wait, unseen, for
    // a main game that may never load.
    ZeltFade::SetFadeIn(0.01f);
    Analytics::GameStart();

    if (eng::GameObject* root = ZeltSys::GetGoZeltSys()) m_Audio = root->GetComponent<ZeltSimpleAudio>();
    ZeltSys::SetGoZeltSysAppCtrl(MenuScreen::Find(Screen, "AppControl"));
    m_TitleLight = MenuScreen::Find(Screen, "Directional Light");
    m_AppCanvas = ZeltSys::GetGoZeltSysAppCanvas();
    m_BackGroundCanvas = MenuScreen::Find(Screen, "BackGroundCanvas");
    m_Root = MenuScreen::Find(Screen, "Root");
    GameParticleGenerator::Setup();

    m_Texts.clear();
    m_Texts.emplace_back(MenuScreen::Get<eng::Text>(Screen, eng::GameObject::ChildAt(Screen, m_Gos[Debug_StageNoSelect].Get(), "Text")));
    MenuScreen::SetActive(m_Gos[Image_VibrationOff], !AppCommon::m_IsEnableVibration);

    Initialize();
    if (AppCommon* c = Common()) {
        c->LoadScenes();
        // The skin screen is loaded only when the debug menu asks for it.
        if (DbgStartPoint::Requested() == DbgStartPoint::Screen::MenuSkin) c->LoadScenes(Slot::MenuSkin);
    }
    m_SelectNo = SelectNo::None;
    m_MenuPhase = MenuPhase::Start;
}

void MenuTitle::Initialize() {
    MenuScreen::SetDebugTitle(MenuName);
    MenuScreen::SetActive(m_TitleLight, true);
    MenuScreen::SetActive(m_BackGroundCanvas, true);
    MenuScreen::SetActive(m_Root, true);
    m_IsOtherScreenShown = false;
    // A screen handed back (after start-up): the result screen unloads the
    // timed game's scene, which START needs; it is loaded again.
    if (m_MenuPhase == MenuPhase::Start)
        if (AppCommon* c = Common()) c->EnsureSceneLoaded(Slot::MainGame);
}

void MenuTitle::Update() {
    // Runs in every phase, so that a slot filled during start-up or while another screen is shown
    // is also remembered for TransitionDebug.
    NoteFilledSlots();
    if (m_MenuPhase != MenuPhase::Start) return;
    // A screen the debug menu asked for opens instead of the hand-over, whichever slot fills first.
    if (!m_IsMainGameTestTransition && OpenDebugStartPoint()) return;
    // Reached with a request still open when its slot is empty. If the result screen is wanted and
    // the main game loads first, the title keeps waiting here instead of showing the game.
    if (DbgStartPoint::Requested() != DbgStartPoint::Screen::None) return;
    // The hand-over waits while another screen is shown over the title, so
    // two game scenes are never shown at once.
    if (!m_IsMainGameTestTransition && !m_IsOtherScreenShown && SlotCanvas(Slot::MainGameTest)) {
        // Not cleared again in this class, so once a screen has been opened this way, coming back
        // to the title does not start the game by itself.
        m_IsMainGameTestTransition = true;
        OnClick_Button_MainGameTest();
    }
}

bool MenuTitle::OpenDebugStartPoint() {
    using Screen = DbgStartPoint::Screen;
    const Screen wanted = DbgStartPoint::Requested();
    const Slot slot = wanted == Screen::MenuSkin     ? Slot::MenuSkin
                      : wanted == Screen::MenuResult ? Slot::MenuResult
                                                     : Slot::MainGame;
    eng::GameObject* canvas = wanted == Screen::None ? nullptr : SlotCanvas(slot);
    if (!canvas) return false;
    DbgStartPoint::Take();
    // Opened in place of the hand-over, which waits while the screen is shown
    // (m_IsOtherScreenShown) and follows once it hands back (Initialize).
    switch (wanted) {
    case Screen::MainGame: OpenTimedGame(canvas); break;
    case Screen::MenuSkin:
        m_IsOtherScreenShown = true;
        StartRoutine(ChangeMenuSkin());
        break;
    case Screen::MenuResult:
        m_IsOtherScreenShown = true;
        MenuScreen::SetActive(m_AppCanvas, false);
        MenuScreen::SetActive(m_BackGroundCanvas, false);
        MenuScreen::SetActive(m_Root, false);
        if (MenuResult* result = canvas->GetComponent<MenuResult>()) result->Initialize();
        canvas->SetActive(true);
        break;
    case Screen::None: break;
    }
    return true;
}

// The message goes by name, so this one helper serves both game scenes whatever controller their
// canvas holds.
void MenuTitle::ShowGame(eng::GameObject* canvas) {
    canvas->SendMessage("Initialize");
    canvas->SetActive(true);
}

// With the slot still empty nothing is hidden, so an early press leaves the title usable. The
// title light goes off here, while OpenTimedGame leaves it on.
void MenuTitle::OnClick_Button_MainGameTest() {
    eng::GameObject* canvas = SlotCanvas(Slot::MainGameTest);
    if (!canvas) return;
    MenuScreen::SetActive(m_TitleLight, false);
    MenuScreen::SetActive(m_AppCanvas, false);
    MenuScreen::SetActive(m_BackGroundCanvas, false);
    MenuScreen::SetActive(m_Root, false);
    ShowGame(canvas);
}

// Offline the error dialog opens instead. Online with the slot still empty, the press has no
// effect.
void MenuTitle::OnClick_Button_Start() {
    if (!AppCommon::IsInternetReachable()) {
        SetConnectionError();
        return;
    }
    if (eng::GameObject* canvas = SlotCanvas(Slot::MainGame)) OpenTimedGame(canvas);
}

void MenuTitle::OpenTimedGame(eng::GameObject* canvas) {
    // Keeps Update from showing the main game on top until the title's Initialize is called.
    m_IsOtherScreenShown = true;
    MenuScreen::SetActive(m_AppCanvas, false);
    MenuScreen::SetActive(m_BackGroundCanvas, false);
    MenuScreen::SetActive(m_Root, false);
    ShowGame(canvas);
}

void MenuTitle::OnClick_Button_Debug() {
    // While another transition runs (the boot's, over the title's first
    // second) a second one is refused and its scene request would be taken by
    // the running one; the press would leave the title without its hand-over.
    if (!TransitionSys::IsTransitionEnd()) {
        eng::Log::Info("MenuTitle: Debug ignored while a transition runs");
        return;
    }
    // Keeps Update from opening a game while its slot is being emptied.
    m_MenuPhase = MenuPhase::None;
    m_SelectNo = SelectNo::Debug;
    // The scene to load, "DbgMainMenu", is named before the transition that will use it begins.
    TransitionSys::SetZeltsysLoadNextScene(NextSceneName[1], 2.0f);
    TransitionSys::SetTransition(0.4f, this, "TransitionDebug", true);
}

// Runs under the transition. A slot filled at the first pass is asked to unload and still counts
// as busy; once its canvas is gone, asked keeps it from being taken for a loading one, and it
// counts as done. A slot never seen filled and not failed holds the loop until it arrives and has
// been unloaded in turn.
eng::Routine MenuTitle::TransitionDebug() {
    if (ZeltSimpleAudio* audio = m_Audio.Get()) audio->SetFadeOut(0.01f);
    AppCommon* common = Common();
    // Slots whose load lands after the unload was asked for are unloaded as
    // they arrive; the wait ends when every game slot is empty and no load is
    // still under way. A slot that failed, or that was filled once and has
    // been emptied since (the result screen unloads the timed game), has no
    // load under way.
    std::array<bool, AppCommon::SlotCount> asked{};
    while (common) {
        NoteFilledSlots();
        bool done = true;
        for (Slot no : {Slot::MainGame, Slot::MainGameTest, Slot::MenuResult}) {
            const std::size_t n = std::size_t(no);
            const bool filled = common->GetRootCanvasSlot(no) != nullptr;
            // The canvas can remain for several frames after the request, so asked limits it to
            // one unload per slot.
            if (filled && !asked[n]) {
                common->UnloadScenes(no);
                asked[n] = true;
            }
            const bool loading = !filled && !asked[n] && !common->IsSlotLoadFailed(no) && !m_SlotSeenFilled[n];
            if (filled || loading) done = false;
        }
        const ZeltSimpleAudio* audio = m_Audio.Get();
        // Empty slots are not enough: the sound's fade-out must have ended too. Without an audio
        // component only the slots count.
        if (done && !(audio && audio->IsFadeCtrl())) break;
        co_await eng::NextFrame();
        // Read again after each wait, as the pointer may not outlive the frame; if it is null the
        // loop ends and the closing steps still run.
        common = Common();
    }
    Analytics::GameEnd(0);
    PostZeltSys();
    ZeltSys::SetGoZeltSysAppCtrl(nullptr);
}

// Marks are only ever set, never cleared. That is how TransitionDebug tells a slot that was
// emptied from one whose scene has yet to arrive.
void MenuTitle::NoteFilledSlots() {
    for (Slot no : {Slot::MainGame, Slot::MainGameTest, Slot::MenuResult})
        if (SlotCanvas(no)) m_SlotSeenFilled[std::size_t(no)] = true;
}

void MenuTitle::SetConnectionError() {
    m_ErrorDialog.SayNoConnection();
    ShowErrorDialog();
}

void MenuTitle::ShowErrorDialog() {
    MenuScreen::SetActive(m_Gos[OptionBack], true);
    MenuScreen::SetActive(m_Gos[ConnectionError], true);
}

void MenuTitle::OnClick_Button_Option() {
    MenuScreen::SetActive(m_Gos[OptionBack], true);
    MenuScreen::SetActive(m_Gos[Option], true);
}

// The options give way to the credits while the back button stays, so the next press on it closes
// the credits and returns to the plain title.
void MenuTitle::OnClick_Button_Credit() {
    MenuScreen::SetActive(m_Gos[DialogCredit], true);
    MenuScreen::SetActive(m_Gos[Option], false);
}

// One press closes whatever is open. The file is written only from the options themselves and only
// if the vibration setting differs from the saved one: switched off once it is saved, switched off
// and on again it is not.
void MenuTitle::OnClick_Button_OptionBack() {
    if (MenuScreen::IsActive(m_Gos[DialogCredit])) {
        MenuScreen::SetActive(m_Gos[DialogCredit], false);
    } else if (MenuScreen::IsActive(m_Gos[ConnectionError])) {
        MenuScreen::SetActive(m_Gos[ConnectionError], false);
    } else if (AppCommon::m_IsEnableVibration != SaveDataManager::IsEnableVibration()) {
        MenuScreen::SaveProgress();
    }
    for (GoNo no : {OptionBack, Option, ConnectionError, Debug_StageNoSelect}) MenuScreen::SetActive(m_Gos[no], false);
}

// Changes the working copy only; the back button does the saving. Switching on vibrates at once,
// so the player feels the new setting.
void MenuTitle::OnClick_Button_Vibration() {
    AppCommon::m_IsEnableVibration = !AppCommon::m_IsEnableVibration;
    if (AppCommon::m_IsEnableVibration) AppCommon::SetVibrationLarge();
    MenuScreen::SetActive(m_Gos[Image_VibrationOff], !AppCommon::m_IsEnableVibration);
}

void MenuTitle::OnClick_Button_TermsOfUse() {
    if (!m_ErrorDialog.OpenWebPage(AppCommon::URL_TermsOfUse)) ShowErrorDialog();
}

void MenuTitle::OnClick_Button_PrivacyPolicy() {
    if (!m_ErrorDialog.OpenWebPage(AppCommon::URL_PricacyPolicy)) ShowErrorDialog();
}

void MenuTitle::OnClick_Button_Skins() {
    if (!AppCommon::IsInternetReachable()) {
        SetConnectionError();
        return;
    }
    // The skin screen's scene is loaded the first time it is asked for.
    if (AppCommon* c = Common()) c->EnsureSceneLoaded(Slot::MenuSkin);
    m_IsOtherScreenShown = true;   // no hand-over while the skin screen is on its way
    StartRoutine(ChangeMenuSkin());
}

eng::Routine MenuTitle::ChangeMenuSkin() {
    co_await eng::WaitUntil([] { return AppCommon::IsMultiTexLoadEnd() && MenuScreen::IsSlotSettled(Slot::MenuSkin); });
    if (eng::GameObject* c = SlotCanvas(Slot::MenuSkin)) {
        m_IsOtherScreenShown = true;
        if (MenuSkin* skin = c->GetComponent<MenuSkin>()) {
            skin->SetReturnTo({});   // back to this title scene
            skin->Initialize();
        }
        c->SetActive(true);
    } else {
        m_IsOtherScreenShown = false;
    }
    co_await eng::NextFrame();
}

// Shares the back button with the options, whose handler hides the stage selection too.
void MenuTitle::OnClick_Button_DebugStageSelect() {
    MenuScreen::SetActive(m_Gos[OptionBack], true);
    MenuScreen::SetActive(m_Gos[Debug_StageNoSelect], true);
}

} // namespace game
