/*
 * Writes events as JSON lines to a single process-wide file. Open, Write and Close share one
 * State: Write stamps the frame and time, has FormatLine build the text and flushes it. A failed
 * write shuts the file but leaves the loss on record, so Close can still report it.
 */
#include "game/app/EventLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game {
namespace {

struct State {
    std::FILE* file = nullptr;
    std::string path;
    bool lost = false;     // a line since Open did not reach the file
    double lastTime = 0;   // times never go back, even when written from the fixed step
};

State& S() {
    static State s;
    return s;
}

} // namespace

// Any log already open is closed first, even if the new path then cannot be opened.
bool EventLog::Open(const std::string& path) {
    Close();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        eng::Log::Error("event log ", path, " cannot be written");
        return false;
    }
    S().file = f;
    S().path = path;
    S().lost = false;
    S().lastTime = 0;
    return true;
}

bool EventLog::Close() {
    State& s = S();
    // fclose flushes what is still buffered, so its failure counts as lost lines.
    if (s.file && std::fclose(s.file) != 0) {
        eng::Log::Error("event log ", s.path, ": closing failed");
        s.lost = true;
    }
    s.file = nullptr;
    s.path.clear();
    const bool whole = !s.lost;
    // Cleared once reported: closing again with no file open returns true.
    s.lost = false;
    return whole;
}

bool EventLog::IsOpen() { return S().file != nullptr; }

std::string EventLog::FormatLine(long long frame, double time, std::string_view event,
                                 std::initializer_list<Field> fields) {
    eng::Json j = eng::Json::MakeObject();
    j.Set("frame", eng::Json(std::int64_t(frame)));
    // Milliseconds are enough to order events and keep lines short.
    j.Set("time", eng::Json(std::round(time * 1000.0) / 1000.0));
    j.Set("event", eng::Json(event));
    for (const Field& f : fields) {
        // Callers cannot overwrite the three values set above; such a field is dropped and the
        // rest of the line is kept.
        if (f.first == "frame" || f.first == "time" || f.first == "event") {
            eng::Log::Warn("event log: field \"", f.first, "\" of event \"", event, "\" is reserved; dropped");
            continue;
        }
        j.Set(f.first, f.second);
    }
    return j.Dump() + "\n";
}

void EventLog::Write(std::string_view event, std::initializer_list<Field> fields) {
    State& s = S();
    if (!s.file) return;
    // A frame count of 1 is logged as frame 0, and a count of 0 also gives 0, not -1.
    const long long frame = std::max<long long>(0, eng::Time::FrameCount() - 1);
    // After a line at 2.50, one written when the clock reads 2.48 is stamped 2.50.
    s.lastTime = std::max(s.lastTime, eng::Time::Now());
    const std::string line = FormatLine(frame, s.lastTime, event, fields);
    if (std::fwrite(line.data(), 1, line.size(), s.file) != line.size() || std::fflush(s.file) != 0) {
        eng::Log::Error("event log ", s.path, ": write failed; closing it");
        // With the file null, later writes return early, so the failure is logged once and not per
        // event.
        std::fclose(s.file);
        s.file = nullptr;
        s.lost = true;
    }
}

} // namespace game
