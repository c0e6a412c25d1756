// Desktop notifications: what a due notification leaves in the shade, and
// the two cancels (the shade, the schedule) acting on their own list only.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"

using namespace eng;

namespace {

// Drives a headless platform through world frames and checks the two notification lists, pending
// and displayed, as entries move between them. Scheduling fills the first, a frame reached after
// the delay moves an entry to the second, and each cancel is checked against both counts. The
// lists are static state, so the test empties them before it starts.
TEST(Notifications, ShownOnesStayInTheShadeUntilCancelledApart) {
    PlatformOptions o;
    o.headless = o.noRender = true;
    World world;
    world.AddSystem(Platform::Create(o));
    Notifications::CancelAll();
    Notifications::RegisterChannel("ZeltChannelId_test", "Reminders", "daily reminder", NotificationImportance::High);
    LogCapture log;
    EXPECT_GT(Notifications::Schedule("ZeltChannelId_test", "Soon", "now", 0.1, "icon_s", "icon_l"), 0);
    // A day's delay keeps this one pending through the short run, so each list holds one entry
    // when the cancels begin.
    EXPECT_GT(Notifications::Schedule("ZeltChannelId_test", "Later", "tomorrow", 86400), 0);
    EXPECT_TRUE(log.Contains("icons icon_s / icon_l")) << log.Text();
    EXPECT_TRUE(log.Contains("local")) << "the local time it fires at is logged: " << log.Text();
    // Twelve frames of 1/60 s make 0.2 s, past the 0.1 s delay of the first notification.
    for (int i = 0; i < 12; ++i) world.Frame(1.0 / 60);
    EXPECT_EQ(Notifications::DisplayedCount(), 1);
    EXPECT_EQ(Notifications::PendingCount(), 1);

    Notifications::CancelAllScheduled();
    EXPECT_EQ(Notifications::PendingCount(), 0);
    EXPECT_EQ(Notifications::DisplayedCount(), 1) << "cancelling the schedule leaves the shade";
    EXPECT_GT(Notifications::Schedule("ZeltChannelId_test", "Again", "tomorrow", 86400), 0);
    Notifications::CancelAllDisplayed();
    EXPECT_EQ(Notifications::DisplayedCount(), 0);
    EXPECT_EQ(Notifications::PendingCount(), 1) << "clearing the shade leaves the schedule";
    Notifications::CancelAll();
    EXPECT_EQ(Notifications::PendingCount(), 0);
}

} // namespace
