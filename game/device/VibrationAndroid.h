#pragma once
// Drives the device's vibrator (on Android the "vibrator" system service of
// the current activity, through the engine's platform layer; on the desktop
// a log line and any gamepad's rumble) and records every vibration given in
// the event log ("vibrate", ms). AppCommon::SetVibrationLarge/Small check the
// player's setting and come here (installed by RegisterDeviceComponents).
// Static; main thread only.
#include <cstdint>
#include <optional>

namespace game {

class VibrationAndroid {
public:
    // Vibrates for milliseconds; false (nothing given, nothing logged) when the
    // device has no vibrator or milliseconds is not positive.
    static bool Vibrate(std::int64_t milliseconds);
    // Android: the device's answer. Desktop: true, the engine's log line (and
    // a gamepad's rumble, if any) stands in for the vibrator.
    static bool HasVibrator();
    // Tests: pretend the device has (or lacks) a vibrator; reset with ClearVibratorOverride.
    static void SetVibratorOverride(bool hasVibrator);
    static void ClearVibratorOverride();
};

} // namespace game
