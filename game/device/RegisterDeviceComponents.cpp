#include "engine/core/ComponentType.h"
#include "game/app/AppCommon.h"
#include "game/app/GameComponents.h"
#include "game/device/ScreenShot.h"
#include "game/device/VibrationAndroid.h"
#include "game/device/ZeltLocalNotification.h"
#include "game/device/ZeltSimpleAudio.h"

namespace game {

void RegisterDeviceComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterComponent<ZeltSimpleAudio>();
    eng::RegisterComponent<ScreenShot>();
    // AppCommon checks the player's setting; the device layer gives the vibration and logs it.
    AppCommon::SetVibrationHandler([](std::int64_t ms) { VibrationAndroid::Vibrate(ms); });
    // The daily reminder: the shade and the schedule cleared, then the one reminder.
    AppCommon::SetReminderHandler([](const std::string& title, const std::string& body, int afterSec) {
        ZeltLocalNotification::CancelAllDisplayedNotifications();
        ZeltLocalNotification::CancelAllScheduledNotifications();
        ZeltLocalNotification::ReserveNotification(title, body, afterSec);
    });
}

} // namespace game
