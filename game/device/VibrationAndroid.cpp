/*
 * Lets a vibration through only for a positive duration on a device that has a vibrator, then
 * drives the device and records the event. A test override, when set, takes precedence over the
 * platform's answer.
 */
#include "game/device/VibrationAndroid.h"

#include <optional>

#include "engine/platform/Device.h"
#include "game/app/EventLog.h"

namespace game {

namespace {
// Empty means no override, which keeps a forced false distinct from unset.
std::optional<bool>& VibratorOverride() {
    static std::optional<bool> v;
    return v;
}
} // namespace

bool VibrationAndroid::HasVibrator() {
    if (VibratorOverride()) return *VibratorOverride();
#ifdef __ANDROID__
    return eng::Device::HasVibrator();
#else
    return true;
#endif
}

void VibrationAndroid::SetVibratorOverride(bool hasVibrator) { VibratorOverride() = hasVibrator; }
void VibrationAndroid::ClearVibratorOverride() { VibratorOverride().reset(); }

bool VibrationAndroid::Vibrate(std::int64_t milliseconds) {
    if (milliseconds <= 0 || !HasVibrator()) return false;
    eng::Device::Vibrate(milliseconds);
    EventLog::Write("vibrate", {{"ms", eng::Json(milliseconds)}});
    return true;
}

} // namespace game
