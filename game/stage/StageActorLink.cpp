#include "game/stage/StageActorLink.h"

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/stage/MainGameTestOpe.h"
#include "game/stage/MainGameTestStaticInfo.h"

namespace game {
namespace {
eng::Handle<MainGameTestOpe> g_Installed;
} // namespace

void StageActorLink::Install(MainGameTestOpe* ope) { g_Installed = ope; }

void StageActorLink::Uninstall(MainGameTestOpe* ope) {
    if (g_Installed.Get() == ope || !g_Installed) g_Installed.Reset();
}

void StageActorLink::PlayerSetClearProc() {
    if (eng::GameObject* player = MainGameTestStaticInfo::GetPlayer()) player->SendMessage("SetClearProc", {}, false);
}

void StageActorLink::StartRainbow(eng::GameObject& /*go*/, float /*fadeTime*/) {}
void StageActorLink::AddParticleController(eng::GameObject& /*effect*/, float /*waitTime*/) {}
void StageActorLink::SetupWindStreak(eng::GameObject& /*streak*/, float /*delay*/) {}
void StageActorLink::RestartWindStreak(eng::GameObject& /*streak*/) {}
void StageActorLink::StopWindStreak(eng::GameObject& /*streak*/) {}
void StageActorLink::SetupFood(eng::GameObject& /*food*/, int /*addP*/) {}
void StageActorLink::FoodFitUIEnable(eng::GameObject& /*obj*/) {}
eng::Component* StageActorLink::SetupBuilding(eng::GameObject& /*building*/, int /*k*/, int /*n*/) { return nullptr; }
void StageActorLink::BuildingSetStPos(eng::Component& /*building*/, int /*k*/) {}
void StageActorLink::BuildingRenderQueue(eng::Component& /*building*/, int /*queue*/) {}

} // namespace game
