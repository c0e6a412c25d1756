/*
 * Registers the camera components with the engine; a function-local flag makes every call after
 * the first return without doing anything.
 */
#include "engine/core/ComponentType.h"
#include "game/app/GameComponents.h"
#include "game/camera/GameCameraController.h"
#include "game/camera/GameCameraMoveCtrl.h"
#include "game/camera/GameCameraSetting.h"
#include "game/camera/StageCameraRenderChecks.h"

namespace game {

void RegisterCameraComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterComponent<GameCameraController>();
    eng::RegisterComponent<GameCameraMoveCtrl>();
    eng::RegisterComponent<GameCameraSetting>();
    // This type and the next two derive from StageCameraRenderCheck, which is only their shared
    // base and is not registered itself.
    eng::RegisterComponent<GameCameraIsRenderer>();
    eng::RegisterComponent<StageCameraIsRenderer>();
    eng::RegisterComponent<CameraRendererMeshChange>();
    eng::RegisterComponent<TestIsCheckDrawArea>();
}

} // namespace game
