// The stage map (fitrun --stage-map): the picture of a fixed seed shows what
// the real builder placed (as its layout event reports it) in each thing's
// colour at its place; bad stage-map options are refused with status 2,
// naming the option; an unwritable file is an error; the map of stage N is the
// stage N that a played run meets.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Json.h"
#include "engine/render/PngFile.h"
#include "game/debug/StageMap.h"

namespace {

using game::StageMap;
using Kind = StageMap::Kind;

std::filesystem::path Program() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    std::filesystem::path p = std::filesystem::path(buf).parent_path() / "fitrun";
    return std::filesystem::exists(p) ? p : std::filesystem::path{};
}

struct Ran {
    int status = -1;
    std::string out;   // stdout and stderr
};

Ran RunFitrun(const std::string& args) {
    Ran r;
    FILE* f = popen((Program().string() + " " + args + " 2>&1").c_str(), "r");
    if (!f) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, f)) r.out.append(buf, n);
    const int raw = pclose(f);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

class StageMapRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (Program().empty()) GTEST_SKIP() << "fitrun is not built beside the tests";
        m_Dir = std::filesystem::temp_directory_path() / ("stagemap-test-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        m_Data = " --data-dir " + (m_Dir / "data").string();
    }
    void TearDown() override {
        if (!m_Dir.empty()) std::filesystem::remove_all(m_Dir);
    }
    std::filesystem::path m_Dir;
    std::string m_Data;
};

TEST_F(StageMapRun, APlacedThingShowsInItsColourWhereTheBuilderPutIt) {
    const std::string file = (m_Dir / "map.png").string(), events = (m_Dir / "events.jsonl").string();
    const Ran r = RunFitrun("--stage-map " + file + " --seed 5 --stage 1 --events " + events + m_Data);
    ASSERT_EQ(r.status, 0) << r.out;

    // The picture, top row first, with its columns as the run reports them.
    StageMap::Picture pic;
    std::vector<std::uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(eng::PngFile::Read(file, rgba, pic.width, pic.height, error)) << error;
    EXPECT_EQ(pic.width, 600);
    EXPECT_GT(pic.height, pic.width) << "portrait";
    const std::size_t row = std::size_t(pic.width) * 4;
    pic.rgba.resize(rgba.size());
    for (int y = 0; y < pic.height; ++y)
        std::copy_n(&rgba[std::size_t(pic.height - 1 - y) * row], row, &pic.rgba[std::size_t(y) * row]);
    float lo[2], hi[2], pxPerX = 0, pxPerZ = 0;
    const std::size_t at = r.out.find("stage map columns:");
    ASSERT_NE(at, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "stage map columns: floor 0 z %f to %f, floor 1 z %f to %f, %f px per x, %f px per z",
                          &lo[0], &hi[0], &lo[1], &hi[1], &pxPerX, &pxPerZ),
              6)
        << r.out;
    pic.SetColumns(lo, hi, pxPerZ);
    ASSERT_NEAR(pic.pxPerX, pxPerX, 1e-3);

    // Where the builder put things, from its layout event.
    std::ifstream in(events);
    std::string line;
    eng::Json layout;
    while (std::getline(in, line))
        if (line.find("\"layout\"") != std::string::npos) {
            ASSERT_TRUE(eng::ParseJson(line, layout)) << line;
        }
    ASSERT_TRUE(layout.IsObject()) << "no layout event";
    // Floor 0's course ends at its slope (z 130); floor 1's things stand from z 150 on.
    auto floorOf = [](float z) { return z > 140 ? 1 : 0; };
    struct Case {
        const char* list;   // the layout event's list
        std::size_t index;
        float dxPx;         // pixels right of the centre (a mob's fit point sits on its middle)
        Kind expected;
    };
    const Case cases[] = {
        {"food", 0, 0, Kind::Food},
        {"food", layout["food"].Size() - 1, 0, Kind::Food},
        {"walls", 0, 0, Kind::Wall},
        {"mobs", 0, 0.4f * pic.pxPerX - 2, Kind::Mob},
        {"mobs", layout["mobs"].Size() - 1, 0.4f * pic.pxPerX - 2, Kind::Mob},
        {"checks", 0, 0.3f * pic.pxPerX, Kind::MobCheck},
    };
    for (const Case& c : cases) {
        const eng::Json& item = layout[c.list][c.index];
        ASSERT_TRUE(item.IsArray()) << c.list << " " << c.index;
        const float x = float(item[0].AsDouble()), z = float(item[1].AsDouble());
        const auto [px, py] = pic.PixelOf(floorOf(z), x, z);
        EXPECT_EQ(pic.At(px + int(c.dxPx), py), StageMap::Colour(c.expected))
            << c.list << " " << c.index << " at world x " << x << ", z " << z << " (pixel " << px << ", " << py << ")";
    }
    // Bare floor between her start and the first pattern.
    const auto [bx, by] = pic.PixelOf(0, 0.0f, 5.0f);
    EXPECT_EQ(pic.At(bx, by), StageMap::Colour(Kind::Ground));
    // The summary counts what the event lists.
    EXPECT_NE(r.out.find(std::to_string(layout["food"].Size()) + " food"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::to_string(layout["mobs"].Size()) + " mobs"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("100 pins"), std::string::npos) << r.out;
}

// The layout lines of an event log in the order the stages were built (the
// first the run's stage 1), each with the number the stage showed, from its
// "event" member on (the frame and time differ between runs).
struct BuiltStage {
    int ordinal;
    int shown;
    std::string layout;
};
std::vector<BuiltStage> LayoutsByStage(const std::string& events) {
    std::vector<BuiltStage> out;
    std::ifstream in(events);
    std::string line, layout;
    while (std::getline(in, line)) {
        if (line.find("\"event\":\"layout\"") != std::string::npos) layout = line.substr(line.find("\"event\""));
        else if (line.find("\"event\":\"stage_built\"") != std::string::npos) {
            eng::Json e;
            if (eng::ParseJson(line, e)) out.push_back({int(out.size()) + 1, int(e["stage"].AsDouble()), layout});
        }
    }
    return out;
}

TEST_F(StageMapRun, TheMapOfAStageIsTheStageAPlayedRunMeets) {
    // A stage is a function of the seed and its place in the run: the run's
    // N-th stage is the map's, whatever was played before it, at any frame
    // rate, with any policy. The random bot fails stage 1, and the stage after
    // the failure (still numbered 1) is a fresh course: the map's second.
    const std::string seed = "1";
    std::map<int, std::string> mapped;
    for (int stage : {1, 2, 7}) {
        const std::string events = (m_Dir / ("map" + std::to_string(stage) + ".jsonl")).string();
        const Ran r = RunFitrun("--stage-map " + (m_Dir / "map.png").string() + " --seed " + seed + " --stage " +
                                std::to_string(stage) + " --events " + events + m_Data);
        ASSERT_EQ(r.status, 0) << r.out;
        const auto layouts = LayoutsByStage(events);
        ASSERT_EQ(layouts.size(), 1u) << "one stage built, one layout line";
        ASSERT_EQ(layouts[0].shown, stage);
        mapped[stage] = layouts[0].layout;
    }
    EXPECT_NE(mapped[1], mapped[2]);
    struct Play {
        const char* policy;
        const char* fps;
        int stages;
    };
    for (const Play& p : {Play{"greedy", "60", 7}, Play{"random", "30", 2}}) {
        const std::string events = (m_Dir / (std::string(p.policy) + ".jsonl")).string();
        const Ran r = RunFitrun("--headless --no-render --seed " + seed + " --autoplay " + p.policy + " --fps " + p.fps +
                                " --stages " + std::to_string(p.stages) + " --events " + events + m_Data);
        ASSERT_EQ(r.status, 0) << r.out;
        int compared = 0;
        bool afterAFailure = false;
        for (const BuiltStage& built : LayoutsByStage(events)) {
            afterAFailure = afterAFailure || built.shown < built.ordinal;
            if (!mapped.count(built.ordinal)) continue;
            EXPECT_EQ(built.layout, mapped[built.ordinal])
                << p.policy << " at " << p.fps << " fps, the run's stage " << built.ordinal << " (shown as " << built.shown << ")";
            ++compared;
        }
        EXPECT_GE(compared, std::string(p.policy) == "greedy" ? 3 : 2) << p.policy << " did not build the stages compared";
        if (std::string(p.policy) == "random") {
            EXPECT_TRUE(afterAFailure) << "the random bot never failed a stage";
        }
    }
}

TEST_F(StageMapRun, BadOptionsAreRefusedWithStatusTwoNamingTheOption) {
    const std::string file = (m_Dir / "map.png").string();
    struct Case {
        std::string args;
        const char* named;
    };
    const Case cases[] = {
        {"--stage-map", "--stage-map"},
        {"--stage-map " + file + " --stage 0", "--stage"},
        {"--stage-map " + file + " --stage two", "--stage"},
        {"--stage-map " + file + " --stage", "--stage"},
        {"--stage 2", "--stage-map"},
        {"--stage-map " + file + " --seed -4", "--seed"},
    };
    for (const Case& c : cases) {
        const Ran r = RunFitrun(m_Data + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.out;
        const std::string first = r.out.substr(0, r.out.find('\n'));
        EXPECT_EQ(first.rfind("fitrun: ", 0), 0u) << c.args << ": " << r.out;
        EXPECT_NE(first.find(c.named), std::string::npos) << c.args << ": " << first;
    }
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is drawn after a bad option";
}

TEST_F(StageMapRun, AFileThatCannotBeWrittenIsAnErrorNotSuccess) {
    // The writer makes missing folders; a regular file in the way cannot be one.
    std::ofstream(m_Dir / "plain-file") << "x";
    const Ran r = RunFitrun("--stage-map " + (m_Dir / "plain-file" / "map.png").string() + " --seed 11" + m_Data);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("--stage-map: cannot write"), std::string::npos) << r.out;
}

} // namespace
