#pragma once
// The privacy policy screen's controller (scene "PrivacyPolicy", loaded on its
// own): shows its title, text and link buttons from the text table (waiting
// for the table's load), opens the two web pages, stores the agreement in the
// save file and continues to the title scene through a fade. Owned by its
// object; main thread.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/app/ZeltSceneCtrl.h"
#include "game/menus/ErrorDialog.h"

namespace game {

class ZeltSimpleAudio;

class PrivacyPolicy : public ZeltSceneCtrl {
    ENG_COMPONENT(PrivacyPolicy)
public:
    enum class SelectNo : int { None = -1, Next = 0 };
    enum class MenuPhase : int { None = 0, Start, FadeInSet, FadeInWait, Update, FadeOutSet, FadeOutWait, End };
    enum GoNo : int { Title = 0, Window, Button, ConnectionErrorBack, ConnectionError, GoNoMax };
    static inline const char* const GoNames[GoNoMax] = {"Panel_Title", "Panel_Base", "Button_Next",
                                                        "Button_ConnectionErrorBack", "ConnectionError"};
    static inline const std::array<std::string, 1> NextSceneName = {"MenuTitle"};
    static inline const std::string MenuName = "利用規約及びプライバシーポリシー画面";

    static void Describe(eng::TypeBuilder<PrivacyPolicy>& t);

    void OnClick_Button_TermsOfUse();
    void OnClick_Button_PrivacyPolicy();
    void OnClick_Button_AgreeAndAccept();
    void OnClick_Button_ConnectionErrorBack();

    MenuPhase GetMenuPhase() const { return m_MenuPhase; }
    SelectNo GetSelectNo() const { return m_SelectNo; }
    eng::GameObject* GetGo(GoNo no) const { return m_Gos[no].Get(); }

    void Start() override;
    void Update() override;

private:
    // The connection-error view in place of the policy (no connection, or a link that failed).
    void ShowErrorView();
    eng::Routine StartUp();
    void WriteTexts();

    SelectNo m_SelectNo = SelectNo::None;
    MenuPhase m_MenuPhase = MenuPhase::None;
    eng::Handle<ZeltSimpleAudio> m_Audio;
    eng::Handle<eng::GameObject> m_AppCanvas;
    std::array<eng::Handle<eng::GameObject>, GoNoMax> m_Gos;
    ErrorDialog m_ErrorDialog;
};

} // namespace game
