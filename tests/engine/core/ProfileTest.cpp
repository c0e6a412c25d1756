// Profile scopes, the frame's phase timings and the headless runner.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Json.h"
#include "engine/core/Profile.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

// Counts its hooks, and opens a scope of its own in the fixed step.
class CountingSystem final : public EngineSystem {
public:
    // The name becomes part of the trace events for this system's hooks, as in "PumpInput
    // Counting".
    const char* Name() const override { return "Counting"; }
    void PumpInput() override { ++inputs; }
    void FixedStep() override {
        // Shows that a scope opened by a system is recorded along with the events the engine
        // itself writes around the hook.
        ENG_PROFILE_SCOPE("Counting.Inside");
        ++fixedSteps;
    }
    void Render() override { ++renders; }
    int inputs = 0, fixedSteps = 0, renders = 0;
};

struct TraceEvent {
    std::string name;
    double ts = 0, dur = 0;
};

std::vector<TraceEvent> ParseTrace() {
    Json doc;
    JsonError err;
    // Fatal assertions need a function that returns void, so this one only records the failure and
    // goes on.
    EXPECT_TRUE(ParseJson(Profiler::TraceJson(), doc, &err)) << err.ToString();
    std::vector<TraceEvent> out;
    const Json& events = doc["traceEvents"];
    for (std::size_t i = 0; i < events.Size(); ++i) {
        EXPECT_EQ(events[i]["ph"].AsString(""), "X");
        // The fallback of -1 makes a missing time or duration stand out from a real zero.
        out.push_back({events[i]["name"].AsString(""), events[i]["ts"].AsDouble(-1), events[i]["dur"].AsDouble(-1)});
    }
    return out;
}

int Count(const std::vector<TraceEvent>& events, const std::string& name) {
    int n = 0;
    for (const TraceEvent& e : events) n += e.name == name;
    return n;
}

} // namespace

TEST(ProfileTest, ScopesBecomeNestedTraceEventsOnlyWhileRecording) {
    { ENG_PROFILE_SCOPE("Before"); }
    Profiler::Start();
    {
        ENG_PROFILE_SCOPE("Outer");
        // The second argument is added to the name after a space. Its quotes must be escaped in
        // the trace, or the text would not parse.
        ENG_PROFILE_SCOPE("Inner", "with \"quotes\"");
    }
    Profiler::Stop();
    { ENG_PROFILE_SCOPE("After"); }
    const std::vector<TraceEvent> events = ParseTrace();
    ASSERT_EQ(events.size(), 2u);
    // Events are written as scopes close: the inner one first, inside the outer.
    EXPECT_EQ(events[0].name, "Inner with \"quotes\"");
    EXPECT_EQ(events[1].name, "Outer");
    EXPECT_GE(events[0].ts, events[1].ts);
    // Start plus duration is the end of an event. The small slack absorbs rounding in the written
    // numbers.
    EXPECT_LE(events[0].ts + events[0].dur, events[1].ts + events[1].dur + 1e-3);
    // Starting again forgets the earlier run.
    Profiler::Start();
    Profiler::Stop();
    EXPECT_EQ(Profiler::EventCount(), 0u);
}

TEST(ProfileTest, FramePhasesAndSystemHooksAreTimedAndTraced) {
    HeadlessRunner run(25);   // two fixed steps a frame
    CountingSystem& sys = run.Add<CountingSystem>();
    Profiler::Start();
    double phaseSum = 0, frameMs = 0;
    run.Run(3, [&](const FrameStats& s) {
        for (double ms : s.phaseMs) {
            EXPECT_GE(ms, 0);
            phaseSum += ms;
        }
        frameMs += s.frameMs;
    });
    Profiler::Stop();
    // The phases are separate parts of a frame, so together they cannot take longer than the
    // frames themselves.
    EXPECT_LE(phaseSum, frameMs + 1e-6);
    const std::vector<TraceEvent> events = ParseTrace();
    for (int p = 0; p < FramePhaseCount; ++p) {
        SCOPED_TRACE(FramePhaseName(FramePhase(p)));
        // A phase gives one event per frame, even the one that holds two fixed steps. The hooks
        // inside it are counted per step: 3 frames of 2 steps make 6.
        EXPECT_EQ(Count(events, FramePhaseName(FramePhase(p))), 3);
    }
    EXPECT_EQ(Count(events, "Frame"), 3);
    EXPECT_EQ(Count(events, "PumpInput Counting"), 3);
    EXPECT_EQ(Count(events, "FixedStep Counting"), 6);
    EXPECT_EQ(Count(events, "Counting.Inside"), 6);
    EXPECT_EQ(Count(events, "Render Counting"), 3);
    EXPECT_EQ(sys.fixedSteps, 6);
}

namespace {

struct RunnerCase {
    const char* name;
    double fps;
    int frames;
    int fixedSteps;   // 0.02 s each
};

} // namespace

// The runner advances game time by 1/fps a frame, so the fixed steps follow the rate.
TEST(HeadlessRunnerTest, FramesAdvanceGameTimeAtTheRate) {
    // Steps are frames / fps / 0.02: 30 frames at 60 fps are 0.5 s and 25 steps, and 9 frames at
    // 30 fps are 0.3 s and 15 steps.
    const RunnerCase cases[] = {
        {"60 fps", 60, 30, 25},
        {"50 fps: one fixed step a frame", 50, 10, 10},
        {"30 fps", 30, 9, 15},
        {"a bad rate falls back to 60", -5, 6, 5},
    };
    for (const RunnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessRunner run(c.fps);
        CountingSystem& sys = run.Add<CountingSystem>();
        run.Run(c.frames);
        EXPECT_EQ(run.FramesRun(), c.frames);
        EXPECT_EQ(Time::FrameCount(), c.frames);
        // Uses the runner's own rate, not the one in the table, because the bad rate of -5 has
        // been replaced by 60.
        EXPECT_NEAR(Time::Now(), c.frames / run.Fps(), 1e-9);
        EXPECT_EQ(sys.inputs, c.frames);
        EXPECT_EQ(sys.fixedSteps, c.fixedSteps);
    }
}

TEST(HeadlessRunnerTest, RunUntilStopsAtTheConditionOrTheLimit) {
    HeadlessRunner run(60);
    EXPECT_EQ(run.RunUntil([] { return Time::FrameCount() >= 4; }, 100), 4);
    // The result counts the frames of this call alone, while FramesRun adds up both calls: 4 + 7 =
    // 11.
    EXPECT_EQ(run.RunUntil([] { return false; }, 7), 7);
    EXPECT_EQ(run.FramesRun(), 11);
}
