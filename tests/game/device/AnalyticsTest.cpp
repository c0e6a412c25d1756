/*
 * Sends analytics events and checks what reaches the two outputs, a JSON-lines file in the
 * persistent data folder and the log. The fixture gives each test a folder named after it and
 * points the data path there before any event is sent, while a log capture records the messages.
 * One test reads the file back, parses its lines and looks for the same text in the log. The other
 * blocks the file and checks that the event still reaches the log.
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

namespace {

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
    // The sent count is static and may already be above zero when this test starts, so sequence
    // numbers are checked relative to it: the three events must carry before + 1 to before + 3.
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
    // The value column serves for either field, score or level, as the two flags direct. The first
    // row has neither, so its 0 is not compared; GameStart without an argument must leave the
    // level out altogether.
    const Row rows[] = {{"game_start", false, false, 0}, {"game_end", false, true, 250}, {"game_start", true, false, 3}};
    for (std::size_t i = 0; i < 3; ++i) {
        eng::Json j;
        ASSERT_TRUE(eng::ParseJson(lines[i], j)) << lines[i];
        EXPECT_EQ(j["event"].AsString(), rows[i].event);
        EXPECT_EQ(j["seq"].AsInt(), before + long(i) + 1) << "events are numbered in order";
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

TEST_F(AnalyticsTest, AnUnwritableFileIsReportedAndTheEventStillLogged) {
    // A directory under the file's name makes opening it for writing fail, whatever permissions
    // the process has.
    std::filesystem::create_directories(m_Dir + "/Analytics.jsonl");   // a folder where the file should be
    game::Analytics::GameEnd(0);
    EXPECT_EQ(m_Log.Warnings(), 1) << m_Log.Text();
    EXPECT_TRUE(m_Log.Contains("could not open " + m_Dir + "/Analytics.jsonl"));
    EXPECT_TRUE(m_Log.Contains("\"event\":\"game_end\""));
}

} // namespace
