// The engine's trigonometry against the C library's single-precision
// functions, over arguments of the sizes the game uses.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Trig.h"

namespace {

// The seed is fixed, so two calls with the same bounds give the same 4096 values and an engine
// function is compared with its library counterpart on equal input.
std::vector<float> Arguments(float lo, float hi) {
    eng::RandomStream r(7);
    std::vector<float> v(4096);
    for (float& x : v) x = r.Range(lo, hi);
    return v;
}

// Both sides are called through a function pointer and so carry the same call cost. Adding the
// results up and handing the sum to DoNotOptimize keeps the compiler from dropping the calls.
void Unary(benchmark::State& state, float (*f)(float), float lo, float hi) {
    const std::vector<float> args = Arguments(lo, hi);
    for (auto _ : state) {
        float sum = 0;
        for (float x : args) sum += f(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(args.size()));
}

void Binary(benchmark::State& state, float (*f)(float, float)) {
    const std::vector<float> ys = Arguments(-10, 10), xs = Arguments(-3, 7);
    for (auto _ : state) {
        float sum = 0;
        for (size_t i = 0; i < ys.size(); ++i) sum += f(ys[i], xs[i]);
        benchmark::DoNotOptimize(sum);
    }
    // One item is one call, so the rate reads as calls per second: 4096 per iteration.
    state.SetItemsProcessed(state.iterations() * int64_t(ys.size()));
}

// These wrappers pick the float overloads of the standard functions and give them the plain
// signature that Unary and Binary take.
float LibSin(float x) { return std::sin(x); }
float LibCos(float x) { return std::cos(x); }
float LibTan(float x) { return std::tan(x); }
float LibAsin(float x) { return std::asin(x); }
float LibAcos(float x) { return std::acos(x); }
float LibAtan(float x) { return std::atan(x); }
float LibAtan2(float y, float x) { return std::atan2(y, x); }

} // namespace

BENCHMARK_CAPTURE(Unary, Sin, eng::Sin, -10.0f, 10.0f);
BENCHMARK_CAPTURE(Unary, LibSin, LibSin, -10.0f, 10.0f);
BENCHMARK_CAPTURE(Unary, Cos, eng::Cos, -10.0f, 10.0f);
BENCHMARK_CAPTURE(Unary, LibCos, LibCos, -10.0f, 10.0f);
// The bounds stay inside pi/2, about 1.5708, where the tangent has its pole.
BENCHMARK_CAPTURE(Unary, Tan, eng::Tan, -1.5f, 1.5f);
BENCHMARK_CAPTURE(Unary, LibTan, LibTan, -1.5f, 1.5f);
// Arcsine and arccosine are real only from -1 to 1, so the arguments span that whole domain and no
// more.
BENCHMARK_CAPTURE(Unary, Asin, eng::Asin, -1.0f, 1.0f);
BENCHMARK_CAPTURE(Unary, LibAsin, LibAsin, -1.0f, 1.0f);
BENCHMARK_CAPTURE(Unary, Acos, eng::Acos, -1.0f, 1.0f);
BENCHMARK_CAPTURE(Unary, LibAcos, LibAcos, -1.0f, 1.0f);
BENCHMARK_CAPTURE(Unary, Atan, eng::Atan, -20.0f, 20.0f);
BENCHMARK_CAPTURE(Unary, LibAtan, LibAtan, -20.0f, 20.0f);
BENCHMARK_CAPTURE(Binary, Atan2, eng::Atan2);
BENCHMARK_CAPTURE(Binary, LibAtan2, LibAtan2);

BENCHMARK_MAIN();
