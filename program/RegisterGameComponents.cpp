// The program's registration point: one line per game folder.
#include "program/GameApp.h"
#include "game/app/GameComponents.h"

namespace game {

void RegisterGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterAppComponents();
    // One line per game folder.
    RegisterDeviceComponents();
    RegisterUiComponents();
    RegisterActorsComponents();
    RegisterCameraComponents();
    RegisterStageComponents();
    RegisterMenusComponents();
    RegisterDebugComponents();
}

} // namespace game
