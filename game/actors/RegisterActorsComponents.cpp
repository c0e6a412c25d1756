// The actors folder's registration: every component type a data file or the
// builder may name.
#include "engine/core/ComponentType.h"
#include "game/actors/GameBuildingFogCtrl.h"
#include "game/actors/GameBuildingMoveCtrl.h"
#include "game/actors/GameEnemyCtrl.h"
#include "game/actors/GameEnemyRunCtrl.h"
#include "game/actors/GameFallFloorCtrl.h"
#include "game/actors/GameFoodCtrl.h"
#include "game/actors/GameParticleController.h"
#include "game/actors/GameParticleEndMoveAndRePlay.h"
#include "game/actors/GamePinAllCtrl.h"
#include "game/actors/GamePinCtrl.h"
#include "game/actors/GamePlayerCtrl.h"
#include "game/actors/GamePlayerTriggerCtrl.h"
#include "game/actors/GameRainbowCtrl.h"
#include "game/actors/GameSlopeInfo.h"
#include "game/actors/ParticleSpeedChanger.h"
#include "game/app/GameComponents.h"

namespace game {

// Does its work once per process: later calls return at the guard, so callers need not keep track
// of who registered first. A component type added to this folder needs its include and a line here
// before a data file can name it.
void RegisterActorsComponents() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a call made from within one of them would return at once
    // instead of starting the list again.
    done = true;
    eng::RegisterComponent<GamePlayerCtrl>();
    eng::RegisterComponent<GamePlayerTriggerCtrl>();
    eng::RegisterComponent<GameEnemyCtrl>();
    eng::RegisterComponent<GameEnemyRunCtrl>();
    eng::RegisterComponent<GamePinCtrl>();
    eng::RegisterComponent<GamePinAllCtrl>();
    eng::RegisterComponent<GameSlopeInfo>();
    eng::RegisterComponent<GameFoodCtrl>();
    eng::RegisterComponent<GameBuildingFogCtrl>();
    eng::RegisterComponent<GameBuildingMoveCtrl>();
    eng::RegisterComponent<GameRainbowCtrl>();
    // Has its own line although GameRainbowCtrl also adds it in code at run time.
    eng::RegisterComponent<GameRainbowGlyphs>();
    eng::RegisterComponent<GameParticleController>();
    eng::RegisterComponent<GameParticleEndMoveAndRePlay>();
    eng::RegisterComponent<ParticleSpeedChanger>();
    eng::RegisterComponent<GameFallFloorCtrl>();
}

} // namespace game
