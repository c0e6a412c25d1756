#pragma once
// Device services the game asks for, with a desktop form (log lines, a
// gamepad's rumble) and an Android form compiled only for Android:
// vibration, internet reachability, local notifications with channels, the
// store's review page and opening web addresses. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

enum class Reachability {
    NotReachable = 0,
    ViaCarrierDataNetwork = 1,   // mobile data
    ViaLocalAreaNetwork = 2,     // Wi-Fi or cable
};

class Device {
public:
    static bool HasVibrator();
    // Vibrates for ms milliseconds (desktop: a log line, and rumble on any connected gamepad).
    static void Vibrate(std::int64_t ms);
    static Reachability InternetReachability();
    // Opens an http or https address in the browser; any other scheme is
    // refused with a warning (false). Headless runs only log the address.
    static bool OpenUrl(std::string_view url);
    // Opens the store's review page for this app (desktop: its web address if given).
    static void RequestStoreReview(std::string_view fallbackUrl = {});
    // Turns off OpenUrl's browser (headless runs, tests); addresses are still checked and logged.
    static void SetBrowserEnabled(bool enabled);
};

enum class NotificationImportance { Low = 2, Default = 3, High = 4 };

// Local notifications on channels. Desktop: the schedule is kept in memory
// and a due notification is "shown" as a log line and kept as displayed
// until cancelled; Android: the system's notification service through the
// app's Java helper. Icons are names of drawables of the application package.
class Notifications {
public:
    static void RegisterChannel(const std::string& id, const std::string& name, const std::string& description,
                                NotificationImportance importance = NotificationImportance::Default);
    // Schedules a notification fireInSeconds from now on a registered channel;
    // returns its id (0: refused, with a warning, e.g. an unknown channel).
    static int Schedule(const std::string& channelId, const std::string& title, const std::string& text,
                        double fireInSeconds, const std::string& smallIcon = {}, const std::string& largeIcon = {});
    // Removes the shown notifications from the shade / the scheduled ones from the schedule.
    static void CancelAllDisplayed();
    static void CancelAllScheduled();
    // Both of the above.
    static void CancelAll();
    // Scheduled and not yet shown or cancelled (desktop bookkeeping; on Android the system's).
    static int PendingCount();
    // Shown and not yet cancelled (desktop; Android: 0, the system keeps them).
    static int DisplayedCount();
    // Desktop: shows (logs) the notifications that are due; the platform calls it every frame.
    static void Poll();
};

} // namespace eng
