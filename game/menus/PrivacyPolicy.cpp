/*
 * Drives a consent screen as a phase machine. Start launches a routine that finds the screen's
 * objects and fills in their texts, and Update then steps from the fade-in, through waiting for a
 * choice, to the fade-out and the change of scene. The phase stays None until that routine reaches
 * its end, so the switch in Update does nothing before the objects are looked up. The button
 * handlers leave the phase alone: agreeing only records a selection, which Update picks up.
 */
#include "game/menus/PrivacyPolicy.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/ui/Text.h"
#include "game/app/AppCommon.h"
#include "game/app/ZeltSys.h"
#include "game/data/GD_Text.h"
#include "game/device/ZeltSimpleAudio.h"
#include "game/menus/MenuScreen.h"

namespace game {
namespace {
constexpr const char* Screen = "PrivacyPolicy";
}

void PrivacyPolicy::Describe(eng::TypeBuilder<PrivacyPolicy>& t) {
    t.Message("OnClick_Button_TermsOfUse", &PrivacyPolicy::OnClick_Button_TermsOfUse)
        .Message("OnClick_Button_PrivacyPolicy", &PrivacyPolicy::OnClick_Button_PrivacyPolicy)
        .Message("OnClick_Button_AgreeAndAccept", &PrivacyPolicy::OnClick_Button_AgreeAndAccept)
        .Message("OnClick_Button_ConnectionErrorBack", &PrivacyPolicy::OnClick_Button_ConnectionErrorBack);
}

void PrivacyPolicy::Start() { StartRoutine(StartUp()); }

eng::Routine PrivacyPolicy::StartUp() {
    co_await PreZeltSys(MenuName, false);
    MenuScreen::SetDebugTitle(MenuName);
    if (eng::GameObject* root = ZeltSys::GetGoZeltSys()) m_Audio = root->GetComponent<ZeltSimpleAudio>();
    m_AppCanvas = ZeltSys::GetGoZeltSysAppCanvas();
    // GoNames is in the order of GoNo, so index i names and stores the same object. The canvas
    // must be fetched first, as the search starts from it.
    for (int i = 0; i < GoNoMax; ++i) m_Gos[std::size_t(i)] = eng::GameObject::ChildAt(Screen, m_AppCanvas.Get(), GoNames[i]);
    // The text table is read here first: wait for its load (nothing else loads it).
    co_await GD_Text::Load();
    if (!GD_Text::IsLoaded()) MenuScreen::Report(Screen, "the text table is empty; the screen shows its own texts");
    else WriteTexts();
    m_ErrorDialog.Bind(m_Gos[ConnectionError].Get());
    MenuScreen::SetActive(m_Gos[ConnectionErrorBack], false);
    MenuScreen::SetActive(m_Gos[ConnectionError], false);
    // m_SelectNo starts as None and is not reset here: an agreement given
    // while the text table loads is already stored and must lead on.
    m_MenuPhase = MenuPhase::Start;
}

void PrivacyPolicy::WriteTexts() {
    auto text = [](eng::Text* t, StringId id) { MenuScreen::SetText(t, GD_Text::GetText(id)); };
    text(MenuScreen::FirstText(Screen, m_Gos[Title].Get()), StringId::Text_PrivacyPolicyTitle);
    eng::GameObject* window = m_Gos[Window].Get();
    text(MenuScreen::Get<eng::Text>(Screen, eng::GameObject::ChildAt(Screen, window, "Text")), StringId::Text_PrivacyPolicyText);
    text(MenuScreen::FirstText(Screen, eng::GameObject::ChildAt(Screen, window, "Button_TermsOfUse")), StringId::Btn_TermsOfUse);
    text(MenuScreen::FirstText(Screen, eng::GameObject::ChildAt(Screen, window, "Button_PrivacyPolicy")),
         StringId::Btn_TermsPrivacyPolicy);
    text(MenuScreen::FirstText(Screen, m_Gos[Button].Get()), StringId::Btn_AgreeAndAccept);
    text(MenuScreen::FirstText(Screen, m_Gos[ConnectionError].Get()), StringId::Text_ConnectionError);
}

void PrivacyPolicy::Update() {
    // The music fades out with the screen, and the screen waits for it.
    FadeOutExtras music;
    // Both callbacks get the audio through its handle on each call, so a missing audio object
    // means no music fade and no waiting for one.
    music.startBeside = [this](float time) {
        if (ZeltSimpleAudio* a = m_Audio.Get()) a->SetFadeOut(time);
    };
    music.besideBusy = [this] {
        const ZeltSimpleAudio* a = m_Audio.Get();
        return a && a->IsFadeCtrl();
    };
    // A frame in which either fade step returns true ends here, without reaching the switch.
    if (StepFadeIn(m_MenuPhase, 0.01f) || StepFadeOut(m_MenuPhase, 0.01f, music)) return;
    switch (m_MenuPhase) {
    case MenuPhase::Start: m_MenuPhase = MenuPhase::FadeInSet; break;
    case MenuPhase::Update:
        // A choice made during loading or the fade-in stays in m_SelectNo until this phase sees
        // it.
        if (m_SelectNo != SelectNo::None) m_MenuPhase = MenuPhase::FadeOutSet;
        break;
    case MenuPhase::End:
        PostZeltSys();
        // The selection is the index: Next is 0 and gives "MenuTitle", while None is -1 and has no
        // entry.
        ZeltSys::SetNextSceneName(NextSceneName[std::size_t(m_SelectNo)]);
        ZeltSys::LoadNextScene();
        // Leaving End at once keeps the next frame from requesting the scene again.
        m_MenuPhase = MenuPhase::None;
        break;
    default: break;
    }
}

void PrivacyPolicy::OnClick_Button_TermsOfUse() {
    if (!m_ErrorDialog.OpenWebPage(AppCommon::URL_TermsOfUse)) ShowErrorView();
}

void PrivacyPolicy::OnClick_Button_PrivacyPolicy() {
    if (!m_ErrorDialog.OpenWebPage(AppCommon::URL_PricacyPolicy)) ShowErrorView();
}

void PrivacyPolicy::ShowErrorView() {
    MenuScreen::SetActive(m_Gos[ConnectionErrorBack], true);
    MenuScreen::SetActive(m_Gos[ConnectionError], true);
    // These three are the ones the error's back button shows again, so both lists must stay the
    // same.
    for (GoNo no : {Title, Window, Button}) MenuScreen::SetActive(m_Gos[no], false);
}

void PrivacyPolicy::OnClick_Button_AgreeAndAccept() {
    // Without a connection nothing is stored and no selection is made, so the player can go back
    // and agree again.
    if (!AppCommon::IsInternetReachable()) {
        m_ErrorDialog.SayNoConnection();
        ShowErrorView();
        return;
    }
    // The flag is set before saving so that the save can include it; the selection that leads on
    // comes last.
    AppCommon::m_IsAgreeAndAccept = true;
    MenuScreen::SaveProgress();
    m_SelectNo = SelectNo::Next;
}

void PrivacyPolicy::OnClick_Button_ConnectionErrorBack() {
    MenuScreen::SetActive(m_Gos[ConnectionErrorBack], false);
    MenuScreen::SetActive(m_Gos[ConnectionError], false);
    for (GoNo no : {Title, Window, Button}) MenuScreen::SetActive(m_Gos[no], true);
}

} // namespace game
