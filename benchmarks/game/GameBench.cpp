// Whole stages of the game as the balance tools play them: `fitrun --headless
// --no-render --autoplay greedy --stages N --seed S`, pinned to one core,
// from process start to exit. Reports game time over wall time, the median
// frame's update plus physics (from the run report), and the peak resident
// set of the process. And one greedy stage drawn at 1080x2340: the report's
// render section (what the frames cost a tiled GPU).
#include <benchmark/benchmark.h>

#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "benchmarks/support/QuietRun.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Json.h"

namespace {

std::string TempDir() { return std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp"; }

// Runs fitrun with args on the core this thread is on; false with why when it
// does not end cleanly. peakKb: the child's peak resident set.
bool RunPinned(std::vector<std::string> args, long& peakKb, std::string& why) {
    cpu_set_t before, one;
    sched_getaffinity(0, sizeof before, &before);
    CPU_ZERO(&one);
    int cpu = sched_getcpu();
    CPU_SET(cpu < 0 ? 0 : cpu, &one);
    sched_setaffinity(0, sizeof one, &one);   // the child inherits it

    rusage usage{};
    const bool ok = bench::RunQuiet(std::move(args), &usage);
    sched_setaffinity(0, sizeof before, &before);
    if (!ok) why = "fitrun did not run to a clean exit";
    peakKb = usage.ru_maxrss;
    return ok;
}

// state.range(0) stages with seed state.range(1).
void BM_GreedyStagesNoRender(benchmark::State& state) {
    const std::string stages = std::to_string(state.range(0)), seed = std::to_string(state.range(1));
    const std::string report = TempDir() + "/fitrun-bench-game-" + std::to_string(getpid()) + ".json";
    std::vector<std::string> args = {FITRUN_BINARY, "--headless", "--no-render", "--autoplay", "greedy",
                                     "--stages", stages, "--seed", seed, "--report", report,
                                     "--data-dir", TempDir() + "/fitrun-bench-data", "--log", "/dev/null"};
    double game = 0, wall = 0, updatePhysics = 0, frame = 0;
    long peakKb = 0;
    std::int64_t played = 0;
    for (auto _ : state) {
        std::string why, text;
        const auto t0 = std::chrono::steady_clock::now();
        if (!RunPinned(args, peakKb, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        eng::Json j;
        if (!eng::ReadWholeFile(report, text) || !eng::ParseJson(text, j)) {
            state.SkipWithError(("no readable run report at " + report).c_str());
            return;
        }
        game = j["sim_seconds"].AsDouble();
        updatePhysics = j["frame_ms"]["update_physics_median"].AsDouble();
        frame = j["frame_ms"]["median"].AsDouble();
        played = 0;
        for (const eng::Json& s : j["game"]["stages"].Items()) played += s["outcome"].AsString() != "unfinished";
    }
    std::remove(report.c_str());
    if (played != state.range(0)) {
        state.SkipWithError("not every stage was played to its end");
        return;
    }
    state.counters["game_s"] = game;
    state.counters["wall_s"] = wall;
    state.counters["realtime_x"] = wall > 0 ? game / wall : 0;
    state.counters["update_physics_median_ms"] = updatePhysics;
    state.counters["frame_median_ms"] = frame;
    state.counters["peak_rss_mb"] = double(peakKb) / 1024.0;
}
BENCHMARK(BM_GreedyStagesNoRender)
    ->ArgNames({"stages", "seed"})
    ->Args({20, 1})
    ->Args({20, 2})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// One run of 500 greedy stages (seed 1): the real-time factor of stages
// 1-20 and of stages 400-500, each from the stages' own game and wall
// seconds (start touch to ending), so a cost that grows with the stages
// played shows as the late rate falling behind the early one.
void BM_GreedyStagesLongRun(benchmark::State& state) {
    const std::string report = TempDir() + "/fitrun-bench-long-" + std::to_string(getpid()) + ".json";
    std::vector<std::string> args = {FITRUN_BINARY, "--headless", "--no-render", "--autoplay", "greedy", "--stages",
                                     "500", "--seed", "1", "--report", report, "--data-dir",
                                     TempDir() + "/fitrun-bench-data", "--log", "/dev/null"};
    double early = 0, late = 0;
    long peakKb = 0;
    for (auto _ : state) {
        std::string why, text;
        eng::Json j;
        if (!RunPinned(args, peakKb, why) || !eng::ReadWholeFile(report, text) || !eng::ParseJson(text, j)) {
            state.SkipWithError(why.empty() ? ("no readable run report at " + report).c_str() : why.c_str());
            return;
        }
        const auto& stages = j["game"]["stages"].Items();
        auto rate = [&](std::size_t from, std::size_t to) {   // 1-based, inclusive
            double game = 0, wall = 0;
            for (std::size_t i = from - 1; i < to && i < stages.size(); ++i) {
                game += stages[i]["seconds"].AsDouble();
                wall += stages[i]["wall_seconds"].AsDouble();
            }
            return wall > 0 ? game / wall : 0.0;
        };
        early = rate(1, 20);
        late = rate(400, 500);
    }
    std::remove(report.c_str());
    state.counters["realtime_x_stages_1_20"] = early;
    state.counters["realtime_x_stages_400_500"] = late;
    state.counters["late_over_early"] = early > 0 ? late / early : 0;
    state.counters["peak_rss_mb"] = double(peakKb) / 1024.0;
}
BENCHMARK(BM_GreedyStagesLongRun)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The report's render section of a drawn run as counters, and as the label
// where the frame was drawn and how its figures stand against the targets,
// which are the tiled path's: framebuffers at most 25 MB, traffic at most 40
// MB a frame, meshes at most half of the uncompacted 26.5 MB.
void RenderFigures(benchmark::State& state, const std::vector<std::string>& args, const std::string& report,
                   const std::string& path, bool tiledTargets) {
    eng::Json render;
    for (auto _ : state) {
        std::string text;
        eng::Json j;
        if (!bench::RunQuiet(args) || !eng::ReadWholeFile(report, text) || !eng::ParseJson(text, j) ||
            !j.Has("render")) {
            state.SkipWithError(("no run report with a render section at " + report).c_str());
            return;
        }
        render = j["render"];
    }
    std::remove(report.c_str());
    constexpr double Mb = 1e6;
    const double framebuffers = render["framebuffer_bytes"].AsDouble() / Mb;
    const double traffic = render["traffic_bytes"]["max"].AsDouble() / Mb;
    const double meshes = render["mesh_bytes"].AsDouble() / Mb;
    state.counters["framebuffer_mb"] = framebuffers;
    state.counters["texture_mb"] = render["texture_bytes"].AsDouble() / Mb;
    state.counters["mesh_mb"] = meshes;
    state.counters["programs"] = render["programs"].AsDouble();
    state.counters["traffic_mb_median"] = render["traffic_bytes"]["median"].AsDouble() / Mb;
    state.counters["traffic_mb_max"] = traffic;
    state.counters["draw_calls_median"] = render["draw_calls"]["median"].AsDouble();
    state.counters["draw_calls_max"] = render["draw_calls"]["max"].AsDouble();
    state.counters["triangles_k_median"] = render["triangles"]["median"].AsDouble() / 1e3;
    state.counters["triangles_k_max"] = render["triangles"]["max"].AsDouble() / 1e3;
    char figures[160];
    std::snprintf(figures, sizeof figures, "framebuffers %.1f MB (<= 25), traffic %.1f MB (<= 40), meshes %.1f MB (<= 13.2)",
                  framebuffers, traffic, meshes);
    const bool held = framebuffers <= 25 && traffic <= 40 && meshes <= 13.25;
    const std::string layout = render["frame_layout"].AsString() + " " + std::to_string(render["samples"].AsInt()) + "x";
    state.SetLabel(path + ", " + layout + ": " + figures +
                   (tiledTargets ? (held ? ": targets held" : ": TARGETS MISSED") : ": the targets are the tiled path's"));
}

std::vector<std::string> DrawnStageArgs(const std::string& report, const std::string& binary) {
    return {binary, "--autoplay", "greedy", "--seed", "1", "--size", "1080x2340", "--report", report,
            "--data-dir", TempDir() + "/fitrun-bench-data", "--log", "/dev/null"};
}

// One greedy stage of seed 1 drawn headless at 1080x2340 with --msaa
// state.range(0) (every 20th frame drawn, so that software GL gets through it
// in about half a minute; the simulation is the same): this machine's path,
// llvmpipe without EXT_multisampled_render_to_texture (4x: resolved by a blit).
void BM_GreedyStageDrawn(benchmark::State& state) {
    const std::string report = TempDir() + "/fitrun-bench-drawn-" + std::to_string(getpid()) + ".json";
    std::vector<std::string> args = DrawnStageArgs(report, FITRUN_BINARY);
    for (const char* a : {"--headless", "--stages", "1", "--draw-every", "20"}) args.push_back(a);
    args.push_back("--msaa");
    args.push_back(std::to_string(state.range(0)));
    RenderFigures(state, args, report, "this machine's path, headless", false);
}
BENCHMARK(BM_GreedyStageDrawn)->ArgName("msaa")->Arg(4)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The same stage at 4x on the tiled path: Mesa with
// EXT_multisampled_render_to_texture turned on (MESA_EXTENSION_OVERRIDE), so
// that the renderer takes the extension's layout through the driver's own
// entry points (llvmpipe then draws single-sampled underneath; the
// framebuffers and passes are the tiled path's). A driver that does not take
// the override shows in the label's layout.
void BM_GreedyStageDrawnTiled(benchmark::State& state) {
    const std::string report = TempDir() + "/fitrun-bench-tiled-" + std::to_string(getpid()) + ".json";
    std::vector<std::string> args = {"/usr/bin/env", "MESA_EXTENSION_OVERRIDE=+GL_EXT_multisampled_render_to_texture"};
    for (std::string& a : DrawnStageArgs(report, FITRUN_BINARY)) args.push_back(std::move(a));
    for (const char* a : {"--headless", "--stages", "1", "--draw-every", "20", "--msaa", "4"}) args.push_back(a);
    RenderFigures(state, args, report, "the tiled path", true);
}
BENCHMARK(BM_GreedyStageDrawnTiled)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// 300 frames of it in a window under Xvfb (xvfb-run, a screen the 1080x2340
// window fits), every frame drawn and shown, with the window's default
// samples: this machine's window path, straight into the window's surface
// (llvmpipe: without multisampling).
void BM_GreedyStageDrawnWindow(benchmark::State& state) {
    const std::string report = TempDir() + "/fitrun-bench-window-" + std::to_string(getpid()) + ".json";
    std::vector<std::string> args = {"/usr/bin/env", "SDL_VIDEODRIVER=x11", "/usr/bin/xvfb-run", "-a", "-s",
                                     "-screen 0 1200x2600x24"};
    for (std::string& a : DrawnStageArgs(report, FITRUN_BINARY)) args.push_back(std::move(a));
    for (const char* a : {"--frames", "300", "--no-vsync"}) args.push_back(a);
    RenderFigures(state, args, report, "this machine's window under Xvfb", false);
}
BENCHMARK(BM_GreedyStageDrawnWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
