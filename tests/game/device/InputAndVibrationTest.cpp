// Touch readings from synthetic finger events fed through the platform's
// event path, and the two vibrations with the setting, the device's
// vibrator and the event log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/platform/Input.h"
#include "game/app/AppCommon.h"
#include "game/app/EventLog.h"
#include "game/app/GameComponents.h"
#include "game/device/InputController.h"
#include "game/device/VibrationAndroid.h"

using game::InputController;

namespace {

// One synthetic finger event. Leaving out x and y puts the finger in the middle of the window, so
// the phase tables give a position only where movement matters.
struct Finger {
    enum Kind { Down, Move, Up } kind;
    int id;
    float x = 0.5f, y = 0.5f;   // fractions of the window, origin top left
};

// One frame of input: this frame's finger events through the platform's path.
void Frame(const std::vector<Finger>& events) {
    eng::InputMapping map;   // 1080 x 2340
    // The events have to lie between BeginFrame and EndFrame. An empty list still passes a whole
    // frame, and that is what turns Began into Stationary and Ended into None.
    eng::Input::BeginFrame();
    for (const Finger& f : events) {
        SDL_Event e{};
        e.type = f.kind == Finger::Down ? SDL_FINGERDOWN : f.kind == Finger::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
        // The events share one touch device, so fingerId alone tells the fingers apart.
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = f.id;
        e.tfinger.x = f.x;
        e.tfinger.y = f.y;
        eng::Input::HandleEvent(e, map);
    }
    eng::Input::EndFrame();
}

class InputControllerTest : public ::testing::Test {
protected:
    // The input state is static. It is reset on both sides of a test so that a finger still down
    // at the end of one is not seen by the next.
    void SetUp() override { eng::Input::Reset(); }
    void TearDown() override { eng::Input::Reset(); }
};

TEST_F(InputControllerTest, ReadingsFrameByFrame) {
    using T = InputController::TouchInfo;
    // What happens in one frame and what both modes must read after it. The steps of a case build
    // on one another, since a finger stays down until its Up event.
    struct Step {
        std::vector<Finger> events;
        T multi;    // GetTouch()
        T single;   // GetTouch(false)
    };
    struct Case {
        const char* fault;
        std::vector<Step> steps;
    };
    // A lifted finger still counts during the frame of its release. That is why the pinch case
    // reads PinchInOutMoved in the frame where finger 1 goes up and falls back to Stationary one
    // frame later.
    const Case cases[] = {
        {"one finger reads its own phases in both modes",
         {{{{Finger::Down, 0}}, T::Began, T::Began},
          {{}, T::Stationary, T::Stationary},
          {{{Finger::Move, 0, 0.6f}}, T::Moved, T::Moved},
          {{{Finger::Up, 0}}, T::Ended, T::Ended},
          {{}, T::None, T::None}}},
        {"a second finger just placed is a pinch beginning, then a pinch; single mode keeps the first finger",
         {{{{Finger::Down, 0}}, T::Began, T::Began},
          {{{Finger::Down, 1, 0.3f}}, T::PinchInOutBegan, T::Stationary},
          {{}, T::PinchInOutMoved, T::Stationary},
          {{{Finger::Up, 1}}, T::PinchInOutMoved, T::Stationary},
          {{}, T::Stationary, T::Stationary}}},
        {"three fingers read as no touch in multi mode only",
         {{{{Finger::Down, 0}, {Finger::Down, 1}, {Finger::Down, 2}}, T::None, T::Began}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Cases end with fingers in different states; the last leaves three down. Without this
        // reset a following case would start with touches it did not place.
        eng::Input::Reset();
        int frame = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE("frame " + std::to_string(frame++));
            Frame(s.events);
            EXPECT_EQ(InputController::GetTouch(), s.multi);
            EXPECT_EQ(InputController::GetTouch(false), s.single);
        }
    }
}

TEST_F(InputControllerTest, PositionsInPixelsAndMissingTouchesReadAsNone) {
    EXPECT_EQ(InputController::GetTouchPosition(), eng::Vec3(0, 0, 0));
    // Window fractions become pixels of the 1080 x 2340 mapping, with y flipped: x = 0.25 * 1080 =
    // 270 and y = (1 - 0.75) * 2340 = 585. The second finger's x is 0.5 * 1080 = 540.
    Frame({{Finger::Down, 0, 0.25f, 0.75f}, {Finger::Down, 1, 0.5f, 0.5f}});
    eng::Vec3 p0 = InputController::GetTouchPosition(0);
    EXPECT_NEAR(p0.x, 270, 0.5f);
    EXPECT_NEAR(p0.y, 585, 0.5f);   // origin bottom left
    EXPECT_EQ(p0.z, 0);
    EXPECT_NEAR(InputController::GetTouchPosition(1).x, 540, 0.5f);
    // An index beyond the touches (or below 0) is no touch, not a corner of the screen.
    EXPECT_EQ(InputController::GetTouchPosition(2), eng::Vec3(0, 0, 0));
    EXPECT_EQ(InputController::GetTouchPosition(-1), eng::Vec3(0, 0, 0));
}

TEST_F(InputControllerTest, ACancelledTouchIsARelease) {
    Frame({{Finger::Down, 0}});
    // The cancel needs a frame of its own after the one that placed the finger. It is made between
    // BeginFrame and EndFrame, as finger events are, so the reading that follows belongs to this
    // frame.
    eng::Input::BeginFrame();
    eng::Input::CancelAllTouches();
    eng::Input::EndFrame();
    auto info = InputController::GetTouch(false);
    EXPECT_EQ(info, InputController::Canceled);
    EXPECT_TRUE(InputController::IsReleased(info));
    EXPECT_TRUE(InputController::IsReleased(InputController::Ended));
    EXPECT_FALSE(InputController::IsReleased(InputController::Stationary));
}

class VibrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Path = ::testing::TempDir() + "/vibrate-events.jsonl";
        // A fatal assertion in SetUp makes the test body be skipped, so no case runs without an
        // open event log.
        ASSERT_TRUE(game::EventLog::Open(m_Path));
    }
    void TearDown() override {
        game::EventLog::Close();
        game::VibrationAndroid::ClearVibratorOverride();
    }
    // Returns what the event log has written so far. The log is closed first so that its output is
    // complete in the file, which means a caller must open it again before logging more.
    std::vector<std::string> Lines() {
        game::EventLog::Close();
        std::ifstream f(m_Path);
        std::vector<std::string> out;
        for (std::string l; std::getline(f, l);) out.push_back(l);
        return out;
    }
    std::string m_Path;
};

TEST_F(VibrationTest, GivenOnlyWithTheSettingOnAndAVibrator) {
    using game::AppCommon;
    game::RegisterDeviceComponents();   // installs the vibrator behind AppCommon
    struct Case {
        const char* fault;
        bool setting, vibrator, large;
        const char* expectedMs;   // nullptr: none given
    };
    const Case cases[] = {
        {"long vibration", true, true, true, "\"ms\":400"},
        {"short vibration", true, true, false, "\"ms\":40"},
        {"setting off: nothing, even with a vibrator", false, true, true, nullptr},
        {"setting off, short", false, true, false, nullptr},
        {"no vibrator: nothing given and nothing logged", true, false, true, nullptr},
    };
    // The setting is shared state beyond this test, so its value is kept here and put back after
    // the table.
    const bool before = AppCommon::IsEnableVibration();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Lines() closed the log at the end of the previous case, so it is opened again here.
        // Expecting exactly one line per case also relies on Open starting the file afresh: the
        // second case would otherwise find the first one's line as well.
        ASSERT_TRUE(game::EventLog::Open(m_Path));
        game::VibrationAndroid::SetVibratorOverride(c.vibrator);
        AppCommon::SetIsEnableVibration(c.setting);
        // The calls go through AppCommon, not straight to the device class, so the setting, the
        // installed vibrator and the log entry are exercised together.
        if (c.large) AppCommon::SetVibrationLarge();
        else AppCommon::SetVibrationSmall();
        auto lines = Lines();
        if (c.expectedMs) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("\"event\":\"vibrate\""), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(c.expectedMs), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
    AppCommon::SetIsEnableVibration(before);
    // The device layer itself refuses lengths that are no vibration.
    game::VibrationAndroid::SetVibratorOverride(true);
    // The last case left the override at no vibrator, so it had to be switched on again first.
    // With a vibrator present, the refusal of 0 can only come from the length; 5 is accepted.
    EXPECT_FALSE(game::VibrationAndroid::Vibrate(0));
    EXPECT_TRUE(game::VibrationAndroid::Vibrate(5));
}

} // namespace
