// The fitrun program headless: how long a one-frame run without rendering
// takes from start to exit (what the autoplay and balance tools pay per
// launch), and the cost of a frame of the showcase scene with the app's own
// engine systems, stepped by eng::HeadlessRunner without a GL context; and a
// stage's load in the same world, from the request to the built course.
#include <benchmark/benchmark.h>


#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchmarks/support/QuietRun.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformOptions.h"
#include "program/EngineSetup.h"
#include "game/app/TransitionSys.h"
#include "game/stage/MainGameTestObjOpe.h"
#include "game/stage/MainGameTestOpe.h"
#include "game/stage/MainGameTestStaticInfo.h"
#include "program/GameApp.h"

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Wall time of `fitrun --headless --no-render --frames 1`, process start to exit.
void BM_HeadlessOneFrameRun(benchmark::State& state) {
    const std::string dataDir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/fitrun-bench-data";
    std::vector<std::string> args = {FITRUN_BINARY, "--headless", "--no-render", "--frames", "1", "--data-dir", dataDir,
                                     "--log", "/dev/null"};
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!bench::RunQuiet(args)) {
            state.SkipWithError("fitrun did not run to a clean exit");
            break;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["median_ms"] = Median(ms);
}

// One frame of the showcase scene (update, physics, animation; no GL).
void BM_ShowcaseFrameNoRender(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    eng::HeadlessRunner run(60);
    game::RegisterEngineModules();
    game::RegisterGameComponents();
    eng::PlatformOptions options;
    options.headless = true;
    options.noRender = true;
    game::EngineSystems systems = game::AddEngineSystems(run.GetWorld(), options, false, true);
    eng::SceneManager::LoadScene("EngineShowcase");
    run.Run(60);   // loaded, started, settled
    std::vector<double> frame, updatePhysics;
    for (auto _ : state)
        run.Run(1, [&](const eng::FrameStats& s) {
            frame.push_back(s.frameMs);
            updatePhysics.push_back(s.updateMs + s.physicsMs);
        });
    state.counters["frame_median_ms"] = Median(frame);
    state.counters["update_physics_median_ms"] = Median(updatePhysics);
}

// Loading the stage scene until its course is built and the start overlay
// waits for a tap: reading and parsing the scene and the templates, building
// the course, waking its objects. Each load starts in a fresh world with the
// resource cache emptied, so every file is read and parsed again.
void BM_StageLoad(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    eng::Resources::SetSteadyLoads(true);   // a load ends at its frame, not when a worker gets to it
    game::RegisterEngineModules();
    game::RegisterGameComponents();
    std::vector<double> ms;
    std::int64_t frames = 0;
    for (auto _ : state) {
        eng::HeadlessRunner run(60);
        eng::PlatformOptions options;
        options.headless = true;
        options.noRender = true;
        game::EngineSystems systems = game::AddEngineSystems(run.GetWorld(), options, false, true);
        eng::Resources::ClearCache();
        const auto t0 = std::chrono::steady_clock::now();
        eng::SceneManager::LoadScene("MainGameTest");
        frames = run.RunUntil(
            [] {
                game::MainGameTestOpe* ope = game::MainGameTestStaticInfo::GetOperator();
                return ope && ope->GetObjOperator() && ope->GetObjOperator()->GetGoal() && ope->IsTitleWaiting() &&
                       !ope->IsRebuilding() && game::TransitionSys::IsTransitionEnd();
            },
            600);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (frames >= 600) {
            state.SkipWithError("the stage was not built within 600 frames");
            break;
        }
        state.PauseTiming();
        game::MainGameTestStaticInfo::ClearForTest();
        state.ResumeTiming();
    }
    eng::Resources::SetSteadyLoads(false);
    state.counters["median_ms"] = Median(ms);
    state.counters["frames"] = double(frames);
}

} // namespace

BENCHMARK(BM_StageLoad)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HeadlessOneFrameRun)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_ShowcaseFrameNoRender)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

BENCHMARK_MAIN();
