#include "engine/core/ComponentType.h"
#include "game/app/GameComponents.h"
#include "game/stage/GameStageProgressCtrl.h"
#include "game/stage/MainGameTestObjOpe.h"
#include "game/stage/MainGameTestOpe.h"

namespace game {

void RegisterStageComponents() {
    eng::RegisterComponent<MainGameTestOpe>();
    eng::RegisterComponent<MainGameTestObjOpe>();
    eng::RegisterComponent<GameStageProgressCtrl>();
}

} // namespace game
