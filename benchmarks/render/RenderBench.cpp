// The showcase scene with 400 objects, rendered offscreen each iteration:
// the renderer's own CPU work per frame (culling, sorting, batching,
// instance and uniform data, not Mesa's rasterising), draw calls, and whole
// frames per second on this machine's GL at two phone sizes. A no-GL run
// gives the same CPU figure with nothing drawn at all.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "ShowcaseScene.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSystem.h"

namespace {

constexpr int Objects = 400;

void RunShowcase(benchmark::State& state, int width, int height, bool gl) {
    eng::Log::SetQuiet(true);
    eng::PlatformOptions o;
    o.headless = true;
    o.noRender = !gl;
    o.width = width;
    o.height = height;
    if (const char* m = std::getenv("FITRUN_BENCH_MSAA")) o.msaa = std::atoi(m);
    eng::World world;
    auto& platform = world.AddSystem(eng::Platform::Create(o));
    auto& render = world.AddSystem(std::make_unique<eng::RenderSystem>(platform, o));
    // Measure the scene's own renderers, then rebuild it topped up to 400.
    BuildShowcase(0);
    int have = int(eng::Renderer::All().size());
    world.ClearLoadedScenesNow();
    world.SetActiveScene(world.CreateScene("Showcase"));
    BuildShowcase(std::max(0, Objects - have));
    for (int i = 0; i < 30; ++i) world.Frame(1.0 / 60);   // particles fill, meshes upload

    double cpu = 0, glMs = 0;
    std::uint8_t px[4];
    for (auto _ : state) {
        world.Frame(1.0 / 60);
        if (gl) render.ReadPixel(0, 0, px);   // wait for the frame to be finished
        cpu += render.LastStats().cpuMs;
        glMs += render.LastStats().glMs;
    }
    const auto& s = render.LastStats();
    double n = double(state.iterations());
    state.counters["objects"] = double(eng::Renderer::All().size());
    state.counters["render_cpu_ms"] = cpu / n;
    state.counters["gl_submit_ms"] = glMs / n;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = double(s.triangles);
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    eng::Log::SetQuiet(false);
}

void BM_Showcase400_1080x2340(benchmark::State& state) { RunShowcase(state, 1080, 2340, true); }
void BM_Showcase400_540x1170(benchmark::State& state) { RunShowcase(state, 540, 1170, true); }
void BM_Showcase400_NoGl(benchmark::State& state) { RunShowcase(state, 1080, 2340, false); }

BENCHMARK(BM_Showcase400_1080x2340)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_Showcase400_540x1170)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_Showcase400_NoGl)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
