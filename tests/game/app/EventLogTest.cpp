// The event log: one JSON line per event with frame and time, silent until opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/app/EventLog.h"
#include "tests/support/Probe.h"

using namespace game;

namespace {

// Drives the event log through its static calls and checks it by reading the file back as JSON,
// one object per line. The log is shared state rather than an object, so the test that opens it
// also closes it and then shows that a later write adds nothing. Frame and time are not passed to
// the write; they follow from the frames the world has run.
std::string TempPath(const char* name) { return std::string(std::getenv("TMPDIR")) + "/" + name; }

// A line that does not parse fails the test but is still added, so the size is the number of lines
// in the file and the indexes stay in step with the writes.
std::vector<eng::Json> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<eng::Json> out;
    std::string line;
    while (std::getline(in, line)) {
        eng::Json j;
        EXPECT_TRUE(eng::ParseJson(line, j)) << line;
        out.push_back(j);
    }
    return out;
}

TEST(EventLog, LinesCarryFrameTimeAndTypedFields) {
    const std::string path = TempPath("events.jsonl");
    eng::World world;
    ASSERT_TRUE(EventLog::Open(path));
    EventLog::Write("scene", {{"name", "Boot"}});   // before the first frame: frame 0, time 0
    test::Frames(world, 3, 0.25);
    EventLog::Write("eat", {{"fit", 42}});
    EventLog::Write("save", {{"ok", true}});
    // Quotes and a line break must be escaped in the file: a raw line break would split this event
    // over two lines and spoil the count of 4.
    EventLog::Write("scene", {{"name", std::string("Menu \"Title\"\n")}});
    EventLog::Close();
    EventLog::Write("eat", {{"fit", 1}});   // closed: nothing
    const auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["frame"].AsInt(), 0);
    EXPECT_EQ(lines[0]["time"].AsDouble(), 0.0);
    // Three frames run: the third (0-based frame 2) ends at 0.75 s of game time.
    EXPECT_EQ(lines[1]["frame"].AsInt(), 2);
    EXPECT_DOUBLE_EQ(lines[1]["time"].AsDouble(), 0.75);
    EXPECT_EQ(lines[1]["event"].AsString(), "eat");
    EXPECT_TRUE(lines[1]["fit"].IsInteger());
    EXPECT_EQ(lines[1]["fit"].AsInt(), 42);
    EXPECT_TRUE(lines[2]["ok"].IsBool());
    EXPECT_EQ(lines[3]["name"].AsString(), "Menu \"Title\"\n");
}

TEST(EventLog, ReservedFieldNamesAreDroppedWithAWarning) {
    eng::LogCapture cap;
    eng::Json j;
    // The caller's "frame" of 99 must lose to the 7 passed as the frame number, while "fit" passes
    // through.
    ASSERT_TRUE(eng::ParseJson(EventLog::FormatLine(7, 1.25, "eat", {{"frame", 99}, {"fit", 3}}), j));
    EXPECT_EQ(j["frame"].AsInt(), 7);
    EXPECT_EQ(j["fit"].AsInt(), 3);
    EXPECT_TRUE(cap.Contains("reserved"));
}

TEST(EventLog, UnwritablePathIsRefusedAndStaysClosed) {
    eng::LogCapture cap;
    EXPECT_FALSE(EventLog::Open(TempPath("no/such/folder/events.jsonl")));
    EXPECT_FALSE(EventLog::IsOpen());
    EventLog::Write("eat", {{"fit", 1}});
    EXPECT_EQ(cap.Errors(), 1);
}

} // namespace
