// The actors folder's registration: every component type a data file or the
// builder may name.
#include "engine/core/ComponentType.h"
#include "game/actors/GameEnemyCtrl.h"
#include "game/actors/GameEnemyRunCtrl.h"
#include "game/actors/GamePinAllCtrl.h"
#include "game/actors/GamePinCtrl.h"
#include "game/actors/GamePlayerCtrl.h"
#include "game/actors/GamePlayerTriggerCtrl.h"
#include "game/actors/GameSlopeInfo.h"
#include "game/actors/SceneryComponents.h"
#include "game/app/GameComponents.h"

namespace game {

// A static flag makes every call after the first return at once, so no type is registered twice.
// It is set before the registrations run and has no lock, so the first call belongs on one thread.
void RegisterActorsComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterComponent<GamePlayerCtrl>();
    eng::RegisterComponent<GamePlayerTriggerCtrl>();
    eng::RegisterComponent<GameEnemyCtrl>();
    eng::RegisterComponent<GameEnemyRunCtrl>();
    eng::RegisterComponent<GamePinCtrl>();
    eng::RegisterComponent<GamePinAllCtrl>();
    eng::RegisterComponent<GameSlopeInfo>();
    // The scenery types register through their own function, under the same once-only guard.
    RegisterSceneryComponents();
}

} // namespace game
