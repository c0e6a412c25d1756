#include "engine/core/ComponentType.h"
#include "engine/ui/Button.h"
#include "game/app/AppCommon.h"
#include "game/app/GameComponents.h"
#include "game/data/SoundIds.h"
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
    // Effects asked for from below the device layer, and the tap of every button.
    AppCommon::SetSoundHandler([](const char* id) {
        if (ZeltSimpleAudio* audio = ZeltSimpleAudio::Find()) audio->PlaySeId(id);
    });
    eng::Button::SetAnyClickListener([](eng::Button&) { AppCommon::PlaySound(SoundId::Button); });
}

} // namespace game
