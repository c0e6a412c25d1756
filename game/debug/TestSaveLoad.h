#pragma once
// The save/load test scene "TestSaveLoad" ("セーブロードテスト"): buttons that
// write, read and delete the save file, a panel that says whether the file
// exists, and the rank and experience of the working copy (each with a button
// that raises it, so that a save and a load show a difference). Back leads to
// the debug menu. On a root object of its scene ("AppControl"); per-frame update.
#include <array>
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "game/debug/DbgSceneCtrl.h"

namespace game {

class TestSaveLoad : public DbgSceneCtrl {
    ENG_COMPONENT(TestSaveLoad)
public:
    enum class SelectNo { None = -1, DbgMainMenu = 0 };
    enum class TextNo { Exist = 0, PlayerRank = 1, PlayerExp = 2, Max = 3 };
    static inline const std::string MenuName = "セーブロードテスト";
    static inline const std::array<std::string, 1> NextSceneName = {"DbgMainMenu"};
    // The objects whose child "Text" fills each slot of m_Texts, by TextNo.
    static inline const std::array<std::string, 3> TextObjectName = {"Panel_Exist", "Button_Rank", "Button_Exp"};
    static constexpr int RankStep = 1;
    static constexpr int ExpStep = 10;

    SelectNo m_SelectNo = SelectNo::None;
    // One fixed slot per TextNo; a slot whose object is missing stays empty
    // (the others keep their places).
    std::array<eng::Handle<eng::Text>, 3> m_Texts;

    static void Describe(eng::TypeBuilder<TestSaveLoad>& t);

    // The panel texts from the save file's presence and the working copy.
    void UpdateText();
    eng::Text* GetText(TextNo no) const { return m_Texts[std::size_t(no)].Get(); }

    void OnClick_Button_Back() { m_SelectNo = SelectNo::DbgMainMenu; }
    void OnClick_Button_Save();
    void OnClick_Button_Load();
    void OnClick_Button_Delete();
    void OnClick_Button_Rank();
    void OnClick_Button_Exp();

protected:
    const std::string& GetMenuName() const override { return MenuName; }
    void OnStarted() override;
    bool IsChosen() override { return m_SelectNo != SelectNo::None; }
    void LeaveScene() override { LoadFromDebug(NextSceneName[0], true); }
};

} // namespace game
