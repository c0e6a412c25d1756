/*
 * Connects the actors' abstract stage interface to the running stage, and the stage's code to the
 * actors. Calls from the actors arrive at one static link object, which passes them to the
 * installed operator, to the camera controllers in the registry or to the particle generator. When
 * the target is missing, a command does nothing and a query gives null, false or 0, so actors may
 * call while a stage is being torn down. In the other direction, static functions find or add the
 * actors' components, so that the stage's code need not include their types. Install has to run
 * before the operator's part of the link answers.
 */
#include "game/stage/StageActorLink.h"

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <algorithm>
#include "game/actors/ActorStageLink.h"
#include "game/actors/GameBuildingFogCtrl.h"
#include "game/actors/GameBuildingMoveCtrl.h"
#include "game/actors/GameFoodCtrl.h"
#include "game/actors/GameParticleController.h"
#include "game/actors/GamePlayerCtrl.h"
#include "game/actors/GameRainbowCtrl.h"
#include "game/camera/GameCameraController.h"
#include "game/stage/GameParticleGenerator.h"
#include "game/stage/MainGameTestOpe.h"
#include "game/stage/MainGameTestStaticInfo.h"
#include "engine/render/Camera.h"

namespace game {
namespace {

// The operator behind the link, kept apart from the registry's own operator slot. As a handle it
// reads as null after the operator is destroyed, even if Uninstall was not called.
eng::Handle<MainGameTestOpe> g_Installed;

// Null when the camera is not registered or had no controller when it was; the callers below test
// for that. Every id other than Near selects the far camera.
GameCameraController* Cam(CameraId cam) {
    return cam == CameraId::Near ? MainGameTestStaticInfo::GetCameraCtrl() : MainGameTestStaticInfo::GetTooiCameraCtrl();
}

// What the runner, the mobs and the pins reach of the stage: the registry,
// the operator, the two cameras and the effect catalogue.
class StageLink final : public ActorStageLink {
public:
    // An index outside the table takes the nearest end: with 7 colours, -1 gives entry 0 and 9
    // gives entry 6. The clamp needs a table with at least one entry.
    eng::Color GetFitColor(int index) override {
        const auto& c = MainGameTestStaticInfo::GetFitColors();
        return c[std::size_t(std::clamp(index, 0, int(c.size()) - 1))];
    }
    std::shared_ptr<eng::Material> GetEnemyMaterial(int index) override {
        MainGameTestOpe* ope = g_Installed.Get();
        if (!ope) return nullptr;
        const auto mats = ope->GetEnemyMaterial();
        // An index outside the list gives null instead of being clamped as in GetFitColor, so the
        // caller has to handle a missing material.
        return index >= 0 && std::size_t(index) < mats.size() ? mats[std::size_t(index)] : nullptr;
    }
    eng::GameObject* GetRootObject() override {
        MainGameTestOpe* ope = g_Installed.Get();
        return ope ? ope->GetRootTransform() : nullptr;
    }
    eng::GameObject* GetNextStage(int no) override {
        MainGameTestOpe* ope = g_Installed.Get();
        return ope ? ope->GetNextStage(no) : nullptr;
    }
    std::shared_ptr<eng::Sprite> GetFaceIcon(int faceType) override {
        MainGameTestOpe* ope = g_Installed.Get();
        if (!ope) return nullptr;
        const auto icons = ope->GetFaceIconList();
        return faceType >= 0 && std::size_t(faceType) < icons.size() ? icons[std::size_t(faceType)] : nullptr;
    }
    void ActiveNextStage() override {
        if (MainGameTestOpe* ope = g_Installed.Get()) ope->ActiveNextStage();
    }
    void SetMoveNextStage() override {
        if (MainGameTestOpe* ope = g_Installed.Get()) ope->SetMoveNextStage();
    }
    void SetSlopeFallFoodMove() override {
        if (MainGameTestOpe* ope = g_Installed.Get()) ope->SetSlopeFallFoodMove();
    }
    // Goes through the registry's operator, not g_Installed, so it takes effect only if
    // SetOperator was called as well as Install.
    void SetGameOver_WaitUIActive(float waitTime) override { MainGameTestStaticInfo::SetGameOver_WaitUIActive(waitTime); }
    void PunchCamera() override {
        // Both cameras, so the backdrop keeps its place behind the course.
        for (CameraId cam : {CameraId::Near, CameraId::Far})
            if (GameCameraController* c = Cam(cam)) c->SetPunch();
    }
    void SetFailReason(const std::string& reason) override {
        if (MainGameTestOpe* ope = g_Installed.Get()) ope->SetFailReason(reason);
    }
    int GetBreakPinNum() override {
        MainGameTestOpe* ope = g_Installed.Get();
        return ope ? ope->GetBreakPinNum() : 0;
    }
    void SetPinCountUp(bool isSkip) override {
        if (MainGameTestOpe* ope = g_Installed.Get()) ope->SetPinCountUp(isSkip);
    }
    eng::GameObject* GetClearGradeText() override {
        MainGameTestOpe* ope = g_Installed.Get();
        return ope ? ope->GetClearGradeText() : nullptr;
    }
    void SetClearGradeText(const std::string& text, int colIndex, bool isPerfect) override {
        if (MainGameTestOpe* ope = g_Installed.Get()) ope->SetClearGradeText(text, colIndex, isPerfect);
    }
    void SetClearGradeTextRainbow() override {
        if (MainGameTestOpe* ope = g_Installed.Get()) ope->SetClearGradeTextRainbow();
    }
    eng::GameObject* GetPlayer() override { return MainGameTestStaticInfo::GetPlayer(); }
    bool IsGame() override {
        MainGameTestOpe* ope = g_Installed.Get();
        return ope && ope->IsGame();
    }
    void SetGameClear() override {
        if (MainGameTestOpe* ope = g_Installed.Get()) ope->SetGameClear();
    }

    // Reads the camera itself, not its controller, so it also works for a registered camera
    // without a GameCameraController.
    eng::Transform* GetCameraTransform(CameraId cam) override {
        eng::Camera* c = cam == CameraId::Near ? MainGameTestStaticInfo::GetStageCamera()
                                               : MainGameTestStaticInfo::GetStageTooiCamera();
        return c ? &c->GetTransform() : nullptr;
    }
    void SetIsCameraMoveX(CameraId cam, bool flag) override {
        if (GameCameraController* c = Cam(cam)) c->SetIsCameraMoveX(flag);
    }
    void SetIsCameraMoveY(CameraId cam, bool flag) override {
        if (GameCameraController* c = Cam(cam)) c->SetIsCameraMoveY(flag);
    }
    void SetGameOverCam(CameraId cam) override {
        if (GameCameraController* c = Cam(cam)) c->SetGameOverCam();
    }
    void SetGoalGameOverCam(CameraId cam) override {
        if (GameCameraController* c = Cam(cam)) c->SetGoalGameOverCam();
    }
    void SetChangeRotX(CameraId cam, bool flag) override {
        if (GameCameraController* c = Cam(cam)) c->SetChangeRotX(flag);
    }
    void SetDropCamera(CameraId cam) override {
        if (GameCameraController* c = Cam(cam)) c->SetDropCamera();
    }
    void SetGoalCamera(CameraId cam) override {
        if (GameCameraController* c = Cam(cam)) c->SetGoalCamera();
    }
    void SetGoalCamera2(CameraId cam, float dist, eng::Vec3 target, float time) override {
        if (GameCameraController* c = Cam(cam)) c->SetGoalCamera2(dist, target, time);
    }
    void SetDist(CameraId cam, float dist, eng::Vec3 offset, bool isTween, float time) override {
        if (GameCameraController* c = Cam(cam)) c->SetDist(dist, offset, isTween, time);
    }
    void SetCameraMoveStop(CameraId cam) override {
        if (GameCameraController* c = Cam(cam)) c->SetCameraMoveStop();
    }

    eng::GameObject* CreateParticle(ParticleKind kind, eng::Vec3 position, float waitTime) override {
        // The kind is converted by its number, so ParticleKind and PtNo must keep the same values
        // in the same order; an entry inserted in only one of them would create the wrong effect.
        const auto no = GameParticleGenerator::PtNo(int(kind));
        // A wait of zero or less creates the effect at once; only a positive one takes the delayed
        // path.
        return waitTime > 0 ? GameParticleGenerator::Create_SetWait(no, position, waitTime)
                            : GameParticleGenerator::Create(no, position);
    }
};

// Has no state of its own, so one static instance serves every operator in turn. Its address also
// tells Uninstall whether the link in place is this one.
StageLink g_Link;

} // namespace

// The latest call wins: a second operator replaces the first without an Uninstall between them.
void StageActorLink::Install(MainGameTestOpe* ope) {
    g_Installed = ope;
    ActorStageLink::Set(&g_Link);
}

void StageActorLink::Uninstall(MainGameTestOpe* ope) {
    // Leaves the link alone when another live operator has taken over. If A is installed, then B,
    // a late Uninstall(A) finds B and returns, so B keeps its link. If the installed operator is
    // already destroyed, the handle is empty and the cleanup goes on, whichever operator is
    // passed.
    if (g_Installed.Get() != ope && g_Installed) return;
    g_Installed.Reset();
    // Removes the interface only if it is still this link; one set by other code stays in place.
    if (&ActorStageLink::Get() == &g_Link) ActorStageLink::Set(nullptr);
}

// The registry hands out a handle because it knows the controller only by name; here the type is
// complete and can be called. Without a live controller nothing happens, and no clear report
// follows from this call.
void StageActorLink::PlayerSetClearProc() {
    eng::Handle<GamePlayerCtrl> ctrl = MainGameTestStaticInfo::GetPlayerCtrl();
    if (GamePlayerCtrl* p = ctrl.Get()) p->SetClearProc();
}

// An object that already has the component keeps it and is only given the new fade time, so
// repeated calls do not stack overlays.
void StageActorLink::StartRainbow(eng::GameObject& go, float fadeTime) {
    GameRainbowCtrl* rainbow = go.GetComponent<GameRainbowCtrl>();
    if (!rainbow) rainbow = &go.AddComponent<GameRainbowCtrl>();
    rainbow->SetInfo(fadeTime);
}

// Adds a controller without looking for an existing one, so call it once for each new effect.
void StageActorLink::AddParticleController(eng::GameObject& effect, float waitTime) {
    GameParticleController& ctrl = effect.AddComponent<GameParticleController>();
    if (waitTime > 0) ctrl.SetLateCreate(waitTime);
}

// Calling it again on the same food reuses the controller and passes it the new points.
void StageActorLink::SetupFood(eng::GameObject& food, int addP) {
    GameFoodCtrl* f = food.GetComponent<GameFoodCtrl>();
    if (!f) f = &food.AddComponent<GameFoodCtrl>();
    f->SetInfo(addP);
}

void StageActorLink::FoodFitUIEnable(eng::GameObject& obj) {
    if (auto* f = obj.GetComponent<GameFoodCtrl>()) f->ProcFitUIEnable();
}

// Takes k before n, while SetUpBuilding expects n before k; the swap below is intended. The result
// is returned as a plain component, which the caller keeps and passes to the two functions below.
eng::Component* StageActorLink::SetupBuilding(eng::GameObject& building, int k, int n) {
    // Adds the pair once; a later stage on the same scene buildings gets the same pair back.
    return &GameBuildingMoveCtrl::SetUpBuilding(building, n, k);
}

// The cast recovers the type that SetupBuilding hid; a component of another type is ignored.
void StageActorLink::BuildingSetStPos(eng::Component& building, int k) {
    if (auto* b = dynamic_cast<GameBuildingMoveCtrl*>(&building)) b->SetStPos(k);
}

void StageActorLink::BuildingRenderQueue(eng::Component& building, int queue) {
    if (auto* b = dynamic_cast<GameBuildingMoveCtrl*>(&building)) b->SetRendererQueue(queue);
}

} // namespace game
