#pragma once
// The debug menu "DbgMainMenu" ("デバッグメニュー"), the bottom of the scene
// history: each button saves the progress, then starts the game at its point
// (the normal flow from the splash, the title, the save/load test, the
// privacy policy, or the title opening the skin, result or timed-game screen).
// Every start point but the normal flow comes back here at the next scene
// change. On a root object of its scene ("AppControl"); per-frame update.
#include <array>
#include <string>

#include "game/debug/DbgSceneCtrl.h"
#include "game/debug/DbgStartPoint.h"

namespace game {

class DbgMainMenu : public DbgSceneCtrl {
    ENG_COMPONENT(DbgMainMenu)
public:
    // 0..3: the menu's own start modes (no button selects MainGame_DebugMode,
    // which has no scene: choosing it keeps the menu); 4..7: the privacy
    // screen and the screens the title opens.
    enum class SelectNo {
        None = -1,
        Game_Start = 0,
        MenuTitle = 1,
        TestSaveLoad = 2,
        MainGame_DebugMode = 3,
        PrivacyPolicy = 4,
        MenuSkin = 5,
        MenuResult = 6,
        MainGame = 7,
    };
    static inline const std::string MenuName = "デバッグメニュー";
    static inline const std::array<std::string, 3> NextSceneName = {"SplashScreen", "MenuTitle", "TestSaveLoad"};
    // The score the result screen is opened with from here.
    static constexpr int DebugResultScore = 100;

    // Where a choice starts the game: a scene, and a screen the title opens in it.
    struct StartPoint {
        SelectNo choice;
        std::string scene;
        DbgStartPoint::Screen screen;
    };
    // nullptr for a choice without a scene (None, MainGame_DebugMode, any value past the table).
    static const StartPoint* FindStartPoint(SelectNo choice);

    SelectNo m_SelectNo = SelectNo::None;

    static void Describe(eng::TypeBuilder<DbgMainMenu>& t);

    void OnClick_Button_Game_Start() { Choose(SelectNo::Game_Start); }
    void OnClick_Button_MenuTitle() { Choose(SelectNo::MenuTitle); }
    void OnClick_Button_TestSaveLoad() { Choose(SelectNo::TestSaveLoad); }
    void OnClick_Button_PrivacyPolicy() { Choose(SelectNo::PrivacyPolicy); }
    void OnClick_Button_MenuSkin() { Choose(SelectNo::MenuSkin); }
    void OnClick_Button_MenuResult() { Choose(SelectNo::MenuResult); }
    void OnClick_Button_MainGame() { Choose(SelectNo::MainGame); }
    // Records the choice, then saves (as each button does).
    void Choose(SelectNo choice);

protected:
    const std::string& GetMenuName() const override { return MenuName; }
    void OnStarted() override { m_SelectNo = SelectNo::None; }
    bool IsChosen() override;
    void LeaveScene() override;

private:
    const StartPoint* m_Leaving = nullptr;
};

} // namespace game
