// The reminder notifications: the channel registered once, on first use, by
// every entry point; a reminder scheduled on it with the app's icons; the two
// cancels acting on the shade and the schedule.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "game/app/AppCommon.h"
#include "game/app/GameComponents.h"
#include "game/device/ZeltLocalNotification.h"

using game::ZeltLocalNotification;

TEST(ZeltLocalNotification, RegistersItsChannelOnceThenSchedulesOnIt) {
    eng::Notifications::CancelAll();
    ZeltLocalNotification::ResetForTesting();   // as at a first start, whichever case ran before
    eng::LogCapture log;
    ASSERT_FALSE(ZeltLocalNotification::IsInitialized()) << "nothing registers the channel before it is used";
    // A cancel call is used for the first contact because it schedules nothing, yet it must
    // register the channel just as a reservation would.
    ZeltLocalNotification::CancelNotificationIcon(true);
    EXPECT_TRUE(ZeltLocalNotification::IsInitialized());
    EXPECT_TRUE(log.Contains("notification channel \"ZeltChannelId_tebk41\" (Default ChannelName: Channel Description, "
                             "importance 4)"))
        << log.Text();

    ZeltLocalNotification::CancelAllDisplayedNotifications();
    ZeltLocalNotification::CancelAllScheduledNotifications();
    ZeltLocalNotification::ReserveNotification("Let's enjoy shopping!!", "We only accept piggy bank.", 86400);
    std::string text = log.Text();
    std::size_t first = text.find("notification channel");
    // The search resumes just past the first registration line, so a second registration by any of
    // the three later calls would be found here.
    EXPECT_EQ(text.find("notification channel", first + 1), std::string::npos) << "registered once: " << text;
    EXPECT_EQ(eng::Notifications::PendingCount(), 1) << "the channel was there, so the reminder is not refused";
    EXPECT_TRUE(log.Contains("on \"ZeltChannelId_tebk41\" in 86400 s")) << text;
    EXPECT_TRUE(log.Contains("icons icon_0 / icon_1")) << text;
    EXPECT_TRUE(log.Contains("Let's enjoy shopping!! / We only accept piggy bank.")) << text;

    ZeltLocalNotification::CancelAllScheduledNotifications();
    EXPECT_EQ(eng::Notifications::PendingCount(), 0);
}

TEST(ZeltLocalNotification, TheDailyReminderReplacesEveryEarlierOne) {
    eng::Notifications::CancelAll();
    // Two reminders are left pending on purpose: if the daily one did not clear them first, the
    // count below would be 3.
    ZeltLocalNotification::ReserveNotification("old", "one", 30);
    ZeltLocalNotification::ReserveNotification("old", "two", 60);
    // This has to come before SetNotification, which reaches the reminder only through what is
    // installed here.
    game::RegisterDeviceComponents();   // installs the reminder
    eng::LogCapture log;
    game::AppCommon::SetNotification();
    EXPECT_EQ(eng::Notifications::PendingCount(), 1) << "the earlier ones are cancelled first";
    EXPECT_TRUE(log.Contains("in 86400 s")) << "one day ahead: " << log.Text();
    EXPECT_TRUE(log.Contains("Let's enjoy shopping!! / We only accept piggy bank.")) << log.Text();
    EXPECT_EQ(game::AppCommon::m_NotificationTimer, game::AppCommon::NotificationCheckTimer);
    // Pending notifications are shared by the whole process, so none is left behind for the tests
    // that follow.
    eng::Notifications::CancelAll();
}
