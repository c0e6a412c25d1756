/*
 * Makes the food and scenery component types known to the engine in one call, guarded by a flag
 * that lasts as long as the process. A new scenery component needs its own line in the list.
 */
#include "game/actors/SceneryComponents.h"

#include "engine/core/ComponentType.h"
#include "game/actors/GameBuildingFogCtrl.h"
#include "game/actors/GameBuildingMoveCtrl.h"
#include "game/actors/GameFallFloorCtrl.h"
#include "game/actors/GameFoodCtrl.h"
#include "game/actors/GameParticleController.h"
#include "game/actors/GameParticleEndMoveAndRePlay.h"
#include "game/actors/GameRainbowCtrl.h"
#include "game/actors/ParticleSpeedChanger.h"

namespace game {

void RegisterSceneryComponents() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a second call returns without registering a type twice.
    done = true;
    eng::RegisterComponent<GameFoodCtrl>();
    eng::RegisterComponent<GameBuildingFogCtrl>();
    eng::RegisterComponent<GameBuildingMoveCtrl>();
    eng::RegisterComponent<GameRainbowCtrl>();
    eng::RegisterComponent<GameParticleController>();
    eng::RegisterComponent<GameParticleEndMoveAndRePlay>();
    eng::RegisterComponent<ParticleSpeedChanger>();
    eng::RegisterComponent<GameFallFloorCtrl>();
}

} // namespace game
