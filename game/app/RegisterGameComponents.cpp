// The program's registration point: one line per game folder.
#include "game/app/GameApp.h"
#include "game/app/GameComponents.h"
#include "tools/charactergen/CharacterShowcasePose.h"

namespace game {

void RegisterGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    // The characters' meshes are built in code and registered under their resource paths.
    chargen::RegisterCharacterContent();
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
