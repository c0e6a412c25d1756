/*
 * Holds the steps a derived controller puts together: look up and activate the scene's roots, add
 * the operator by type name, pass messages on to it and give the screen back to the title. The
 * handles filled in SetUpScene and AddOperator are what the later calls work on, so those two come
 * first. Each handle is tested before use, and a missing object just skips its step.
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
    if (eng::GameObject* cam = AppCommon::GetRootCanvas(scene, "Main Camera", false)) cam->SetActive(true);
    if (withLight)
        if (eng::GameObject* light = AppCommon::GetRootCanvas(scene, "Directional Light", false)) light->SetActive(true);
    // SetTitleShown later switches exactly the camera that is the main one at this moment.
    m_TitleMainCamera = eng::Camera::Main();
    m_AppCanvas = AppCommon::GetRootCanvas(scene, ZeltSys::AppCanvasName, false);
    m_Root = AppCommon::GetRootCanvas(scene, "Root", false);
    if (eng::GameObject* c = m_AppCanvas.Get()) c->SetActive(true);
    if (eng::GameObject* r = m_Root.Get()) r->SetActive(true);
    if (eng::GameObject* sys = ZeltSys::GetGoZeltSys()) m_Audio = FindComponentOfType(*sys, "ZeltSimpleAudio");
}

void MainGameCtrl::AddOperator() {
    const eng::ComponentType* type = eng::ComponentType::Find(OperatorType());
    if (!type) {
        eng::Log::Warn(SceneNameOf(), ": no operator type \"", OperatorType(),
                       "\" is registered; this stand-in scene shows its canvas and runs no game");
        // m_Operator keeps its value here; while it is null, Forward drops its messages.
        return;
    }
    m_Operator = &GetGameObject().AddComponent(*type);
}

void MainGameCtrl::SetTitleShown(bool shown) {
    if (eng::Camera* cam = m_TitleMainCamera.Get()) cam->SetEnabled(shown);
    if (eng::Canvas* low = AppCommon::GetLowCanvas()) low->SetEnabled(shown);
}

void MainGameCtrl::Forward(const char* message, const eng::MessageArg& arg) {
    if (eng::Component* ope = m_Operator.Get()) ope->GetGameObject().SendMessage(message, arg);
}

void MainGameCtrl::ReturnToTitle() {
    SetTitleShown(true);
    AppCommon::InitAppCanvas();
    if (eng::GameObject* ctrl = ZeltSys::GetGoZeltSysAppCtrl()) ctrl->SendMessage("Initialize");
}

// Only records the request: the derived Update sees the phase and counts the time.
void MainGameCtrl::SetGameOver(float addResultGoTime) {
    m_MenuPhase = MenuPhase::GameOver;
    m_AddResultGoTime = addResultGoTime;
}

void MainGameCtrl::OnClick_Button_Game_Start() {
    // Later clicks change nothing once the first has set the flag.
    if (m_IsGameStart) return;
    m_SelectNo = SelectNo::GameStart;
    m_IsGameStart = true;
}

} // namespace game
