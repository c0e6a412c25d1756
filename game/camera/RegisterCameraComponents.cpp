#include "engine/core/ComponentType.h"
#include "game/app/GameComponents.h"
#include "game/camera/GameCameraController.h"
#include "game/camera/GameCameraMoveCtrl.h"

namespace game {

void RegisterCameraComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterComponent<GameCameraController>();
    eng::RegisterComponent<GameCameraMoveCtrl>();
}

} // namespace game
