// The platform's screenshot frame, the device services' desktop forms and
// platform creation in each mode.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformOptions.h"

using namespace eng;

namespace {

// The number passed in is the length of the run in frames, and 0 means a run without an end. A
// frame already chosen wins over both: 5 stays 5 in a run of 120.
TEST(PlatformOptions, ScreenshotWithoutFrameIsTakenAtTheLastFrame) {
    PlatformOptions o;
    o.screenshotPath = "a.png";
    o.ResolveScreenshotFrame(120);
    EXPECT_EQ(o.screenshotFrame, 120);
    PlatformOptions open;
    open.screenshotPath = "a.png";
    open.ResolveScreenshotFrame(0);
    EXPECT_EQ(open.screenshotFrame, 60) << "an endless run: frame 60";
    PlatformOptions given;
    given.screenshotPath = "a.png";
    given.screenshotFrame = 5;
    given.ResolveScreenshotFrame(120);
    EXPECT_EQ(given.screenshotFrame, 5);
}

TEST(Device, OnlyWebAddressesAreOpened) {
    // With the browser disabled OpenUrl still returns true for an address it accepts, so the
    // result tells how the address was judged, not that a page appeared.
    Device::SetBrowserEnabled(false);
    struct Row {
        const char* url;
        bool opened;
    };
    // The scheme is matched without regard to case, and a scheme alone, with no host after it, is
    // refused.
    const Row rows[] = {{"https://example.com/terms", true}, {"HTTP://example.com", true}, {"file:///etc/passwd", false},
                        {"javascript:alert(1)", false},       {"https://", false},         {"", false},
                        {"market://details?id=x", false}};
    for (const Row& r : rows) {
        // A new capture for each row keeps the counts apart: a refused address logs exactly one
        // warning, an accepted one none.
        LogCapture log;
        EXPECT_EQ(Device::OpenUrl(r.url), r.opened) << r.url;
        EXPECT_EQ(log.Warnings(), r.opened ? 0 : 1) << r.url;
    }
}

TEST(Device, DesktopFormsLogWhatTheyWouldDo) {
    LogCapture log;
    Device::Vibrate(40);
    EXPECT_TRUE(log.Contains("vibrate 40 ms"));
    // Pending notifications are static state shared by the tests in this process; one left over
    // would spoil the count of 1 below.
    Notifications::CancelAll();
    // An id of 0 means nothing was scheduled; a channel has to be registered before its first
    // notification.
    EXPECT_EQ(Notifications::Schedule("nochannel", "Hi", "there", 60), 0) << "unknown channel";
    EXPECT_TRUE(log.Contains("not registered"));
    Notifications::RegisterChannel("ZeltChannelId_test", "Reminders", "daily reminder");
    // The delay is in seconds. No frame runs in this test, so the notification stays pending until
    // CancelAll removes it.
    int id = Notifications::Schedule("ZeltChannelId_test", "Come back", "Your run waits", 3600);
    EXPECT_GT(id, 0);
    EXPECT_EQ(Notifications::PendingCount(), 1);
    Notifications::CancelAll();
    EXPECT_EQ(Notifications::PendingCount(), 0);
    Reachability r = Device::InternetReachability();
    // Only mobile data is ruled out, because whether the machine has a network at all differs from
    // one to the next.
    EXPECT_NE(r, Reachability::ViaCarrierDataNetwork) << "a desktop has no mobile data";
}

TEST(Device, DesktopNotificationIsShownWhenDue) {
    PlatformOptions o;
    o.headless = o.noRender = true;
    World world;
    world.AddSystem(Platform::Create(o));
    Notifications::CancelAll();
    Notifications::RegisterChannel("ZeltChannelId_test", "Reminders", "daily reminder");
    LogCapture log;
    Notifications::Schedule("ZeltChannelId_test", "Come back", "Your run waits", 0.5);
    // 20 frames of 1/60 s make about 0.33 s, short of the 0.5 s delay.
    for (int i = 0; i < 20; ++i) world.Frame(1.0 / 60);
    EXPECT_FALSE(log.Contains("shown")) << "not yet due";
    EXPECT_EQ(Notifications::PendingCount(), 1);
    // 40 frames in all make about 0.67 s, past the delay; once shown, the notification no longer
    // counts as pending.
    for (int i = 0; i < 20; ++i) world.Frame(1.0 / 60);
    EXPECT_TRUE(log.Contains("shown on \"ZeltChannelId_test\": Come back")) << log.Text();
    EXPECT_EQ(Notifications::PendingCount(), 0);
}

TEST(Platform, AWindowScaledToFitTheDisplaySaysTheSizeItOpenedAt) {
    PlatformOptions o;
    o.headless = false;   // a window (SDL's offscreen video driver under the tests)
    o.width = 1080;
    o.height = 2340;
    // The capture has to exist before Create, which logs the window's size while it opens it.
    LogCapture log;
    auto p = Platform::Create(o);
    if (p->Mode() != PlatformMode::Window) GTEST_SKIP() << "no window on this machine";
    EXPECT_EQ(p->FrameWidth(), 1080) << "the frame keeps its size";
    // The expected text is built from the size the window really got, so the test holds on a
    // display of any size.
    const std::string opened = std::to_string(p->WindowPixelsWidth()) + "x" + std::to_string(p->WindowPixelsHeight());
    if (opened == "1080x2340") {
        // The comma after the size tells this message from the scaled one, where the frame's size
        // follows in brackets.
        EXPECT_TRUE(log.Contains("platform: window 1080x2340,")) << log.Text();
    } else {
        EXPECT_TRUE(log.Contains("platform: window " + opened + " (the frame 1080x2340, scaled to fit the display)"))
            << log.Text();
    }
}

TEST(Platform, SoftwareRasterisersDrawWindowsWithoutMultisamplingByDefault) {
    struct Row {
        bool window;
        const char* renderer;
        int samples;
    };
    // The same llvmpipe name gives 0 samples for a window and 4 without one, so neither argument
    // decides alone.
    const Row rows[] = {
        {true, "llvmpipe (LLVM 15.0.6, 256 bits)", 0},
        {true, "softpipe", 0},
        {true, "Google SwiftShader", 0},
        {true, "Mali-G57", 4},             // a phone's GPU keeps it
        {false, "llvmpipe (LLVM 15.0.6, 256 bits)", 4},   // headless screenshots keep today's default
        {true, "", 4},                     // unknown: not guessed to be software
    };
    for (const Row& r : rows)
        EXPECT_EQ(Platform::DefaultSamples(r.window, r.renderer), r.samples) << r.renderer << " window " << r.window;
}

TEST(Platform, ModesFromOptions) {
    {
        // Each block destroys its platform before the next is created, so the modes don't overlap.
        PlatformOptions o;
        o.headless = o.noRender = true;
        auto p = Platform::Create(o);
        EXPECT_EQ(p->Mode(), PlatformMode::None);
        EXPECT_FALSE(p->HasGl());
        // No width was set, so this is the default of PlatformOptions.
        EXPECT_EQ(p->FrameWidth(), 1080);
    }
    {
        PlatformOptions o;
        o.headless = true;
        o.width = 200;
        o.height = 400;
        auto p = Platform::Create(o);
        EXPECT_EQ(p->Mode(), PlatformMode::Offscreen);
        EXPECT_TRUE(p->HasGl());
        EXPECT_TRUE(Platform::GlAlive());
        EXPECT_EQ(p->FrameHeight(), 400);
    }
    // GlAlive is static and follows the platform's lifetime: true while the offscreen one existed,
    // false now that the block's end has destroyed it.
    EXPECT_FALSE(Platform::GlAlive());
}

} // namespace

namespace {

// Keeps every pause call in order, so a repeated call would show up as an extra entry.
class PauseListener : public eng::Component {
    ENG_COMPONENT(PauseListener)
public:
    std::vector<bool> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

// SDL's background and foreground events (and a minimised window on the
// desktop) become one pause and one resume for the components; repeats of
// the same state are not passed on.
TEST(Platform, BackgroundAndForegroundEventsPauseAndResumeTheComponents) {
    eng::World world;
    eng::PlatformOptions o;
    o.headless = o.noRender = true;
    // The world takes ownership of the platform, so this reference is good only as long as the
    // world lives.
    eng::Platform& p = world.AddSystem(eng::Platform::Create(o));
    PauseListener& l = eng::GameObject::Create("L").AddComponent<PauseListener>();
    world.Frame(1.0 / 60);
    // Each event gets its own frame, so the second background event arrives when the pause is
    // already in force. Passing it on would give true, true, false.
    for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND}) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
        world.Frame(1.0 / 60);
    }
    EXPECT_EQ(l.heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(p.IsApplicationPaused());
}

} // namespace
