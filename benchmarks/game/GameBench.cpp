// Whole stages of the game as the balance tools play them: `fitrun --headless
// --no-render --autoplay greedy --stages N --seed S`, pinned to one core,
// from process start to exit. Reports game time over wall time, the median
// frame's update plus physics (from the run report), and the peak resident
// set of the process.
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

} // namespace

BENCHMARK_MAIN();
