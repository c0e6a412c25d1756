#include "engine/core/ComponentType.h"
#include "game/app/GameComponents.h"
#include "game/device/DeviceToolComponents.h"
#include "game/device/ZeltSimpleAudio.h"

namespace game {

void RegisterDeviceComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterComponent<ZeltSimpleAudio>();
    RegisterDeviceToolComponents();
}

} // namespace game
