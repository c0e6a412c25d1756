/*
 * Drives the title laid over a running stage: it fills a table of panels and images from the
 * canvas, pulses the tap prompt, and turns a fresh touch into a start by calling the stage
 * operator's SetReturnScene(false). Button handlers only show and hide entries of that table, flip
 * settings or open the skin screen. Update refuses a start while the table says a panel is open,
 * while the skin screen is up or on its way, or when the touch lands on one of the overlay's own
 * widgets. Start must have filled the table and texts before the rest has any effect; until then
 * the lookups find nothing and do nothing.
 */
#include "game/menus/MenuTitleOverRay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trig.h"
#include "engine/platform/Device.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/actors/RunnerSkins.h"
#include "game/app/AppCommon.h"
#include "game/app/TransitionSys.h"
#include "game/app/ZeltSys.h"
#include "game/data/SoundIds.h"
#include "game/device/InputController.h"
#include "game/menus/MenuScreen.h"
#include "game/save/SaveDataManager.h"
#include "game/stage/MainGameTestOpe.h"
#include "game/stage/MainGameTestStaticInfo.h"

namespace game {

void MenuTitleOverRay::Describe(eng::TypeBuilder<MenuTitleOverRay>& t) {
    // Messages arrive by name, and "SetReturnScene" is routed to BindOperator because a message
    // carries an object handle, while the method SetReturnScene takes the operator itself.
    t.Message("SetReturnScene", &MenuTitleOverRay::BindOperator)
        .Message("SetUpdateInfo", &MenuTitleOverRay::SetUpdateInfo)
        .Message("OnClick_Button_Option", &MenuTitleOverRay::OnClick_Button_Option)
        .Message("OnClick_Button_OptionBack", &MenuTitleOverRay::OnClick_Button_OptionBack)
        .Message("OnClick_Button_Vibration", &MenuTitleOverRay::OnClick_Button_Vibration)
        .Message("OnClick_Button_Sound", &MenuTitleOverRay::OnClick_Button_Sound)
        .Message("OnClick_Button_Credit", &MenuTitleOverRay::OnClick_Button_Credit)
        .Message("OnClick_Button_TermsOfUse", &MenuTitleOverRay::OnClick_Button_TermsOfUse)
        .Message("OnClick_Button_PrivacyPolicy", &MenuTitleOverRay::OnClick_Button_PrivacyPolicy)
        .Message("OnClick_Button_Skins", &MenuTitleOverRay::OnClick_Button_Skins)
        .Message("OnClick_Button_MainGameTest", &MenuTitleOverRay::OnClick_Button_MainGameTest)
        .Message("OnClick_Button_Debug", &MenuTitleOverRay::OnClick_Button_Debug)
        .Message("OnClick_Button_DebugStageSelect", &MenuTitleOverRay::OnClick_Button_DebugStageSelect)
        .Message("OnSkinEnd", &MenuTitleOverRay::OnSkinEnd);
}

void MenuTitleOverRay::BindOperator(const eng::MessageArg& arg) {
    // An argument of another kind, or a handle whose object is gone, leaves the current operator
    // untouched.
    if (const auto* go = std::get_if<eng::Handle<eng::GameObject>>(&arg))
        if (eng::GameObject* obj = go->Get()) SetReturnScene(obj->GetComponent<MainGameTestOpe>());
}

void MenuTitleOverRay::SetReturnScene(MainGameTestOpe* ope) { m_Ope = ope; }

void MenuTitleOverRay::Start() {
    m_AppCanvas = AppCommon::GetRootCanvas("MenuTitle_OverRay", "AppCanvas", true);
    if (!m_AppCanvas) m_AppCanvas = &GetGameObject();
    eng::GameObject* canvas = m_AppCanvas.Get();
    // A missing child is logged and yields null, which is still appended to m_Gos, so the entries
    // after it keep their positions.
    auto child = [canvas](const char* path) -> eng::GameObject* {
        eng::Transform* t = canvas->GetTransform().Find(path);
        if (!t) eng::Log::Error("title overlay: \"AppCanvas/", path, "\" is missing");
        return t ? &t->GetGameObject() : nullptr;
    };
    // Entries are read back with the GoNo value as index, so the order of these appends must match
    // the enum: a path inserted or dropped here shifts every later entry.
    m_Gos.clear();
    for (const char* path : {"Option", "Button_OptionBack", "ConnectionError", "Daialog_Credit",
                             "Option/OptionPanel/Button_VibrationOn/Image_VibrationOff", "Debug", "DebugStageSelect"})
        m_Gos.emplace_back(child(path));
    // Holds the place at index 7, so that Image_VibrationOn lands at 8 and TapToStart at 11.
    m_Gos.emplace_back(nullptr);   // Debug_PopUp has no object
    for (const char* path : {"Option/OptionPanel/Button_VibrationOn/Image_VibrationOn",
                             "Option/OptionPanel/Button_SoundOn/Image_SoundOn",
                             "Option/OptionPanel/Button_SoundOn/Image_SoundOff", "TapToStart"})
        m_Gos.emplace_back(child(path));
    // Filled in index order too: the stage-select text first, the stage number second. Null is
    // stored when a text is not found.
    m_Texts.clear();
    eng::GameObject* select = m_Gos[std::size_t(Debug_StageNoSelect)].Get();
    eng::Transform* selectText = select ? select->GetTransform().Find("Text") : nullptr;
    m_Texts.emplace_back(selectText ? selectText->GetGameObject().GetComponent<eng::Text>() : nullptr);
    eng::GameObject* stageNo = eng::GameObject::Find("Text_StageNo");
    if (!stageNo)
        if (eng::Transform* t = canvas->GetTransform().Find("Text_StageNo")) stageNo = &t->GetGameObject();
    m_Texts.emplace_back(stageNo ? stageNo->GetComponent<eng::Text>() : nullptr);
    if (!m_Texts[StageNo]) eng::Log::Error("title overlay: no text \"Text_StageNo\"");

    m_ErrorDialog.Bind(m_Gos[std::size_t(ConnectionError)].Get());
    // Hiding comes after the lookups, and the stage number is written only once m_Texts is filled,
    // since SetUpdateInfo skips an empty list.
    for (GoNo no : {Debug, OptionBack, Option, ConnectionError, DialogCredit}) Show(no, false);
    ShowToggleStates();
    Show(Debug_StageNoSelect, false);
    SetUpdateInfo();
    Initialize();
    // Set last: Update leaves touches alone in any phase but Update_, which it enters from this
    // one.
    m_MenuPhase = Start_;
}

void MenuTitleOverRay::Initialize() {
    if (eng::GameObject* title = ZeltSys::m_goZeltSysDebugTitle.Get())
        if (auto* text = title->GetComponentInChildren<eng::Text>(true)) text->SetText(MenuName);
    // Registers this overlay where stage code can reach it.
    MainGameTestStaticInfo::SetTitle(this);
}

void MenuTitleOverRay::SetUpdateInfo() {
    // This is also a message, so it may come before Start has filled the list; the size check then
    // makes it do nothing.
    if (std::size_t(StageNo) < m_Texts.size())
        if (eng::Text* t = m_Texts[StageNo].Get()) t->SetText(MainGameTestOpe::StageNoText(AppCommon::GetStageNo()));
}

// An entry that is out of range, missing or destroyed counts as hidden, so an absent panel cannot
// block the start touch.
bool MenuTitleOverRay::IsShown(GoNo no) const {
    eng::GameObject* go = std::size_t(no) < m_Gos.size() ? m_Gos[std::size_t(no)].Get() : nullptr;
    return go && go->ActiveSelf();
}

void MenuTitleOverRay::Show(GoNo no, bool on) const {
    if (std::size_t(no) < m_Gos.size())
        if (eng::GameObject* go = m_Gos[std::size_t(no)].Get()) go->SetActive(on);
}

bool MenuTitleOverRay::IsPanelOpen() const {
    return IsShown(Option) || IsShown(OptionBack) || IsShown(DialogCredit) || IsShown(ConnectionError) ||
           IsShown(Debug_StageNoSelect);
}

// Tells whether the first touch lies on a usable widget of this overlay. Hits on other canvases
// are skipped by comparing the topmost parent with m_AppCanvas, so that canvas must itself have no
// parent, or no hit would ever match.
bool MenuTitleOverRay::TouchOnInteractive() const {
    const eng::Vec3 p = InputController::GetTouchPosition(0);
    for (eng::Graphic* g : eng::EventSystem::RaycastAll({p.x, p.y})) {
        // Only this overlay's own widgets keep a touch from starting the stage.
        eng::GameObject* root = &g->GetGameObject();
        while (root->GetParent()) root = root->GetParent();
        if (root != m_AppCanvas.Get()) continue;
        // The graphic hit is often a label or icon inside a button, so the search climbs through
        // its parents. A disabled or non-interactable widget does not count, and the climb goes on
        // past it.
        for (eng::GameObject* go = &g->GetGameObject(); go; go = go->GetParent())
            if (auto* s = go->GetComponent<eng::Selectable>(); s && s->IsActiveAndEnabled() && s->IsInteractable())
                return true;
    }
    return false;
}

// Exactly one image of each pair is shown, read from the current settings; call it after each
// change to them.
void MenuTitleOverRay::ShowToggleStates() const {
    Show(Image_VibrationOn, AppCommon::IsEnableVibration());
    Show(Image_VibrationOff, !AppCommon::IsEnableVibration());
    Show(Image_SoundOn, AppCommon::IsEnableSound());
    Show(Image_SoundOff, !AppCommon::IsEnableSound());
}

void MenuTitleOverRay::PulseTapToStart() {
    eng::GameObject* tap = std::size_t(TapToStart) < m_Gos.size() ? m_Gos[std::size_t(TapToStart)].Get() : nullptr;
    if (!tap) return;
    // Out of the way while a panel is open (its close button stands there on short screens).
    const bool open = IsPanelOpen();
    // Equal values mean the prompt is in the wrong state: with a panel open (true) and the prompt
    // active (true), it is switched off. Otherwise SetActive is not called.
    if (tap->ActiveSelf() == open) tap->SetActive(!open);
    // Maps the sine from -1..1 to 0..1, so the scale swings between PulseMin and PulseMax, PulseHz
    // times a second; a sine of 0 gives the midpoint.
    const float w = 0.5f + 0.5f * eng::Sin(float(eng::Time::UnscaledNow()) * PulseHz * 2 * eng::Pi);
    tap->GetTransform().SetLocalScale(eng::Vec3::One() * (PulseMin + (PulseMax - PulseMin) * w));
}

void MenuTitleOverRay::Update() {
    PulseTapToStart();
    switch (m_MenuPhase) {
    // Spends one frame without reading touches.
    case Start_: m_MenuPhase = Update_; break;
    case Update_: {
        if (!TransitionSys::IsTransitionEnd()) break;
        // Only the frame in which a touch begins counts, so a finger held down since before cannot
        // start the stage.
        if (InputController::GetTouch(false) != InputController::Began) break;
        // A touch on one of the overlay's buttons belongs to that button, and
        // while a panel is open the title is not left: otherwise the options,
        // vibration, credits and web buttons could never be used.
        if (IsPanelOpen() || m_IsSkinShown || TouchOnInteractive()) break;
        // The bound operator goes first; the registered one serves when none was bound or it has
        // been destroyed.
        if (MainGameTestOpe* ope = m_Ope.Get()) ope->SetReturnScene(false);
        else if (MainGameTestOpe* reg = MainGameTestStaticInfo::GetOperator()) reg->SetReturnScene(false);
        break;
    }
    default: break;
    }
}

void MenuTitleOverRay::OnClick_Button_Option() {
    Show(OptionBack, true);
    Show(Option, true);
}

void MenuTitleOverRay::OnClick_Button_Credit() {
    Show(DialogCredit, true);
    // The back button stays shown from the options panel, and closes the credits in turn.
    Show(Option, false);
}

void MenuTitleOverRay::OnClick_Button_OptionBack() {
    // Only the topmost case is handled: the vibration setting is compared with the saved one when
    // neither the credits nor the error dialog is open. The credits are hidden here because the
    // loop at the end leaves them out.
    if (IsShown(DialogCredit)) {
        Show(DialogCredit, false);
    } else if (IsShown(ConnectionError)) {
        Show(ConnectionError, false);
    } else if (AppCommon::IsEnableVibration() != SaveDataManager::IsEnableVibration()) {
        AppCommon::SaveGameData();
        SaveDataManager::Save();
    }
    // The sound setting lives in its own file and is kept on every close.
    AppCommon::SaveSettingsIfChanged();
    for (GoNo no : {OptionBack, Option, ConnectionError, Debug_StageNoSelect}) Show(no, false);
}

void MenuTitleOverRay::OnClick_Button_Vibration() {
    AppCommon::SetIsEnableVibration(!AppCommon::IsEnableVibration());
    // The device layer gives it where it can vibrate (on the desktop its log line stands in).
    if (AppCommon::IsEnableVibration()) AppCommon::SetVibrationLarge();
    ShowToggleStates();
}

void MenuTitleOverRay::OnClick_Button_Sound() {
    AppCommon::SetIsEnableSound(!AppCommon::IsEnableSound());
    // The tap's own click was asked for while the sound was still off: give it now.
    if (AppCommon::IsEnableSound()) AppCommon::PlaySound(SoundId::Button);
    ShowToggleStates();
}

void MenuTitleOverRay::OnClick_Button_TermsOfUse() {
    if (!m_ErrorDialog.OpenWebPage(AppCommon::URL_TermsOfUse)) ShowErrorDialog();
}
void MenuTitleOverRay::OnClick_Button_PrivacyPolicy() {
    if (!m_ErrorDialog.OpenWebPage(AppCommon::URL_PricacyPolicy)) ShowErrorDialog();
}

void MenuTitleOverRay::SetConnectionError() {
    m_ErrorDialog.SayNoConnection();
    ShowErrorDialog();
}

void MenuTitleOverRay::ShowErrorDialog() {
    Show(OptionBack, true);
    Show(ConnectionError, true);
}

void MenuTitleOverRay::OnClick_Button_Skins() {
    if (!AppCommon::IsInternetReachable(false)) {
        SetConnectionError();
        return;
    }
    AppCommon* common = ZeltSys::GetAppCommon();
    if (!common) return;
    // The skin screen's scene is loaded the first time it is asked for.
    common->EnsureSceneLoaded(AppCommon::LoadSceneNo::MenuSkin);
    // Set only after the early returns, because from here on the routine or OnSkinEnd must clear
    // it; set sooner, a refused press would leave the start touch blocked.
    m_IsSkinShown = true;   // from the press: the wait for the screen is no start touch either
    StartRoutine(ChangeMenuSkin());
}

eng::Routine MenuTitleOverRay::ChangeMenuSkin() {
    // Loading spans frames, so the common object and the slot are fetched again after the wait.
    co_await eng::WaitUntil([] { return AppCommon::IsMultiTexLoadEnd() && MenuScreen::IsSlotSettled(AppCommon::LoadSceneNo::MenuSkin); });
    AppCommon* common = ZeltSys::GetAppCommon();
    if (eng::GameObject* skin = common ? common->GetRootCanvasSlot(AppCommon::LoadSceneNo::MenuSkin) : nullptr) {
        // The order matters: the return target is set first, so that Back ends in OnSkinEnd here,
        // then the screen is reset, and only then is it shown.
        skin->SendMessage("SetReturnTo", GetGameObject().GetHandle(), false);
        skin->SendMessage("Initialize", {}, false);
        skin->SetActive(true);
    } else {
        // The slot settled without a canvas, so no OnSkinEnd will come; the start touch is given
        // back here.
        m_IsSkinShown = false;
    }
    co_await eng::NextFrame();
}

void MenuTitleOverRay::OnSkinEnd() {
    m_IsSkinShown = false;
    // She stands behind the title: she wears her skin at once.
    if (eng::GameObject* player = MainGameTestStaticInfo::GetPlayer()) RunnerSkins::Wear(*player, AppCommon::GetSkinNo());
}

void MenuTitleOverRay::OnClick_Button_MainGameTest() {
    // Starts the stage as a tap does, but without Update's checks and through the bound operator
    // alone.
    if (MainGameTestOpe* ope = m_Ope.Get()) ope->SetReturnScene(false);
}

void MenuTitleOverRay::OnClick_Button_DebugStageSelect() {
    Show(OptionBack, true);
    Show(Debug_StageNoSelect, true);
}

} // namespace game
