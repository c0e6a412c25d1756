/*
 * Shows the player's z as a fraction of the goal's z. SetInfo arms the bar, and Update then moves
 * the slider only while the operator reports a running game, until the hide position is reached.
 */
#include "game/stage/GameStageProgressCtrl.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/stage/MainGameTestOpe.h"
#include "game/stage/MainGameTestStaticInfo.h"
#include "game/stage/StageShell.h"

namespace game {

void GameStageProgressCtrl::FindParts() {
    // Looked up only while the handle is empty; SetInfo calls this too, so it does not depend on
    // Start having run.
    if (!m_StageProgressSlider) m_StageProgressSlider = GetGameObject().GetComponentInChildren<eng::Slider>(true);
    if (!m_LevelText) m_LevelText = GetGameObject().GetComponentInChildren<eng::Text>(true);
}

void GameStageProgressCtrl::Start() {
    FindParts();
    if (eng::Slider* s = m_StageProgressSlider.Get()) s->SetValueWithoutNotify(0);
}

void GameStageProgressCtrl::SetInfo(float goalPosZ, float uiEnablePosZ) {
    m_GoalPosZ = goalPosZ;
    m_UIEnablePosZ = uiEnablePosZ;
    FindParts();
    if (eng::Slider* s = m_StageProgressSlider.Get()) s->SetValueWithoutNotify(0);
    if (eng::Text* t = m_LevelText.Get()) t->SetText(std::to_string(game::stageshell::GetStageNo()));
    m_IsUpdate = true;
}

void GameStageProgressCtrl::Update() {
    if (!m_IsUpdate) return;
    MainGameTestOpe* ope = MainGameTestStaticInfo::GetOperator();
    eng::GameObject* player = MainGameTestStaticInfo::GetPlayer();
    if (!ope || !ope->IsGame() || !player) return;
    const float z = player->GetTransform().GetPosition().z;
    // Goal z 290 and player z 145 give 0.5; a goal z of 0 would divide by zero.
    if (eng::Slider* s = m_StageProgressSlider.Get(); s && m_GoalPosZ != 0) s->SetValueWithoutNotify(z / m_GoalPosZ);
    // SetInfo does not switch the object on again.
    if (z >= m_UIEnablePosZ) GetGameObject().SetActive(false);
}

} // namespace game
