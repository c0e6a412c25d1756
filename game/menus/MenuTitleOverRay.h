#pragma once
// The title overlay shown over a freshly built stage: the stage number, a
// tap-anywhere start (its "TAP TO START" pulsing), the options panel (sound
// and vibration, each showing ON or OFF; terms, privacy policy, credits), the
// skins entry and the connection-error dialog. It never changes
// scene: it tells the stage operator that the title is done. The controller
// of the scene "MenuTitle_OverRay", on its root "AppCanvas"; per-frame Update.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/menus/ErrorDialog.h"

namespace eng {
class GameObject;
class Text;
} // namespace eng

namespace game {
class MainGameTestOpe;

class MenuTitleOverRay : public eng::Component {
    ENG_COMPONENT(MenuTitleOverRay)
public:
    enum MenuPhase { None = 0, Start_ = 1, FadeInSet, FadeInWait, Update_, FadeOutSet, FadeOutWait, End };
    enum TextNo { Debug_NowStageNo = 0, StageNo, TextNoMax };
    enum GoNo { Option = 0, OptionBack, ConnectionError, DialogCredit, Image_VibrationOff, Debug, Debug_StageNoSelect,
                Debug_PopUp, Image_VibrationOn, Image_SoundOn, Image_SoundOff, TapToStart, GoNoMax };
    // "TAP TO START" pulses between these scales, PulseHz times a second.
    static constexpr float PulseMin = 0.94f, PulseMax = 1.06f, PulseHz = 1.25f;
    static inline const std::string MenuName = "タイトル画面";

    static void Describe(eng::TypeBuilder<MenuTitleOverRay>& t);

    void Initialize();
    // Binds the overlay to the stage operator on that object.
    void SetReturnScene(MainGameTestOpe* ope);
    // Rewrites the stage-number text.
    void SetUpdateInfo();

    void OnClick_Button_Option();
    void OnClick_Button_OptionBack();
    void OnClick_Button_Vibration();
    // Mutes or unmutes music and effects together; saved to the settings file by the back button.
    void OnClick_Button_Sound();
    void OnClick_Button_Credit();
    void OnClick_Button_TermsOfUse();
    void OnClick_Button_PrivacyPolicy();
    void OnClick_Button_Skins();
    void OnClick_Button_MainGameTest();
    void OnClick_Button_Debug() {}
    void OnClick_Button_DebugStageSelect();
    // The skin screen opened from here was left (its Back): the runner behind the title wears the chosen skin.
    void OnSkinEnd();
    bool IsSkinShown() const { return m_IsSkinShown; }

    MenuPhase GetMenuPhase() const { return m_MenuPhase; }
    bool IsPanelOpen() const;

    void Start() override;
    void Update() override;

private:
    void BindOperator(const eng::MessageArg& arg);
    eng::Routine ChangeMenuSkin();
    void SetConnectionError();
    // Each toggle's ON and OFF badges show its setting.
    void ShowToggleStates() const;
    void PulseTapToStart();
    // The connection-error dialog with its back button (no connection, or a link that failed).
    void ShowErrorDialog();
    bool IsShown(GoNo no) const;
    void Show(GoNo no, bool on) const;
    // A touch that begins on an interactive element of the overlay.
    bool TouchOnInteractive() const;

    MenuPhase m_MenuPhase = None;
    std::vector<eng::Handle<eng::Text>> m_Texts;
    std::vector<eng::Handle<eng::GameObject>> m_Gos;
    ErrorDialog m_ErrorDialog;
    eng::Handle<eng::GameObject> m_AppCanvas;
    eng::Handle<MainGameTestOpe> m_Ope;
    bool m_IsSkinShown = false;   // the skin screen is open over the overlay (no start touch)
};

} // namespace game
