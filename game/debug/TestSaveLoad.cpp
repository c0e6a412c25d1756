/*
 * Ties the scene's buttons to saving, loading and deleting, and shows the outcome in three labels.
 * OnStarted looks the labels up once into fixed slots, and the handlers here then change the save
 * file or the working values in AppCommon and end with UpdateText. Back only sets m_SelectNo,
 * which IsChosen reports, and LeaveScene then loads the next scene.
 */
#include "game/debug/TestSaveLoad.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/app/AppCommon.h"
#include "game/save/SaveDataManager.h"

namespace game {

void TestSaveLoad::Describe(eng::TypeBuilder<TestSaveLoad>& t) {
    t.Message("OnClick_Button_Back", &TestSaveLoad::OnClick_Button_Back)
        .Message("OnClick_Button_Save", &TestSaveLoad::OnClick_Button_Save)
        .Message("OnClick_Button_Load", &TestSaveLoad::OnClick_Button_Load)
        .Message("OnClick_Button_Delete", &TestSaveLoad::OnClick_Button_Delete)
        .Message("OnClick_Button_Rank", &TestSaveLoad::OnClick_Button_Rank)
        .Message("OnClick_Button_Exp", &TestSaveLoad::OnClick_Button_Exp);
}

void TestSaveLoad::OnStarted() {
    for (std::size_t i = 0; i < m_Texts.size(); ++i) {
        m_Texts[i] = nullptr;
        eng::GameObject* holder = eng::GameObject::Find(TextObjectName[i]);
        eng::Transform* child = holder ? holder->GetTransform().Find("Text") : nullptr;
        eng::Text* text = child ? child->GetGameObject().GetComponent<eng::Text>() : nullptr;
        // A broken link at any step of the lookup ends here as null, so one missing object costs
        // one label and the loop goes on.
        if (!text) {
            eng::Scene* scene = GetGameObject().GetScene();
            eng::Log::Warn("TestSaveLoad: no text on \"", TextObjectName[i], "/Text\" in the scene \"",
                           scene ? scene->GetName() : std::string("?"), "\"; that line stays blank");
            continue;
        }
        m_Texts[i] = text;
    }
    UpdateText();
    m_SelectNo = SelectNo::None;
}

// Rank and experience come from AppCommon, not from the file, so they can differ from what is
// saved until Save or Load is pressed.
void TestSaveLoad::UpdateText() {
    if (eng::Text* t = GetText(TextNo::Exist))
        t->SetText(std::string("SAVE DATA ") + (SaveDataManager::IsExist() ? "ON" : "OFF"));
    if (eng::Text* t = GetText(TextNo::PlayerRank)) t->SetText("RANK " + std::to_string(AppCommon::GetPlayerRank()));
    if (eng::Text* t = GetText(TextNo::PlayerExp)) t->SetText("EXP " + std::to_string(AppCommon::GetPlayerExp()));
}

void TestSaveLoad::OnClick_Button_Save() {
    SaveGame();
    UpdateText();
}

void TestSaveLoad::OnClick_Button_Load() {
    SaveDataManager::Load();
    // Must follow Load: the labels show AppCommon's values, which this call refreshes.
    AppCommon::LoadGameData();
    UpdateText();
}

void TestSaveLoad::OnClick_Button_Delete() {
    SaveDataManager::Delete();
    // Loading again after the delete keeps the values held in memory from outliving the file.
    SaveDataManager::Load();
    AppCommon::LoadGameData();
    UpdateText();
}

void TestSaveLoad::OnClick_Button_Rank() {
    AppCommon::AddPlayerRank(RankStep);
    UpdateText();
}

void TestSaveLoad::OnClick_Button_Exp() {
    AppCommon::AddPlayerExp(ExpStep);
    UpdateText();
}

} // namespace game
