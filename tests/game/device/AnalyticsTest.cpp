/*
 * Sends analytics events through static calls and checks that each ends up as one JSON line in
 * Analytics.jsonl under the persistent data folder, with the same line in the log. The fixture
 * points that folder at one named after the running test and captures the log, and the tests then
 * read the file back with Lines. Sequence numbers come from a counter shared by the whole process,
 * so they are compared with its value before the calls. The last test sets a failing step and a
 * rename callback on the file writer before each event.
 */
#include "game/device/Analytics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"
#include "game/save/AtomicFileWriter.h"

namespace {

// A file that cannot be opened gives an empty list, so callers check the size before they index.
// getline drops the newline, which is why comparisons with raw file bytes add it back.
std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetQuiet(true);
        m_Dir = std::string(std::getenv("TMPDIR")) + "/analytics-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(m_Dir);
        eng::DataPath::SetPersistent(m_Dir);
    }
    std::string m_Dir;
    eng::LogCapture m_Log;
};

TEST_F(AnalyticsTest, EachEventIsOneJsonLineInTheFileAndTheLog) {
    // The count is read first because earlier tests in the process may have sent events: if it is
    // 4 here, the three lines must carry 5, 6 and 7.
    const long long before = game::Analytics::SentCount();
    game::Analytics::GameStart();
    game::Analytics::GameEnd(250);
    game::Analytics::GameStart(3);
    const std::vector<std::string> lines = Lines(m_Dir + "/Analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    struct Row {
        const char* event;
        bool hasLevel, hasScore;
        int value;
    };
    // The value is compared only under a set flag: 250 as a score, 3 as a level, and the first
    // row's 0 not at all.
    const Row rows[] = {{"game_start", false, false, 0}, {"game_end", false, true, 250}, {"game_start", true, false, 3}};
    for (std::size_t i = 0; i < 3; ++i) {
        eng::Json j;
        ASSERT_TRUE(eng::ParseJson(lines[i], j)) << lines[i];
        EXPECT_EQ(j["event"].AsString(), rows[i].event);
        EXPECT_EQ(j["seq"].AsInt(), before + long(i) + 1) << "events are numbered in order";
        // A time such as 2026-12-24T19:58:03Z has 20 characters: ten for the date, the T, eight
        // for the time and the Z.
        EXPECT_EQ(j["utc"].AsString().size(), 20u) << lines[i];
        EXPECT_EQ(j.Find("level") != nullptr, rows[i].hasLevel) << lines[i];
        EXPECT_EQ(j.Find("score") != nullptr, rows[i].hasScore) << lines[i];
        if (rows[i].hasScore) {
            EXPECT_EQ(j["score"].AsInt(), rows[i].value);
        }
        if (rows[i].hasLevel) {
            EXPECT_EQ(j["level"].AsInt(), rows[i].value);
        }
        EXPECT_TRUE(m_Log.Contains("Analytics: " + lines[i])) << "the log carries the same line";
    }
}

TEST_F(AnalyticsTest, AnUnreadableFileIsLeftAsItIsAndTheEventStillLogged) {
    std::filesystem::create_directories(m_Dir + "/Analytics.jsonl");   // a folder where the file should be
    game::Analytics::GameEnd(0);
    EXPECT_EQ(m_Log.Warnings(), 1) << m_Log.Text();
    EXPECT_TRUE(m_Log.Contains("could not read " + m_Dir + "/Analytics.jsonl"));
    EXPECT_TRUE(m_Log.Contains("\"event\":\"game_end\""));
    EXPECT_TRUE(std::filesystem::is_directory(m_Dir + "/Analytics.jsonl"));
}

// A write cut short by a kill or a refusing system never costs the lines
// already there: the file is replaced whole or not at all, and a cut last
// line (an older build's append, killed) is dropped rather than glued to the next.
TEST_F(AnalyticsTest, AWriteThatDoesNotCompleteLeavesTheEarlierLinesWhole) {
    using Step = game::AtomicFileWriter::Step;
    const std::string path = m_Dir + "/Analytics.jsonl";
    // The newline stands in an ordinary literal joined to the raw one, since inside the raw
    // literal it would stay a backslash and an n.
    const std::string earlier = R"({"event":"game_start","seq":1,"utc":"2026-12-24T19:58:03Z"})" "\n";
    struct Row {
        const char* name;
        std::string before;   // the file's bytes before the event
        Step failAt;
        std::size_t linesAfter;
        // The cut-line row expects a warning although its write completes: the dropped line is
        // reported too.
        int warnings;
    } rows[] = {
        {"written", earlier, Step::None, 2, 0},
        {"killed before the rename (the new file is all there, not yet in place)", earlier, Step::Rename, 1, 1},
        {"the write refused (a full disk)", earlier, Step::Write, 1, 1},
        {"not flushed to the device", earlier, Step::Flush, 1, 1},
        {"after a cut line", earlier + R"({"event":"game_e)", Step::None, 2, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        { std::ofstream(path, std::ios::binary) << r.before; }
        m_Log.Clear();
        game::AtomicFileWriter::FailNextWriteAt(r.failAt);
        std::string atRename;   // what a reader (or a kill) would find just before the rename
        game::AtomicFileWriter::RunBeforeNextRename([&] { atRename = Lines(path).empty() ? "" : Lines(path)[0]; });
        game::Analytics::GameEnd(7);
        // A write that stops before the rename may leave the callback unused, and it refers to
        // this pass's local string, so it is cleared before that string goes away.
        game::AtomicFileWriter::RunBeforeNextRename({});
        const std::vector<std::string> lines = Lines(path);
        ASSERT_EQ(lines.size(), r.linesAfter) << m_Log.Text();
        EXPECT_EQ(lines[0] + "\n", earlier);
        for (const std::string& l : lines) {
            eng::Json j;
            EXPECT_TRUE(eng::ParseJson(l, j)) << "every line is whole: " << l;
        }
        EXPECT_EQ(m_Log.Warnings(), r.warnings) << m_Log.Text();
        if (r.failAt == Step::None) {
            EXPECT_EQ(atRename + "\n", earlier) << "until the rename the old file is in place";
        }
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(m_Dir))
            if (e.path().filename().string().starts_with("Analytics.jsonl.tmp")) left.push_back(e.path().string());
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(left.empty()) << "a failed write leaves no temporary: " << left.front();
    }
}

} // namespace
