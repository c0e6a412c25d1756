/*
 * Fills and reads the static slots through which the stage, the cameras, the player and the title
 * reach each other. A setter given null empties its slot. For a camera or the player it also looks
 * up the controller on the same object, so one call registers both. Readers get a raw pointer that
 * is null once the object is gone, except for the player's controller, which is handed out as a
 * handle and may be looked up late.
 */
#include "game/stage/MainGameTestStaticInfo.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/camera/GameCameraController.h"
#include "game/stage/MainGameTestOpe.h"

namespace game {

namespace {
// The player's controller, found by type name so that the registry needs
// nothing of the actors' library.
eng::Handle<GamePlayerCtrl> FindPlayerCtrl(eng::GameObject& player) {
    // The match is on the literal type name, so renaming the class needs the same change here.
    for (const auto& c : player.Components())
        if (c->GetType().Name() == "GamePlayerCtrl") return eng::Handle<GamePlayerCtrl>::FromId(c->GetId());
    return {};
}
} // namespace

void MainGameTestStaticInfo::Setup() {
    // The existing list doubles as the "already done" flag: paths added to Prefabs after the first
    // call are not loaded until ClearForTest has dropped the list.
    if (m_Prefabs) return;
    m_Prefabs = std::make_unique<std::vector<std::shared_ptr<eng::Template>>>();
    for (const std::string& path : Prefabs)
        if (auto t = eng::Resources::Load<eng::Template>(path)) m_Prefabs->push_back(std::move(t));
}

void MainGameTestStaticInfo::SetOperator(MainGameTestOpe* ope) { m_GameOperator = ope; }
MainGameTestOpe* MainGameTestStaticInfo::GetOperator() { return m_GameOperator.Get(); }

// The controller is looked up only at this moment. One added to the camera's object later stays
// unknown until the camera is registered again.
void MainGameTestStaticInfo::SetStageCamera(eng::Camera* cam) {
    m_StageCamera = cam;
    m_CameraCtrl = cam ? cam->GetGameObject().GetComponent<GameCameraController>() : nullptr;
}
eng::Camera* MainGameTestStaticInfo::GetStageCamera() { return m_StageCamera.Get(); }
GameCameraController* MainGameTestStaticInfo::GetCameraCtrl() { return m_CameraCtrl.Get(); }

void MainGameTestStaticInfo::SetStageTooiCamera(eng::Camera* cam) {
    m_StageTooiCamera = cam;
    m_TooiCameraCtrl = cam ? cam->GetGameObject().GetComponent<GameCameraController>() : nullptr;
}
eng::Camera* MainGameTestStaticInfo::GetStageTooiCamera() { return m_StageTooiCamera.Get(); }
GameCameraController* MainGameTestStaticInfo::GetTooiCameraCtrl() { return m_TooiCameraCtrl.Get(); }

void MainGameTestStaticInfo::SetPlayer(eng::GameObject* player) {
    m_Player = player;
    m_PlayerCtrl = player ? FindPlayerCtrl(*player) : eng::Handle<GamePlayerCtrl>();
}
eng::GameObject* MainGameTestStaticInfo::GetPlayer() { return m_Player.Get(); }
eng::Handle<GamePlayerCtrl> MainGameTestStaticInfo::GetPlayerCtrl() {
    // A controller added after SetPlayer is still found.
    if (!m_PlayerCtrl.GetId().IsNull() || !m_Player) return m_PlayerCtrl;
    // Reached only while no controller id is stored and the player is alive; the result is kept,
    // so a successful search is not repeated. The test reads the handle's id, which works although
    // GamePlayerCtrl is only declared here.
    m_PlayerCtrl = FindPlayerCtrl(*m_Player);
    return m_PlayerCtrl;
}

void MainGameTestStaticInfo::SetTitle(eng::Component* title) { m_Title = title; }
eng::Component* MainGameTestStaticInfo::GetTitle() { return m_Title.Get(); }

void MainGameTestStaticInfo::SetGameOver_WaitUIActive(float waitTime) {
    if (MainGameTestOpe* ope = m_GameOperator.Get()) ope->SetGameOver_WaitTime(waitTime);
}
const std::vector<eng::Color>& MainGameTestStaticInfo::GetFitColors() { return MainGameTestOpe::FitTextColors; }
const std::vector<eng::Color>& MainGameTestStaticInfo::GetFitEffColors() { return MainGameTestOpe::FitEffTextColors; }
bool MainGameTestStaticInfo::DebugIsAreaCheckDisp() {
    MainGameTestOpe* ope = m_GameOperator.Get();
    return ope && ope->DebugIsAreaCheckDisp();
}

// The path list Prefabs stays as it is; dropping m_Prefabs lets the next Setup load those paths
// again.
void MainGameTestStaticInfo::ClearForTest() {
    m_Prefabs.reset();
    m_GameOperator.Reset();
    m_StageCamera.Reset();
    m_CameraCtrl.Reset();
    m_StageTooiCamera.Reset();
    m_TooiCameraCtrl.Reset();
    m_Player.Reset();
    m_PlayerCtrl.Reset();
    m_Title.Reset();
}

} // namespace game
