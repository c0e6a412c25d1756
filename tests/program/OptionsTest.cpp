// The command line: what it accepts and what it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "program/GameApp.h"
#include "program/Options.h"
#include "program/RunReport.h"

using namespace game;

namespace {

// Checks how arguments are parsed, how a run is refused, and the JSON report of a run.
// ParseOptions is called directly on argument lists, where an empty error string means they were
// accepted; RunGame is called with bad files or a missing value to see its return code and its
// stderr text. The report tests fill RunReport and RunTotals by hand, with no game running, and
// parse the resulting text back to look at keys and values.
TEST(Options, AcceptedForms) {
    auto r = ParseOptions({"--headless", "--fps", "30", "--frames", "90", "--seed", "42", "--size", "540x1170",
                           "--scene", "MenuTitle", "--screenshot", "out/a.png@12", "--report", "r.json",
                           "--profile", "trace.json"});
    ASSERT_EQ(r.error, "");
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.fps, 30.0);
    EXPECT_EQ(o.frames, 90);
    EXPECT_EQ(o.seed.value(), 42u);
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 1170);
    EXPECT_EQ(o.scene, "MenuTitle");
    // Stops the test here on a wrong count, before element 0 is read from a vector that may be
    // empty.
    ASSERT_EQ(o.screenshots.size(), 1u);
    EXPECT_EQ(o.screenshots[0].path, "out/a.png");
    EXPECT_EQ(o.screenshots[0].frame, 12);
    EXPECT_EQ(o.reportFile, "r.json");
    EXPECT_EQ(o.profileFile, "trace.json");
    // Without --seed the optional stays empty, so a missing seed can be told from every number
    // given, zero included.
    EXPECT_FALSE(ParseOptions({}).options.seed.has_value());
    // A repeated --screenshot adds an entry instead of replacing the last one, and the entries
    // keep the order of the command line.
    auto shots = ParseOptions({"--screenshot", "a.png@5", "--screenshot", "b.png", "--screenshot", "c.png@9"});
    ASSERT_EQ(shots.error, "");
    ASSERT_EQ(shots.options.screenshots.size(), 3u);
    EXPECT_EQ(shots.options.screenshots[0].frame, 5);
    EXPECT_EQ(shots.options.screenshots[1].path, "b.png");
    EXPECT_EQ(shots.options.screenshots[1].frame, -1) << "no @FRAME: the last frame";
    EXPECT_EQ(shots.options.screenshots[2].frame, 9);
    auto io = ParseOptions({"--input", "in.txt", "--record", "out.txt", "--events", "ev.jsonl"});
    ASSERT_EQ(io.error, "");
    EXPECT_EQ(io.options.inputFile, "in.txt");
    EXPECT_EQ(io.options.recordFile, "out.txt");
    EXPECT_EQ(io.options.eventsFile, "ev.jsonl");
}

// Files given to options are checked before the game starts: exit status 2.
TEST(RunGame, AMalformedInputFileOrAnUnwritableLogIsRefusedBeforeTheGameStarts) {
    const std::string dir = std::getenv("TMPDIR");
    const std::string bad = dir + "/bad-input.txt";
    std::ofstream(bad) << "0 down 0.5 0.5\n# fine so far\n3 down 0.5 0.5\n";
    struct Row {
        std::vector<std::string> args;
        const char* says;
    };
    const Row rows[] = {
        {{"--input", bad}, "line 3: a down while the finger is already down"},
        {{"--input", dir + "/missing.txt"}, "cannot read"},
        {{"--events", dir + "/no/such/dir/e.jsonl"}, "--events"},
        {{"--input"}, "needs a value"},
    };
    for (const Row& r : rows) {
        // The row's arguments go after these common ones; one frame keeps the run short if a bad
        // row is accepted by mistake.
        std::vector<std::string> args = {"--headless", "--no-render", "--frames", "1"};
        args.insert(args.end(), r.args.begin(), r.args.end());
        testing::internal::CaptureStderr();
        const int rc = RunGame(args);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rc, 2) << r.args[0];
        EXPECT_NE(err.find(r.says), std::string::npos) << err;
    }
}

TEST(Options, RefusedForms) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frobnicate"},            // unknown option
        {"--fps"},                   // missing value
        {"--profile"},               // missing value
        {"--fps", "0"},              // out of range
        {"--fps", "sixty"},
        {"--frames", "-3"},
        {"--draw-every", "0"},
        {"--seed", "-1"},
        {"--size", "1080"},          // no height
        {"--size", "1080x0"},
        {"--size", "axb"},
        {"--screenshot", "x.png@0"},
        {"--screenshot", "@5"},
        {"--no-render"},             // only with --headless
        {"--scene", ""},             // an empty name is no scene
        {"--assets", "/no/such/folder"},
        {"--assets", ""},
    };
    // Only the presence of an error is checked, not its wording. The size test keeps the failure
    // message from reading a second argument that rows such as a lone --fps don't have.
    for (const auto& args : bad) EXPECT_NE(ParseOptions(args).error, "") << args[0] << " " << (args.size() > 1 ? args[1] : "");
}

TEST(RunReport, HasTheSnakeCaseKeysAndMedians) {
    RunReport rep;
    // The times are out of order, so a median taken without sorting would show: sorted they are 1,
    // 2, 3, 10, which gives 2.5.
    for (double ms : {3.0, 1.0, 2.0, 10.0}) {
        eng::FrameStats s;
        s.frameMs = ms;
        s.updateMs = ms / 2;
        s.physicsMs = ms == 1.0 ? 4.0 : 0.0;   // update + physics: 1.5, 4.5, 1, 5
        s.phaseMs[int(eng::FramePhase::Fixed)] = ms / 4;
        rep.AddFrame(s);
    }
    RunTotals t;
    t.frames = 4;
    t.seed = 9;
    eng::Json j;
    ASSERT_TRUE(eng::ParseJson(rep.ToJson(t), j));
    for (const char* key : {"frames", "sim_seconds", "wall_seconds", "frame_ms", "objects", "draw_calls", "triangles",
                            "warnings", "errors", "seed"})
        EXPECT_TRUE(j.Has(key)) << key;
    EXPECT_EQ(j["frame_ms"]["median"].AsDouble(), 2.5);
    EXPECT_EQ(j["frame_ms"]["worst"].AsDouble(), 10.0);
    // The update times are 1.5, 0.5, 1 and 5, so the middle pair is 1 and 1.5.
    EXPECT_EQ(j["frame_ms"]["update_median"].AsDouble(), 1.25);
    // The median of the frames' sums, not the sum of the medians (1.25 + 0).
    EXPECT_EQ(j["frame_ms"]["update_physics_median"].AsDouble(), 3.0);
    // Walks the whole enum, so phases that got no time in this test must have their key too.
    for (int p = 0; p < eng::FramePhaseCount; ++p)
        EXPECT_TRUE(j["frame_ms"]["phases"].Has(eng::FramePhaseName(eng::FramePhase(p)))) << p;
    // A quarter of each frame time, 0.75, 0.25, 0.5 and 2.5, has 0.5 and 0.75 in the middle.
    EXPECT_EQ(j["frame_ms"]["phases"]["fixed"].AsDouble(), 0.625);
    EXPECT_EQ(j["seed"].AsInt(), 9);
    EXPECT_FALSE(j.Has("render")) << "only drawn runs have the render section";
}

TEST(RunReport, DrawnRunsHaveTheRenderSection) {
    RunTotals t;
    // The render totals are optional and must be created before their fields are set; the test
    // above leaves them empty and expects no such section.
    t.render.emplace();
    t.render->framebufferBytes = 20;
    t.render->programs = 3;
    for (std::int64_t calls : {5, 9, 7}) t.render->drawCalls.Add(calls);
    eng::Json j;
    ASSERT_TRUE(eng::ParseJson(RunReport().ToJson(t), j));
    const eng::Json& r = j["render"];
    for (const char* key : {"framebuffer_bytes", "texture_bytes", "mesh_bytes", "programs"}) EXPECT_TRUE(r.Has(key)) << key;
    // Only the draw calls get samples here, so the other two must write their median and max even
    // with none.
    for (const char* key : {"traffic_bytes", "draw_calls", "triangles"}) {
        EXPECT_TRUE(r[key].Has("median")) << key;
        EXPECT_TRUE(r[key].Has("max")) << key;
    }
    EXPECT_EQ(r["framebuffer_bytes"].AsInt(), 20);
    EXPECT_EQ(r["draw_calls"]["median"].AsInt(), 7);
    EXPECT_EQ(r["draw_calls"]["max"].AsInt(), 9);
}

} // namespace
