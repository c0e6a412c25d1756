/*
 * Registers the screenshot component with the engine under its own type.
 */
#include "game/device/DeviceToolComponents.h"

#include "engine/core/ComponentType.h"
#include "game/device/ScreenShot.h"

namespace game {

void RegisterDeviceToolComponents() { eng::RegisterComponent<ScreenShot>(); }

} // namespace game
