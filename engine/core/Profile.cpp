/*
 * Times scopes and turns the recorded ones into totals or a Chrome trace. ProfileScope::Finish
 * hands a timed scope to Record while recording is on. The events stay in one process-wide list
 * until the next Start clears it, so Totals, TraceJson and WriteTrace also work after Stop.
 */
#include "engine/core/Profile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

struct Event {
    // Borrowed pointers, read again by Totals and TraceJson after the scope has closed.
    const char* name;
    const char* detail;
    std::int64_t startNs, endNs;
};

// A long run records a few dozen events a frame; past this many the rest
// are counted and dropped, so a forgotten recording cannot eat the memory.
constexpr std::size_t MaxEvents = std::size_t(1) << 22;

struct State {
    std::vector<Event> events;
    std::int64_t originNs = 0;
    std::size_t dropped = 0;
};
State& S() {
    static State s;
    return s;
}

void AppendMicros(std::string& out, std::int64_t ns) {
    char buf[32];
    // The remainder is padded to three digits: 1234567 ns becomes 1234.567 and 5 ns becomes 0.005.
    // ns must not be negative, or the remainder prints its own sign.
    std::snprintf(buf, sizeof buf, "%lld.%03lld", (long long)(ns / 1000), (long long)(ns % 1000));
    out += buf;
}

} // namespace

std::int64_t Profiler::NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Profiler::Start() {
    State& s = S();
    s.events.clear();
    s.dropped = 0;
    s.originNs = NowNs();
    s_Recording = true;
}

void Profiler::Stop() { s_Recording = false; }

std::size_t Profiler::EventCount() { return S().events.size(); }

void Profiler::Record(const char* name, const char* detail, std::int64_t startNs, std::int64_t endNs) {
    State& s = S();
    if (s.events.size() >= MaxEvents) {
        ++s.dropped;
        return;
    }
    s.events.push_back({name, detail, startNs, endNs});
}

void ProfileScope::Finish() {
    const std::int64_t end = Profiler::NowNs();
    // The caller's sum grows whether or not recording is on. The event depends on the flag at the
    // close, so a scope still open at Stop leaves none.
    if (m_AddMs) *m_AddMs += double(end - m_Start) * 1e-6;
    if (Profiler::s_Recording) Profiler::Record(m_Name, m_Detail, m_Start, end);
}

std::vector<Profiler::Total> Profiler::Totals() {
    std::vector<Total> out;
    std::string name;
    for (const Event& e : S().events) {
        name = e.name;
        if (e.detail) (name += ' ') += e.detail;
        // Groups by the text of name and detail, not by pointer; new entries go at the end, which
        // keeps the order of first appearance. Durations count in full, including time before
        // Start that TraceJson cuts off.
        auto it = std::find_if(out.begin(), out.end(), [&](const Total& t) { return t.name == name; });
        if (it == out.end()) it = out.insert(out.end(), Total{name, 0, 0});
        ++it->count;
        it->ms += double(e.endNs - e.startNs) * 1e-6;
    }
    return out;
}

std::string Profiler::TraceJson() {
    const State& s = S();
    std::string out;
    out.reserve(64 + s.events.size() * 96);
    out += "{\"displayTimeUnit\":\"ms\",\"traceEvents\":[";
    bool first = true;
    std::string name;
    for (const Event& e : s.events) {
        // A scope that began before recording started reads from its start.
        const std::int64_t start = e.startNs < s.originNs ? s.originNs : e.startNs;
        // The separator goes before each event, with no comma for the first, since JSON allows no
        // trailing comma.
        out += first ? "\n" : ",\n";
        first = false;
        out += "{\"name\":";
        name = e.name;
        if (e.detail) (name += ' ') += e.detail;
        WriteJsonString(out, name);
        out += ",\"ph\":\"X\",\"pid\":1,\"tid\":1,\"ts\":";
        AppendMicros(out, start - s.originNs);
        out += ",\"dur\":";
        AppendMicros(out, e.endNs - start);
        out += '}';
    }
    out += "\n]}\n";
    return out;
}

bool Profiler::WriteTrace(const std::string& path) {
    if (S().dropped)
        Log::Warn("profile: ", S().dropped, " scopes past the first ", MaxEvents, " were not recorded");
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f << TraceJson();
    if (!f) {
        Log::Warn("profile: cannot write the trace to ", path);
        return false;
    }
    return true;
}

} // namespace eng
