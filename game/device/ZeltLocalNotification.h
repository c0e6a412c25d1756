#pragma once
// The game's local reminder notifications on its own channel, over the
// engine's Notifications layer (desktop: logged and kept in memory; Android:
// the system's service). Static; the channel is registered on first use, once
// per process. The device folder hands the daily reminder to AppCommon
// (SetReminderHandler) when it registers. Main thread.
#include <string>

#include "engine/platform/Device.h"

namespace game {

class ZeltLocalNotification {
public:
    static constexpr const char* ChannelId = "ZeltChannelId_tebk41";
    static constexpr const char* ChannelName = "Default ChannelName";
    static constexpr const char* ChannelDescription = "Channel Description";
    static constexpr const char* SmallIcon = "icon_0";
    static constexpr const char* LargeIcon = "icon_1";

    static void InitializeIfNeed() {
        if (_isInitialized) return;
        eng::Notifications::RegisterChannel(ChannelId, ChannelName, ChannelDescription,
                                            eng::NotificationImportance::High);
        _isInitialized = true;
    }
    // One notification afterSec seconds from now (the device's local time), with the app's two icons.
    static void ReserveNotification(const std::string& title, const std::string& body, int afterSec) {
        InitializeIfNeed();
        eng::Notifications::Schedule(ChannelId, title, body, double(afterSec), SmallIcon, LargeIcon);
    }
    static void CancelAllDisplayedNotifications() {
        InitializeIfNeed();
        eng::Notifications::CancelAllDisplayed();
    }
    static void CancelAllScheduledNotifications() {
        InitializeIfNeed();
        eng::Notifications::CancelAllScheduled();
    }
    // Called when the app gains or loses focus; only makes sure the channel exists.
    static void CancelNotificationIcon(bool /*_isFocus*/) { InitializeIfNeed(); }

    static bool IsInitialized() { return _isInitialized; }
    // The channel not yet registered, as at a first start (tests sharing a process).
    static void ResetForTesting() { _isInitialized = false; }

private:
    static inline bool _isInitialized = false;
};

} // namespace game
