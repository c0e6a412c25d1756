/*
 * Holds the steps by which a game scene takes the screen from the title and gives it back.
 * SetUpScene collects handles to the scene's roots, AddOperator attaches the game logic, and the
 * remaining methods work through those handles, skipping any that are empty. The derived
 * controllers supply the names and advance the phases.
 */
#include "game/app/MainGameCtrl.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/app/AppCommon.h"
#include "game/app/ZeltSys.h"

namespace game {

void MainGameCtrl::SetUpScene(bool withLight) {
    const std::string scene = SceneNameOf();
    // False keeps the lookup from destroying roots named "Main Camera", which this scene still
    // needs.
    m_SceneCamera = AppCommon::GetRootCanvas(scene, "Main Camera", false);
    // Without a light the handle stays empty and SetSceneShown passes over it.
    if (withLight) m_SceneLight = AppCommon::GetRootCanvas(scene, "Directional Light", false);
    m_Root = AppCommon::GetRootCanvas(scene, "Root", false);
    SetSceneShown(true);
    m_TitleMainCamera = eng::Camera::Main();
    m_AppCanvas = AppCommon::GetRootCanvas(scene, ZeltSys::AppCanvasName, false);
    if (eng::GameObject* c = m_AppCanvas.Get()) c->SetActive(true);
    if (eng::GameObject* sys = ZeltSys::GetGoZeltSys()) m_Audio = FindComponentOfType(*sys, "ZeltSimpleAudio");
}

void MainGameCtrl::AddOperator() {
    const eng::ComponentType* type = eng::ComponentType::Find(OperatorType());
    if (!type) {
        eng::Log::Warn(SceneNameOf(), ": no operator type \"", OperatorType(),
                       "\" is registered; this stand-in scene shows its canvas and runs no game");
        // m_Operator stays empty, so Forward drops every button message.
        return;
    }
    // The operator is added to the controller's own object, which is also where Forward sends its
    // messages.
    m_Operator = &GetGameObject().AddComponent(*type);
}

void MainGameCtrl::SetTitleShown(bool shown) {
    if (eng::Camera* cam = m_TitleMainCamera.Get()) cam->SetEnabled(shown);
    if (eng::Canvas* low = AppCommon::GetLowCanvas()) low->SetEnabled(shown);
}

void MainGameCtrl::Forward(const char* message, const eng::MessageArg& arg) {
    if (eng::Component* ope = m_Operator.Get()) ope->GetGameObject().SendMessage(message, arg);
}

void MainGameCtrl::SetSceneShown(bool shown) {
    for (const eng::Handle<eng::GameObject>& h : {m_SceneCamera, m_SceneLight, m_Root})
        if (eng::GameObject* go = h.Get()) go->SetActive(shown);
}

// The game's roots are hidden before the title's camera and low canvas come back, so the two are
// not shown together.
void MainGameCtrl::ReturnToTitle() {
    SetSceneShown(false);
    SetTitleShown(true);
    AppCommon::InitAppCanvas();
    if (eng::GameObject* ctrl = ZeltSys::GetGoZeltSysAppCtrl()) ctrl->SendMessage("Initialize");
}

void MainGameCtrl::SetGameOver(float addResultGoTime) {
    // Only records the request; the derived controller's Update acts on the phase and adds the
    // extra seconds to its own delay.
    m_MenuPhase = MenuPhase::GameOver;
    m_AddResultGoTime = addResultGoTime;
}

void MainGameCtrl::OnClick_Button_Game_Start() {
    // Repeated presses are ignored while the flag is set.
    if (m_IsGameStart) return;
    m_SelectNo = SelectNo::GameStart;
    m_IsGameStart = true;
}

} // namespace game
