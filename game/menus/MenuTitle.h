#pragma once
// The title scene's controller (on "AppControl" of "MenuTitle"): prepares the
// system root, loads the game scenes into their slots in the background and
// hands over to the main-game scene as soon as it is there (hiding its light,
// canvases and 3D root). Until then, and whenever a screen hands the display
// back, its own buttons work: options, credits, vibration, web pages, skins,
// the timed game and the debug menu. Owned by its object; main thread.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/app/ZeltSceneCtrl.h"
#include "game/menus/ErrorDialog.h"

namespace eng {
class Text;
}

namespace game {

class ZeltSimpleAudio;

class MenuTitle : public ZeltSceneCtrl {
    ENG_COMPONENT(MenuTitle)
public:
    enum class SelectNo : int { None = -1, GameStart = 0, Debug = 1 };
    enum class MenuPhase : int { None = 0, Start = 1, FadeInSet = 2, FadeInWait = 3, Update = 4, FadeOutSet = 5, FadeOutWait = 6, End = 7 };
    enum TextNo : int { Debug_NowStageNo = 0, TextNoMax };
    enum GoNo : int { Option = 0, OptionBack, ConnectionError, DialogCredit, Image_VibrationOff, Debug, Debug_StageNoSelect, Debug_Content, GoNoMax };
    static inline const char* const GoNames[GoNoMax] = {"Option", "Button_OptionBack", "ConnectionError", "Daialog_Credit",
                                                        "Image_VibrationOff", "Debug", "DebugStageSelect", "StageSelectContent"};
    static inline const std::array<std::string, 2> NextSceneName = {"MainGameTest", "DbgMainMenu"};
    static inline const std::string MenuName = "タイトル画面";

    static void Describe(eng::TypeBuilder<MenuTitle>& t);

    // Shows the title light, background canvas and 3D root and sets the debug
    // title; screens call it when they hand the display back.
    void Initialize();

    void OnClick_Button_Option();
    void OnClick_Button_OptionBack();
    void OnClick_Button_Vibration();
    void OnClick_Button_Credit();
    void OnClick_Button_TermsOfUse();
    void OnClick_Button_PrivacyPolicy();
    void OnClick_Button_Skins();
    void OnClick_Button_Start();
    void OnClick_Button_MainGameTest();
    void OnClick_Button_Debug();
    void OnClick_Button_DebugStageSelect();

    MenuPhase GetMenuPhase() const { return m_MenuPhase; }
    SelectNo GetSelectNo() const { return m_SelectNo; }
    bool IsMainGameTestTransition() const { return m_IsMainGameTestTransition; }
    // Another screen (the timed game, the skin screen) is shown over the title.
    bool IsOtherScreenShown() const { return m_IsOtherScreenShown; }
    eng::GameObject* GetGo(GoNo no) const { return m_Gos[no].Get(); }

    void Start() override;
    void Update() override;

private:
    eng::Routine StartUp();
    eng::Routine TransitionDebug();
    eng::Routine ChangeMenuSkin();
    void SetConnectionError();
    // The connection-error dialog with its back button (no connection, or a link that failed).
    void ShowErrorDialog();
    // Opens the screen the debug menu asked for once its slot is filled; true when it did.
    bool OpenDebugStartPoint();
    void OpenTimedGame(eng::GameObject* canvas);
    // Remembers which game slots have been filled since the title started.
    void NoteFilledSlots();
    static void ShowGame(eng::GameObject* canvas);

    SelectNo m_SelectNo = SelectNo::None;
    MenuPhase m_MenuPhase = MenuPhase::None;
    eng::Handle<ZeltSimpleAudio> m_Audio;
    std::vector<eng::Handle<eng::Text>> m_Texts;
    std::array<eng::Handle<eng::GameObject>, GoNoMax> m_Gos;
    ErrorDialog m_ErrorDialog;
    eng::Handle<eng::GameObject> m_TitleLight;
    eng::Handle<eng::GameObject> m_AppCanvas;
    eng::Handle<eng::GameObject> m_BackGroundCanvas;
    eng::Handle<eng::GameObject> m_Root;
    bool m_IsMainGameTestTransition = false;
    bool m_IsOtherScreenShown = false;
    std::array<bool, 6> m_SlotSeenFilled{};   // by LoadSceneNo
};

} // namespace game
