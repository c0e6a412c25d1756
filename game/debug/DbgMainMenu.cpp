/*
 * Turns a button press into a scene change. A press records its choice and saves; the base class
 * polls IsChosen, which looks the choice up in the start table, and calls LeaveScene after the
 * fade out. The row found is kept in m_Leaving between those two calls, so LeaveScene does nothing
 * unless IsChosen has succeeded first.
 */
#include "game/debug/DbgMainMenu.h"

#include "engine/core/Log.h"
#include "game/app/AppCommon.h"

namespace game {

namespace {

using Screen = DbgStartPoint::Screen;
using Sel = DbgMainMenu::SelectNo;

const std::array<DbgMainMenu::StartPoint, 7>& StartPoints() {
    // Built on the first call and const from then on, so the row pointers that FindStartPoint
    // hands out stay valid while the menu fades.
    static const std::array<DbgMainMenu::StartPoint, 7> points = {{
        {Sel::Game_Start, DbgMainMenu::NextSceneName[0], Screen::None},
        {Sel::MenuTitle, DbgMainMenu::NextSceneName[1], Screen::None},
        {Sel::TestSaveLoad, DbgMainMenu::NextSceneName[2], Screen::None},
        {Sel::PrivacyPolicy, "PrivacyPolicy", Screen::None},
        {Sel::MenuSkin, "MenuTitle", Screen::MenuSkin},
        {Sel::MenuResult, "MenuTitle", Screen::MenuResult},
        {Sel::MainGame, "MenuTitle", Screen::MainGame},
    }};
    return points;
}

} // namespace

void DbgMainMenu::Describe(eng::TypeBuilder<DbgMainMenu>& t) {
    t.Message("OnClick_Button_Game_Start", &DbgMainMenu::OnClick_Button_Game_Start)
        .Message("OnClick_Button_MenuTitle", &DbgMainMenu::OnClick_Button_MenuTitle)
        .Message("OnClick_Button_TestSaveLoad", &DbgMainMenu::OnClick_Button_TestSaveLoad)
        .Message("OnClick_Button_PrivacyPolicy", &DbgMainMenu::OnClick_Button_PrivacyPolicy)
        .Message("OnClick_Button_MenuSkin", &DbgMainMenu::OnClick_Button_MenuSkin)
        .Message("OnClick_Button_MenuResult", &DbgMainMenu::OnClick_Button_MenuResult)
        .Message("OnClick_Button_MainGame", &DbgMainMenu::OnClick_Button_MainGame);
}

const DbgMainMenu::StartPoint* DbgMainMenu::FindStartPoint(SelectNo choice) {
    for (const StartPoint& p : StartPoints())
        if (p.choice == choice) return &p;
    return nullptr;
}

void DbgMainMenu::Choose(SelectNo choice) {
    m_SelectNo = choice;
    SaveGame();
}

bool DbgMainMenu::IsChosen() {
    if (m_SelectNo == SelectNo::None) return false;
    if (!FindStartPoint(m_SelectNo)) {
        // A start mode with no scene behind it stays in the menu.
        eng::Log::Warn("DbgMainMenu: choice ", int(m_SelectNo), " has no scene to start; staying in the menu");
        // Cleared so that the warning comes once per press and not on each polled frame.
        m_SelectNo = SelectNo::None;
        return false;
    }
    // Taken now: a press during the fade out does not change where the menu goes.
    m_Leaving = FindStartPoint(m_SelectNo);
    return true;
}

void DbgMainMenu::LeaveScene() {
    const StartPoint* point = m_Leaving;
    if (!point) return;
    // Also called with Screen::None, which overwrites any request left over from an earlier visit
    // to the menu.
    DbgStartPoint::Request(point->screen);
    if (point->screen == Screen::MenuResult) AppCommon::m_GameScore = DebugResultScore;
    LoadFromDebug(point->scene, point->choice != SelectNo::Game_Start);
}

} // namespace game
