// JSON at the sizes content reaches: parsing objects with very many members,
// and the heap a big scene of numbers costs while it is parsed and held (the
// text's own bytes are not counted: the peak is the parse's and the tree's).
// This program counts its own heap (operator new/delete below), so the peak
// figures are the parser's and the document's, not the process's.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/Json.h"

namespace {

std::atomic<std::size_t> g_Live{0};
std::atomic<std::size_t> g_Peak{0};

void Count(std::size_t n) {
    std::size_t now = g_Live.fetch_add(n) + n;
    std::size_t peak = g_Peak.load();
    while (now > peak && !g_Peak.compare_exchange_weak(peak, now)) {}
}

// Each block carries its size in front, so delete knows what to take off.
constexpr std::size_t Header = alignof(std::max_align_t);

void* Allocate(std::size_t n) {
    void* p = std::malloc(n + Header);
    if (!p) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    Count(n);
    return static_cast<char*>(p) + Header;
}

void Free(void* p) {
    if (!p) return;
    void* base = static_cast<char*>(p) - Header;
    g_Live.fetch_sub(*static_cast<std::size_t*>(base));
    std::free(base);
}

} // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }

namespace {

// {"member0":0,"member1":1,...}
std::string ObjectOfMembers(int count) {
    std::string s = "{";
    for (int i = 0; i < count; ++i) {
        if (i) s += ',';
        s += "\"member" + std::to_string(i) + "\":" + std::to_string(i);
    }
    return s + "}";
}

void BM_ParseObjectMembers(benchmark::State& state) {
    const std::string text = ObjectOfMembers(int(state.range(0)));
    for (auto _ : state) {
        eng::Json doc;
        if (!eng::ParseJson(text, doc)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc);
    }
    state.counters["members"] = double(state.range(0));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ParseObjectMembers)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// A scene of about `bytes` bytes whose objects carry long lists of numbers
// (vertex-like data: small integers and short decimals).
std::string SceneOfNumbers(std::size_t bytes) {
    std::string s = "{\"objects\": [";
    std::uint32_t r = 12345;
    int object = 0;
    while (s.size() < bytes) {
        if (object) s += ',';
        s += "{\"name\": \"Points" + std::to_string(object++) +
             "\", \"components\": [{\"type\": \"PointList\", \"m_Values\": [";
        for (int i = 0; i < 4096; ++i) {
            r = r * 1664525u + 1013904223u;
            if (i) s += ',';
            if (r % 3) s += std::to_string((r >> 8) % 100);
            else s += std::to_string((r >> 8) % 10) + "." + std::to_string((r >> 12) % 100);
        }
        s += "]}]}";
    }
    return s + "]}";
}

// Parses text once an iteration and returns the heap's peak above where it
// stood before the parse (the last iteration's).
std::size_t ParsePeakAbove(benchmark::State& state, const std::string& text) {
    std::size_t peakAbove = 0;
    for (auto _ : state) {
        const std::size_t base = g_Live.load();
        g_Peak.store(base);
        {
            eng::Json doc;
            if (!eng::ParseJson(text, doc)) state.SkipWithError("parse failed");
            benchmark::DoNotOptimize(doc);
        }
        peakAbove = g_Peak.load() - base;
    }
    return peakAbove;
}

void BM_ParseSceneOfNumbers50MB(benchmark::State& state) {
    const std::string text = SceneOfNumbers(50u << 20);
    const std::size_t peakAbove = ParsePeakAbove(state, text);
    state.counters["text_MB"] = double(text.size()) / (1 << 20);
    state.counters["peak_MB"] = double(peakAbove) / (1 << 20);
    state.counters["peak_per_text_byte"] = double(peakAbove) / double(text.size());
}
BENCHMARK(BM_ParseSceneOfNumbers50MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// The scenes scripts/parse-peak starts the game with: one object whose list
// holds 50 MB of one number, "1", "12" or "123.456", of a short list or of a
// small object (state.range(0) = 0 to 4).
void BM_ParseOneNumber50MB(benchmark::State& state) {
    const char* const numbers[] = {"1", "12", "123.456", "[1,2,3]", R"({"x":1,"y":2})"};
    const std::string number = numbers[state.range(0)];
    const std::size_t count = (50u << 20) / (number.size() + 1);
    std::string text = "{\"objects\": [{\"name\": \"A\", \"numbers\": [";
    text.reserve(text.size() + count * (number.size() + 1) + 8);
    for (std::size_t i = 0; i < count; ++i) {
        if (i) text += ',';
        text += number;
    }
    text += "]}]}";
    const std::size_t peakAbove = ParsePeakAbove(state, text);
    state.SetLabel(number);
    state.counters["peak_MB"] = double(peakAbove) / (1 << 20);
    state.counters["peak_per_text_byte"] = double(peakAbove) / double(text.size());
}
BENCHMARK(BM_ParseOneNumber50MB)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
