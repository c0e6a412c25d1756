// Touch scripts (--input, --record): the format, its faults, and a replay
// that gives the same frozen touch state as the recorded run.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TouchScript.h"

using namespace eng;

namespace {

// Checks touch scripts from text to touches and back: the parser is tested on literal texts, then
// whole headless sessions are recorded, parsed and replayed. RunFrames carries the session tests:
// it feeds a script or SDL events to a new platform, notes the touch state after each frame and
// returns the recording. Two such sessions are equal when their states and recorded texts match.
// Input is static, so every run begins by resetting it.
TEST(TouchScript, ReadsTheFormat) {
    const TouchScriptResult r = ParseTouchScript("# a session\n"
                                                 "\n"
                                                 "0 down 0.5 0.25   # first touch\n"
                                                 "3 move 0.6 0.25\n"
                                                 "3 move 1 0\n"
                                                 "9 up 1 0\n"
                                                 "12 down 0 1");   // no newline at the end
    ASSERT_EQ(r.error, "");
    // Positions are fractions of the screen from 0 to 1, both ends allowed. Comments and blank
    // lines leave no entry, and the two moves of frame 3 stay separate and in their written order.
    const std::vector<ScriptedTouch> want = {{0, ScriptPhase::Down, 0.5, 0.25}, {3, ScriptPhase::Move, 0.6, 0.25},
                                             {3, ScriptPhase::Move, 1, 0},      {9, ScriptPhase::Up, 1, 0},
                                             {12, ScriptPhase::Down, 0, 1}};
    EXPECT_EQ(r.touches, want);
    EXPECT_TRUE(r.warnings.empty());
}

TEST(TouchScript, RefusesBadLinesNamingThem) {
    struct Row {
        const char* text;
        const char* error;   // the start of the message
    };
    const Row rows[] = {
        {"0 down 0.5 0.5\n2 down 0.5 0.5\n", "line 2: a down while the finger is already down"},
        {"0 tap 0.5 0.5\n", "line 1: the phase \"tap\""},
        {"# c\n5 down 0.5 0.5\n4 up 0.5 0.5\n", "line 3: frame 4 comes after frame 5"},
        {"0 down 1.5 0.5\n", "line 1: the position"},
        {"0 down -0.1 0.5\n", "line 1: the position"},
        {"0 down 0.5 nan\n", "line 1: the position"},
        {"0 down 0.5\n", "line 1: wants FRAME PHASE X Y"},
        {"0 down 0.5 0.5 7\n", "line 1: wants FRAME PHASE X Y"},
        {"-1 down 0.5 0.5\n", "line 1: the frame"},
        {"x down 0.5 0.5\n", "line 1: the frame"},
    };
    for (const Row& row : rows) {
        const TouchScriptResult r = ParseTouchScript(row.text);
        // Finding the text at position 0 is a prefix test, so the message must begin with the line
        // number but may go on with more detail.
        EXPECT_EQ(r.error.rfind(row.error, 0), 0u) << row.text << " -> " << r.error;
        EXPECT_TRUE(r.touches.empty()) << row.text;
    }
}

TEST(TouchScript, MovesAndUpsWithNoFingerDownAreSkippedWithAWarning) {
    const TouchScriptResult r = ParseTouchScript("1 up 0.5 0.5\n2 move 0.5 0.5\n3 down 0.5 0.5\n");
    EXPECT_EQ(r.error, "");
    // The down at frame 3 survives, since a stray up or move is dropped by itself and does not
    // make the script invalid.
    ASSERT_EQ(r.touches.size(), 1u);
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_EQ(r.warnings[0].rfind("line 1:", 0), 0u);
}

// The frozen touch state of each frame, as text.
std::string FrameState() {
    std::ostringstream s;
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        // The phase is written as its number, followed by position and movement in pixels. A frame
        // without touches gives an empty string, so a touch that lasts too long or too short also
        // changes the comparison.
        s << int(t.phase) << "@" << t.position.x << "," << t.position.y << " d" << t.deltaPosition.x << ","
          << t.deltaPosition.y << ";";
    }
    return s.str();
}

// What one run leaves behind for comparison: a touch state for each frame, indexed by frame
// number, and the full text of its recording.
struct Session {
    std::vector<std::string> states;
    std::string recorded;
};

// Runs frames headless with a platform of 400x800 pixels; `feed` pushes real
// SDL events before given frames; the script, if any, is fed by the platform.
Session RunFrames(int frames, const std::vector<ScriptedTouch>& script,
              const std::vector<std::pair<int, SDL_Event>>& events, const std::string& recordPath) {
    // Touches left by an earlier run would otherwise appear in the first frames of this one and
    // spoil the comparison.
    Input::Reset();
    World world;
    PlatformOptions o;
    o.headless = o.noRender = true;
    o.width = 400;
    o.height = 800;
    Platform& p = world.AddSystem(Platform::Create(o));
    p.SetTouchScript(script);
    EXPECT_TRUE(p.StartRecording(recordPath));
    Session run;
    for (int f = 0; f < frames; ++f) {
        // Events are queued before the frame they are listed under, so that frame is the one that
        // handles them; several with the same number keep their order.
        for (const auto& [at, e] : events)
            if (at == f) {
                // The list is const and SDL_PushEvent wants a pointer it may write through, so it
                // gets a copy.
                SDL_Event copy = e;
                SDL_PushEvent(&copy);
            }
        world.Frame(1.0 / 60);
        run.states.push_back(FrameState());
    }
    // The recording has to be closed before it is read back, or the text could lack its last
    // lines.
    p.StopRecording();
    ReadWholeFile(recordPath, run.recorded);
    return run;
}

SDL_Event Finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    // One fixed id makes all events built here belong to the same finger. SDL gives finger
    // positions as fractions of the window, not pixels.
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(TouchScript, AReplayOfARecordedSessionGivesTheSameTouchesFrameByFrame) {
    const std::string dir = std::getenv("TMPDIR");
    // A real finger: down and up within one frame, then a drag over frames.
    const std::vector<std::pair<int, SDL_Event>> fingers = {
        {2, Finger(SDL_FINGERDOWN, 0.25f, 0.5f)}, {2, Finger(SDL_FINGERUP, 0.25f, 0.5f)},
        {6, Finger(SDL_FINGERDOWN, 0.1f, 0.9f)},  {7, Finger(SDL_FINGERMOTION, 0.3f, 0.8f)},
        {7, Finger(SDL_FINGERMOTION, 0.35f, 0.7f)}, {9, Finger(SDL_FINGERMOTION, 0.6f, 0.1f)},
        {12, Finger(SDL_FINGERUP, 0.6f, 0.1f)},
    };
    const Session real = RunFrames(16, {}, fingers, dir + "/real.txt");
    const TouchScriptResult script = ParseTouchScript(real.recorded);
    ASSERT_EQ(script.error, "") << real.recorded;
    // The replay gets no SDL events, so whatever touches it shows come from the recorded script.
    const Session replay = RunFrames(16, script.touches, {}, dir + "/replay.txt");
    ASSERT_EQ(replay.states.size(), real.states.size());
    for (std::size_t f = 0; f < real.states.size(); ++f) EXPECT_EQ(replay.states[f], real.states[f]) << "frame " << f;
    EXPECT_EQ(replay.recorded, real.recorded) << "recording a replay gives the same file";
    // On the 400x800 platform 0.25 and 0.5 become pixel 100,400. The touch shows as begun in frame
    // 2 although its up came in the same frame, so a quick tap is not lost.
    EXPECT_NE(real.states[2].find("0@100,400"), std::string::npos) << real.states[2];   // Began, from the top left
}

// The format has one finger: a recording follows the first finger down and
// leaves a second one out, even once the first is up.
TEST(TouchScript, ARecordingFollowsTheFirstFingerOnly) {
    const std::string dir = std::getenv("TMPDIR");
    auto finger = [](Uint32 type, SDL_FingerID id, float x) {
        // Reuses the one-finger helper at a fixed height of 0.5, then replaces its id so that two
        // fingers can overlap.
        SDL_Event e = Finger(type, x, 0.5f);
        e.tfinger.fingerId = id;
        return e;
    };
    const std::vector<std::pair<int, SDL_Event>> fingers = {
        {1, finger(SDL_FINGERDOWN, 1, 0.25f)}, {2, finger(SDL_FINGERDOWN, 2, 0.75f)},
        {3, finger(SDL_FINGERMOTION, 2, 0.5f)}, {4, finger(SDL_FINGERUP, 1, 0.25f)},
        {5, finger(SDL_FINGERMOTION, 2, 0.6f)}, {6, finger(SDL_FINGERUP, 2, 0.6f)},
    };
    const Session s = RunFrames(8, {}, fingers, dir + "/two.txt");
    const TouchScriptResult r = ParseTouchScript(s.recorded);
    ASSERT_EQ(r.error, "") << s.recorded;
    // Finger 2 is down from frame 2 to frame 6 and outlasts finger 1 by two frames, yet none of
    // its events are recorded. Had it taken over at frame 4, a move at frame 5 would follow.
    const std::vector<ScriptedTouch> want = {{1, ScriptPhase::Down, 0.25, 0.5}, {4, ScriptPhase::Up, 0.25, 0.5}};
    EXPECT_EQ(r.touches, want) << s.recorded;
}

} // namespace
