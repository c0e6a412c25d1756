// The bot's policy names, the greedy choice on small courses, the summary
// line, and a whole headless run of the program with the bot playing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/core/Json.h"
#include "game/debug/Autoplay.h"
#include "game/debug/AutoplayStages.h"

namespace {

using game::Autoplay;
using game::AutoplayPolicy;
using game::AutoplayStages;
using game::GameStageResult;
using Course = Autoplay::Course;

// Checks the bot from its smallest parts up to the whole program. Policy names, the greedy
// steering target, the summary line and the pin grades are tested by direct calls on hand-made
// values. The last test starts the fitrun program in a child process through RunProgram and reads
// its exit status, printed summary and JSON report. That test needs the program beside the test
// binary and is skipped without it.
TEST(Autoplay, PolicyNames) {
    struct Case { const char* name; std::optional<AutoplayPolicy> policy; };
    const Case cases[] = {
        {"greedy", AutoplayPolicy::Greedy}, {"random", AutoplayPolicy::Random}, {"idle", AutoplayPolicy::Idle},
        {"Greedy", std::nullopt},           {"", std::nullopt},                 {"greedy ", std::nullopt},
    };
    for (const Case& c : cases) {
        // The quotes in the failure text make an empty name or a trailing space visible.
        EXPECT_EQ(Autoplay::ParsePolicy(c.name), c.policy) << '"' << c.name << '"';
        // Names that are refused have no policy to turn back into text, so the round trip is
        // checked for the accepted ones only.
        if (c.policy) {
            EXPECT_STREQ(Autoplay::PolicyName(*c.policy), c.name);
        }
    }
}

// Each course is a snapshot, and the expected value is the x she should steer for. Lanes lie at x
// = -2 to 2. The tolerance of 0.026 is just over half the 0.05 grid step, so a target rounded to
// the nearest grid place still passes.
TEST(Autoplay, GreedyChoosesWhereToRun) {
    struct Case {
        const char* what;
        Course course;
        float expected;
    };
    // She stands at z = 10 in every course, so anything with a larger z is ahead of her. A mob's
    // third number is weighed against her fit.
    auto run = [](float x, int fit) {
        Course c;
        c.x = x;
        c.z = 10;
        c.fit = fit;
        return c;
    };
    // The mob's 30 beats her 20. Lanes -1 and 1 are equally near and both free, and the expected
    // choice is -1.
    Course strongerAhead = run(0, 20);
    strongerAhead.mobs = {{0, 20, 30}};
    Course foodInLaneOne = run(0, 20);
    foodInLaneOne.food = {{1, 15, 0}, {1, 17, 0}, {-2, 30, 0}};
    // The other four lanes each hold a mob of 40 against her 20, so lane 0, with its mob of 5, is
    // the only one she can survive.
    Course weakerBeforeFood = run(0, 20);
    weakerBeforeFood.mobs = {{0, 14, 5}, {1, 14, 40}, {-1, 14, 40}, {2, 14, 40}, {-2, 14, 40}};
    weakerBeforeFood.food = {{0, 18, 0}};
    // Lane 2 has three pieces of food against one in lane -1, so counting food alone would pick
    // the wrong lane. The mob of 25 stands before all three.
    Course foodBehindStronger = run(0, 20);
    foodBehindStronger.mobs = {{2, 14, 25}};
    foodBehindStronger.food = {{2, 14.6f, 0}, {2, 15.2f, 0}, {2, 15.8f, 0}, {-1, 14, 0}};
    // The row at z = 30 closes all five lanes, and its weakest mob, 24, still beats her 20. The
    // three pieces in lane -2 have to win over the single one in lane 1, which is a shorter step
    // away.
    Course saveUpForTheRow = run(0, 20);
    saveUpForTheRow.food = {{-2, 14, 0}, {-2, 16, 0}, {-2, 18, 0}, {1, 14, 0}};
    saveUpForTheRow.mobs = {{-2, 30, 24}, {-1, 30, 40}, {0, 30, 40}, {1, 30, 40}, {2, 30, 40}};
    Course mobBehindHer = run(0, 20);
    mobBehindHer.mobs = {{0, 8, 90}};
    Course wallInLane = run(0, 20);
    wallInLane.walls = {{0, 16, 10}};
    wallInLane.food = {{0, 30, 0}};
    // Rows of holes down the ramp, one in each lane, with a catch radius.
    auto holeRow = [](Course& c, float z, float reach) {
        for (float x : {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f}) c.holes.push_back({x, z, reach});
    };
    // Holes are 1 apart, so a reach above 0.5 makes neighbours overlap and leaves no gap. With 0.6
    // she cannot pass and is expected at the hole nearest x = 0.3, which is 0.
    Course rowTakesHer = run(0.3f, 30);
    rowTakesHer.rolling = true;
    holeRow(rowTakesHer, 20, 0.6f);
    // A reach of 0.2 leaves a gap from 0.2 to 0.8 in the first row, while 0.7 closes the second.
    // From 0.1 the near side of that gap is the shortest move, hence the target of 0.3.
    Course threadThenTaken = run(0.1f, 30);
    threadThenTaken.rolling = true;
    holeRow(threadThenTaken, 20, 0.2f);
    holeRow(threadThenTaken, 26, 0.7f);
    // The gaps run from 0.2 to 0.8 and from 0.3 to 0.7, so x = 0.5 clears both rows and she need
    // not move.
    Course threadEveryRow = run(0.5f, 45);
    threadEveryRow.rolling = true;
    holeRow(threadEveryRow, 20, 0.2f);
    holeRow(threadEveryRow, 26, 0.3f);
    Course foodOutOfSight = run(0, 20);
    // The 10 is her own z from run, which puts the food 2 and 3 beyond the sight distance. Change
    // both together.
    foodOutOfSight.food = {{1, 10 + Autoplay::SightDistance + 2, 0}, {1, 10 + Autoplay::SightDistance + 3, 0}};
    Course goalAhead = run(-2, 40);
    goalAhead.goalZ = 25;
    Course foodBeforeGoal = run(-2, 40);
    foodBeforeGoal.goalZ = 25;
    foodBeforeGoal.food = {{-2, 15, 0}};
    // The mob of 99 stands exactly at goalX and would beat her 40, which shows that mobs no longer
    // steer her once inGoal is set.
    Course goal = run(1.5f, 40);
    goal.inGoal = true;
    goal.goalX = -0.25f;
    goal.mobs = {{-0.25f, 12, 99}};

    const Case cases[] = {
        {"a stronger mob in her lane: she leaves it (to the nearest free lane)", strongerAhead, -1},
        {"food in lane 1, nearer than the rest", foodInLaneOne, 1},
        {"a weaker mob before food is taken on", weakerBeforeFood, 0},
        {"food right behind a stronger mob cannot be had: the lane with food she can reach", foodBehindStronger, -1},
        {"a row of mobs ahead: she eats enough to beat the weakest, not the nearest food", saveUpForTheRow, -2},
        {"a mob behind her does not count", mobBehindHer, 0},
        {"a wall standing in her lane: she steps aside", wallInLane, -1},
        {"food farther ahead than a player sees is not planned for", foodOutOfSight, 0},
        {"rolling: a row without a gap takes her, through its hole nearest her", rowTakesHer, 0},
        {"rolling: the row she can thread she passes at its nearest gap, for the row behind it", threadThenTaken, 0.3f},
        {"rolling: every row threaded (between the holes), to roll off the end", threadEveryRow, 0.5f},
        {"the goal ahead and nothing before it: out of the edge lane, towards the pins", goalAhead, 0},
        {"food before the goal still comes first", foodBeforeGoal, -2},
        {"in the goal lane: to the pins, whatever stands there", goal, -0.25f},
    };
    // (On the ramp she steers to a grid of places 0.05 apart.)
    for (const Case& c : cases) EXPECT_NEAR(Autoplay::GreedyTargetX(c.course), c.expected, 0.026f) << c.what;
}

TEST(Autoplay, SummaryLine) {
    // A grade is filled in only when there are pins, so failed and unfinished stages add nothing
    // to the grade counts.
    auto stage = [](int no, const char* outcome, std::optional<double> s, std::optional<int> pins) {
        GameStageResult r;
        r.stage = no;
        r.outcome = outcome;
        r.seconds = s;
        r.pins = pins;
        if (pins) r.grade = AutoplayStages::PinGrade(*pins);
        return r;
    };
    struct Case {
        const char* what;
        std::vector<GameStageResult> stages;
        const char* line;
    };
    // In the second case the clear rate is 3 / (3 + 1) = 75 %. Times 10, 30, 40 and 50 have the
    // median (30 + 40) / 2 = 35, so the failed stage's time counts too. The pins 5, 50 and 100
    // give 50. Stage 2 appears twice and counts as two plays.
    const Case cases[] = {
        {"nothing played", {},
         "autoplay: 0 stages, 0 cleared, 0 failed, clear rate 0.0 %, median stage time 0.00 s, median pins 0.0, grades none"},
        {"grades in ladder order, the unfinished stage out of the clear rate",
         {stage(1, "clear", 40, 100), stage(2, "fail", 10, std::nullopt), stage(2, "clear", 30, 5),
          stage(3, "clear", 50, 50), stage(4, "unfinished", std::nullopt, std::nullopt)},
         "autoplay: 5 stages, 3 cleared, 1 failed, clear rate 75.0 %, median stage time 35.00 s, median pins 50.0, "
         "grades GOOD=1 MARVELOUS=1 PERFECT=1"},
    };
    for (const Case& c : cases) EXPECT_EQ(AutoplayStages::Summary(c.stages), c.line) << c.what;
}

TEST(Autoplay, PinGradesFollowTheLadder) {
    // Grades change at 11, 21, 41, 61, 81 and 100. The values 10 and 99 check that the step below
    // reaches right up to the next one.
    const std::pair<int, const char*> cases[] = {{0, "GOOD"},       {10, "GOOD"},     {11, "NICE"},
                                                 {21, "GREAT"},     {41, "MARVELOUS"}, {61, "EXCELLENT"},
                                                 {81, "AWESOME"},   {99, "AWESOME"},  {100, "PERFECT"}};
    for (const auto& [pins, grade] : cases) EXPECT_EQ(AutoplayStages::PinGrade(pins), grade) << pins;
}

// The program beside this test binary, or empty.
std::filesystem::path Program() {
    char buf[4096];
    // readlink adds no terminating zero, so one byte of the buffer is kept free for the one
    // written below.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    std::filesystem::path p = std::filesystem::path(buf).parent_path() / "fitrun";
    return std::filesystem::exists(p) ? p : std::filesystem::path{};
}

// Runs the program through the shell, which splits args at spaces, and returns its standard
// output; error output is dropped. If popen fails, status keeps the caller's value and the text is
// empty.
std::string RunProgram(const std::string& args, int& status) {
    std::string out;
    FILE* f = popen((Program().string() + " " + args + " 2>/dev/null").c_str(), "r");
    if (!f) return out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, f)) out.append(buf, n);
    // pclose gives a wait status, not the bare exit code. Zero still means a normal exit with code
    // 0; other codes need WEXITSTATUS.
    status = pclose(f);
    return out;
}

TEST(Autoplay, AHeadlessRunPlaysStagesAndReportsThem) {
    if (Program().empty()) GTEST_SKIP() << "fitrun is not built beside the tests";
    // The process id keeps test runs going on at the same time out of each other's files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("autoplay-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string report = (dir / "report.json").string();
    // Starts as a failure, so a program that could not be launched does not pass for a clean exit.
    int status = -1;
    const std::string out = RunProgram("--headless --no-render --autoplay idle --stages 2 --seed 3 --frames 20000 --data-dir " +
                                           (dir / "data").string() + " --report " + report,
                                       status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("autoplay: 2 stages, 0 cleared, 2 failed, clear rate 0.0 %"), std::string::npos)
        << "the idle runner loses both stages, and the run stops after the second: " << out;
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    eng::Json j;
    // The checks below read into the parsed report, so the test stops here if it is not valid
    // JSON.
    ASSERT_TRUE(eng::ParseJson(text.str(), j)) << text.str();
    const eng::Json& game = j["game"];
    ASSERT_TRUE(game.IsObject()) << text.str();
    EXPECT_EQ(game["failed"].AsInt(), 2);
    EXPECT_EQ(game["cleared"].AsInt(), 0);
    ASSERT_EQ(game["stages"].Size(), 2u);
    for (const eng::Json& s : game["stages"].Items()) {
        EXPECT_EQ(s["stage"].AsInt(), 1) << "a failure does not count the stage on";
        EXPECT_EQ(s["outcome"].AsString(), "fail");
        EXPECT_GT(s["seconds"].AsDouble(), 1.0);
        // A failed stage reports null for pins, grade and fit at the goal, not zero, which would
        // read as a real result.
        EXPECT_TRUE(s["pins"].IsNull());
        EXPECT_TRUE(s["grade"].IsNull());
        EXPECT_TRUE(s["fit_at_goal"].IsNull());
    }

    // The greedy runner reads the course and steers through it: seeded
    // stages that the idle runner loses, it clears (seed 1: three stages it
    // clears all three; seed 2 has one it fails).
    const std::string greedy = RunProgram("--headless --no-render --autoplay greedy --stages 3 --seed 1 --frames 20000 --data-dir " +
                                              (dir / "data-greedy").string(),
                                          status);
    // This run has a data directory of its own, so nothing the idle run stored there can affect
    // it.
    EXPECT_EQ(status, 0) << greedy;
    EXPECT_NE(greedy.find("autoplay: 3 stages, 3 cleared, 0 failed, clear rate 100.0 %"), std::string::npos) << greedy;

    // Refused before the game starts.
    for (const char* bad : {"--autoplay clever", "--stages 0", "--autoplay idle --input x.txt"}) {
        // An unknown policy, a stage count of zero, and the bot combined with an input file must
        // each end with exit code 2.
        RunProgram(std::string("--headless --no-render ") + bad, status);
        EXPECT_EQ(WEXITSTATUS(status), 2) << bad;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
