#include "engine/core/ComponentType.h"
#include "game/app/GameComponents.h"
#include "game/app/MainGameTest.h"
#include "game/stage/GameParticleGenerator.h"
#include "game/stage/GameStageProgressCtrl.h"
#include "game/stage/MainGameTestObjOpe.h"
#include "game/stage/MainGameTestOpe.h"
#include "game/stage/StageCameraLink.h"

namespace game {

void RegisterStageComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterComponent<MainGameTestOpe>();
    eng::RegisterComponent<MainGameTestObjOpe>();
    eng::RegisterComponent<GameStageProgressCtrl>();
    // Effects go under the main-game scene's "Root", which its controller learns at start.
    MainGameTest::SetParticleRootHandler([](eng::GameObject* root) { GameParticleGenerator::SetRoot(root); });
    // The cameras reach the stage through the link the stage gives them.
    StageCameraLink::Install();
}

} // namespace game
