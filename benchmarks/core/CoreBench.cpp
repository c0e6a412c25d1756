// One frame of the object model at game scale, and template instantiation.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/core/Routine.h"

using namespace eng;

namespace {

// A typical behaviour: reads time, moves its object a little.
class Mover : public Component {
    ENG_COMPONENT(Mover)
public:
    // Units per 0.016 step factor, so the default 1 adds 0.016 to z on each update.
    float m_Speed = 1.0f;
    static void Describe(TypeBuilder<Mover>& t) { t.Setting("speed", &Mover::m_Speed); }
    void Update() override {
        Transform& t = GetTransform();
        Vec3 p = t.GetLocalPosition();
        p.z += m_Speed * 0.016f;
        // Returning to 0 past 100 keeps z bounded however many frames the benchmark runs.
        if (p.z > 100) p.z = 0;
        t.SetLocalPosition(p);
    }
};

class Waiter : public Component {
    ENG_COMPONENT(Waiter)
public:
    // Opting out of updates leaves the routines as the only per-frame work this component brings.
    bool WantsUpdates() const override { return false; }
    // Odd i sleeps half a second at a time and even i resumes on the next frame, so 200 routines
    // started with i from 0 to 199 split into 100 of each. The loop has no exit, so a started
    // routine is still suspended when its object is destroyed.
    Routine Loop(int i) {
        for (;;) {
            if (i % 2) co_await WaitSeconds(0.5f);
            else co_await NextFrame();
        }
    }
};

void BM_FrameWith1000BehavioursAnd200Routines(benchmark::State& state) {
    World world;
    // Speeds run from 0 to 6. The 143 objects with speed 0 still read and write their position, so
    // they cost an update like the rest.
    for (int i = 0; i < 1000; ++i) GameObject::Create("m").AddComponent<Mover>().m_Speed = float(i % 7);
    Waiter& w = GameObject::Create("w").AddComponent<Waiter>();
    for (int i = 0; i < 200; ++i) w.StartRoutine(w.Loop(i));
    // One frame runs before the timed loop, so work done only on the first frame stays out of the
    // figure.
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
    state.counters["behaviours"] = 1000;
    state.counters["routines"] = double(world.Routines().ActiveCount());
}
BENCHMARK(BM_FrameWith1000BehavioursAnd200Routines)->Unit(benchmark::kMicrosecond);

void BM_Instantiate50ObjectTemplate(benchmark::State& state) {
    World world;
    // A character-like template: a root with 49 descendants, two components each.
    GameObject& root = GameObject::Create("Template");
    root.SetActive(false);
    std::vector<Transform*> parents{&root.GetTransform()};
    for (int i = 1; i < 50; ++i) {
        // The parent index i / 3 is below i, so that entry already exists: Part1 and Part2 hang
        // under the root, Part3 to Part5 under Part1, and Part49 under Part16.
        GameObject& g = GameObject::Create("Part" + std::to_string(i), parents[std::size_t(i / 3)]);
        g.AddComponent<Mover>();
        g.AddComponent<Mover>().m_Speed = 2;
        parents.push_back(&g.GetTransform());
    }
    std::vector<GameObject*> made;
    for (auto _ : state) {
        made.push_back(&GameObject::Instantiate(root));
        // Copies are removed in batches of 256 with the clock stopped, so only instantiation is
        // timed and at most 256 copies, 12,800 objects, are held at once.
        if (made.size() >= 256) {
            state.PauseTiming();
            for (GameObject* g : made) GameObject::Destroy(g);
            world.DestroyFlush();
            made.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Instantiate50ObjectTemplate)->Unit(benchmark::kMicrosecond);

// Tearing down many root objects at once, as unloading a big scene does; each
// root has one behaviour, so the per-frame lists are emptied too.
void BM_DestroyRoots(benchmark::State& state) {
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        for (int i = 0; i < count; ++i) GameObject::Create("r").AddComponent<Mover>();
        // Runs a frame off the clock, so the teardown below meets objects that have already been
        // through one.
        world->Frame(1.0 / 60);
        state.ResumeTiming();
        for (GameObject* g : world->GetActiveScene()->GetRootGameObjects()) GameObject::Destroy(g);
        world->DestroyFlush();
        state.PauseTiming();
        // The world's own destruction is kept out of the timing, which covers just the Destroy
        // calls and the flush.
        world.reset();
        state.ResumeTiming();
    }
    state.counters["roots"] = count;
}
// The iteration count is fixed because each pass rebuilds up to 100,000 objects off the clock,
// which a time-based count would not take into account.
BENCHMARK(BM_DestroyRoots)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same with a suspended routine per behaviour (a scene of animated props).
void BM_DestroyRootsWithRoutines(benchmark::State& state) {
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        for (int i = 0; i < count; ++i) {
            Waiter& w = GameObject::Create("r").AddComponent<Waiter>();
            w.StartRoutine(w.Loop(i));
        }
        world->Frame(1.0 / 60);
        state.ResumeTiming();
        for (GameObject* g : world->GetActiveScene()->GetRootGameObjects()) GameObject::Destroy(g);
        world->DestroyFlush();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["roots"] = count;
}
BENCHMARK(BM_DestroyRootsWithRoutines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
