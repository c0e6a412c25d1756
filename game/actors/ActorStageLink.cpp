/*
 * Holds the slot for the installed link and the default behaviour behind it. The mob code calls
 * Get() at the moment of use, so a link changed with Set() takes effect at its next call. Some
 * base methods do real work with resources and components, some report through Missing and return
 * null, false or zero, and others silently do nothing. An installed link inherits these for
 * whatever it does not override, so callers must be ready for null results.
 */
#include "game/actors/ActorStageLink.h"

#include <algorithm>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/ui/Sprite.h"
#include "game/actors/GameFoodCtrl.h"
#include "game/actors/GameRainbowCtrl.h"
#include "game/app/AppCommon.h"
#include "game/app/MissingLink.h"
#include "game/ui/CmnDestroyTimer.h"
#include "game/ui/CmnThrowMove.h"
#include "game/ui/CmnTimertoActive.h"

using namespace eng;

namespace game {

namespace {

// Returns a reference to the pointer itself, so Get() reads and Set() writes the same slot. As a
// function-local static it is ready even for calls during start-up.
ActorStageLink*& Installed() {
    static ActorStageLink* link = nullptr;
    return link;
}

// The particle generator's templates, by kind.
const char* ParticlePath(ParticleKind kind) {
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // without a path.
    switch (kind) {
        case ParticleKind::Clash: return "Prefab/Effect/Effect_Particle_Clash_002";
        case ParticleKind::Smoke1: return "Prefab/Effect/Effect_Particle_Smoke_001";
        case ParticleKind::Confetti: return "Prefab/Effect/Effect_Particle_Confetti_001";
        case ParticleKind::Glitter: return "Prefab/Effect/Effect_Particle_Glitter_001";
        case ParticleKind::Landing: return "Prefab/Effect/Effect_Particle_Landing_001";
        case ParticleKind::Wind_001: return "Prefab/Effect/Effect_Particle_Wind_001";
        case ParticleKind::Wind_002: return "Prefab/Effect/Effect_Particle_Wind_002";
        case ParticleKind::Glass: return "Prefab/Effect/Effect_Particle_Glass_001";
        case ParticleKind::GoalRoll: return "Prefab/Effect/Effect_Particle_GoalRoll_001";
        case ParticleKind::Confetti_Loop: return "Prefab/Effect/Effect_Particle_Confetti_003";
    }
    return "";
}

} // namespace

// The fallback is a static local, so a reference to it stays valid between calls; an installed
// link is only borrowed.
ActorStageLink& ActorStageLink::Get() {
    static ActorStageLink fallback;
    ActorStageLink* link = Installed();
    return link ? *link : fallback;
}

void ActorStageLink::Set(ActorStageLink* link) { Installed() = link; }

void ActorStageLink::Missing(std::string_view what) { LogMissingLink("actors", what); }

Color ActorStageLink::GetFitColor(int index) {
    // The operator's table of fit-gauge colours.
    static const Color colors[7] = {Color::Bytes(0, 0, 0),       Color::Bytes(48, 148, 248), Color::Bytes(160, 202, 255),
                                    Color::Bytes(52, 255, 172),  Color::Bytes(226, 255, 71), Color::Bytes(255, 222, 49),
                                    Color::Bytes(255, 69, 64)};
    // Out-of-range indexes take the nearest end: -2 gives entry 0 and 9 gives entry 6.
    return colors[std::clamp(index, 0, 6)];
}

std::shared_ptr<Material> ActorStageLink::GetEnemyMaterial(int index) {
    // The range check also keeps the number to one digit behind the fixed "00": index 0 loads the
    // name ending in 001 and 5 the one ending in 006. GameEnemyCtrl::ChangeMaterial keeps the
    // present outfit when it gets null.
    if (index < 0 || index > 5) return nullptr;
    return Resources::Load<Material>("Material/Mat_M_Human_00" + std::to_string(index + 1));
}

GameObject* ActorStageLink::GetRootObject() {
    Missing("GetRootObject");
    return nullptr;
}
GameObject* ActorStageLink::GetPlayer() {
    Missing("GetPlayer");
    return nullptr;
}
bool ActorStageLink::IsGame() {
    Missing("IsGame");
    return false;
}
GameObject* ActorStageLink::GetNextStage(int) {
    Missing("GetNextStage");
    return nullptr;
}
std::shared_ptr<Sprite> ActorStageLink::GetFaceIcon(int) {
    Missing("GetFaceIcon");
    return nullptr;
}
void ActorStageLink::ActiveNextStage() { Missing("ActiveNextStage"); }
void ActorStageLink::SetMoveNextStage() { Missing("SetMoveNextStage"); }
void ActorStageLink::SetSlopeFallFoodMove() { Missing("SetSlopeFallFoodMove"); }
void ActorStageLink::SetGameOver_WaitUIActive(float) { Missing("SetGameOver_WaitUIActive"); }
void ActorStageLink::SetFailReason(const std::string&) {}
int ActorStageLink::GetBreakPinNum() {
    Missing("GetBreakPinNum");
    return 0;
}
void ActorStageLink::SetPinCountUp(bool) { Missing("SetPinCountUp"); }
GameObject* ActorStageLink::GetClearGradeText() { return nullptr; }
void ActorStageLink::SetClearGradeText(const std::string&, int, bool) { Missing("SetClearGradeText"); }
void ActorStageLink::SetClearGradeTextRainbow() { Missing("SetClearGradeTextRainbow"); }
void ActorStageLink::SetGameClear() { Missing("SetGameClear"); }

// Null is not logged here: GameEnemyCtrl::SetJump answers it by throwing the mob to a fixed
// offset.
Transform* ActorStageLink::GetCameraTransform(CameraId) { return nullptr; }
void ActorStageLink::SetIsCameraMoveX(CameraId, bool) {}
void ActorStageLink::SetIsCameraMoveY(CameraId, bool) {}
void ActorStageLink::SetGameOverCam(CameraId) {}
void ActorStageLink::SetGoalGameOverCam(CameraId) {}
void ActorStageLink::SetChangeRotX(CameraId, bool) {}
void ActorStageLink::SetDropCamera(CameraId) {}
void ActorStageLink::SetGoalCamera(CameraId) {}
void ActorStageLink::SetGoalCamera2(CameraId, float, Vec3, float) {}
void ActorStageLink::SetDist(CameraId, float, Vec3, bool, float) {}
void ActorStageLink::SetCameraMoveStop(CameraId) {}

GameObject* ActorStageLink::CreateParticle(ParticleKind kind, Vec3 position, float waitTime) {
    std::shared_ptr<Template> t = Resources::Load<Template>(ParticlePath(kind));
    // Without a template there is nothing to place, so the caller gets null.
    if (!t) return nullptr;
    GameObject* fx = t->Instantiate(position, Quat::Identity());
    if (fx && waitTime > 0) Missing("CreateParticle with a wait");
    return fx;
}

void ActorStageLink::VibrateSmall() { AppCommon::SetVibrationSmall(); }
void ActorStageLink::PlaySound(const char* id) { AppCommon::PlaySound(id); }
void ActorStageLink::PunchCamera() {}

// Adds a mover without looking for an earlier one. SetParam's arguments choose the end-point form
// here and the direction form in AddThrowMoveDir.
void ActorStageLink::AddThrowMove(GameObject& obj, Vec3 endPos, float flightTime, float speedRate) {
    obj.AddComponent<CmnThrowMove>().SetParam(endPos, flightTime, speedRate);
}

void ActorStageLink::AddThrowMoveDir(GameObject& obj, Vec3 dir, float distance, float flightTime, float speedRate) {
    obj.AddComponent<CmnThrowMove>().SetParam(dir, distance, flightTime, speedRate);
}

// holder and target may be the same object, as when a thrown mob carries the timer that hides it.
void ActorStageLink::AddTimerToActive(GameObject& holder, float seconds, GameObject& target, bool isActive) {
    holder.AddComponent<CmnTimertoActive>().SetActiveTime(seconds, &target, isActive);
}

void ActorStageLink::AddDestroyTimer(GameObject& obj, float seconds) {
    obj.AddComponent<CmnDestroyTimer>().SetDestroyTime(seconds);
}

void ActorStageLink::SetRainbow(GameObject& obj, float speed) {
    // The overlay is a plain raw image; its controller comes with the first rainbow it shows.
    GameRainbowCtrl* rainbow = obj.GetComponent<GameRainbowCtrl>();
    // Reusing the controller keeps repeated calls from stacking several on one overlay, while
    // SetInfo still passes on the new speed.
    if (!rainbow) rainbow = &obj.AddComponent<GameRainbowCtrl>();
    rainbow->SetInfo(speed);
}

int ActorStageLink::EatFood(GameObject& food) {
    GameFoodCtrl* ctrl = food.GetComponent<GameFoodCtrl>();
    // A food already eaten (hidden, its trigger still passing) gives nothing.
    if (!ctrl || !ctrl->IsEatable()) return -1;
    // Read before SetProcEnd, so the result does not depend on what ending the food changes in it.
    const int add = ctrl->GetAddFitPoint();
    ctrl->SetProcEnd();
    return add;
}

const char* FaceTypeName(int faceType) {
    static const char* const names[] = {"GOOD", "NICE", "GREAT", "MARVELOUS", "EXCELLENT", "AWESOME", "PERFECT"};
    // 0 gives "GOOD" and 6 gives "PERFECT"; -1 and 7 give an empty string, so the result is never
    // null.
    return faceType >= 0 && faceType < 7 ? names[faceType] : "";
}

} // namespace game
