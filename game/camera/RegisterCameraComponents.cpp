#include "engine/core/ComponentType.h"
#include "game/app/GameComponents.h"
#include "game/camera/GameCameraController.h"
#include "game/camera/GameCameraMoveCtrl.h"

namespace game {

void RegisterCameraComponents() {
    eng::RegisterComponent<GameCameraController>();
    eng::RegisterComponent<GameCameraMoveCtrl>();
}

} // namespace game
