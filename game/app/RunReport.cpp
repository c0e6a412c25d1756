/*
 * Gathers the timings of every frame handed to AddFrame and turns them into a JSON report or a
 * one-line summary. Medians and the worst frame come from these stored samples, while counts,
 * seconds, seed and scene come from the RunTotals passed in by the caller. With no frame added the
 * timings read 0.
 */
#include "game/app/RunReport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/core/Json.h"
#include "engine/core/World.h"

namespace game {

// The series grow by one sample per call and keep growing for the whole run. The resize matters on
// the first call, when m_Phases may still be empty; later it changes nothing.
void RunReport::AddFrame(const eng::FrameStats& s) {
    m_Frame.push_back(s.frameMs);
    m_Update.push_back(s.updateMs);
    m_Physics.push_back(s.physicsMs);
    m_Render.push_back(s.renderMs);
    m_Phases.resize(eng::FramePhaseCount);
    for (int p = 0; p < eng::FramePhaseCount; ++p) m_Phases[std::size_t(p)].push_back(s.phaseMs[p]);
}

// Takes its copy by value because it sorts, so the stored series keep their frame order. An even
// count averages the middle two: 1, 2, 3, 10 gives 2.5, and one slow frame hardly moves it.
double RunReport::Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Adds a half and cuts off the rest, which rounds values of zero or more: 16.6667 becomes 16667.2,
// then 16667, then 16.667.
static double Round3(double v) { return double(std::int64_t(v * 1000.0 + 0.5)) / 1000.0; }

std::string RunReport::ToJson(const RunTotals& t) const {
    eng::Json j = eng::Json::MakeObject();
    j.Set("frames", eng::Json(t.frames));
    j.Set("sim_seconds", eng::Json(Round3(t.simSeconds)));
    j.Set("wall_seconds", eng::Json(Round3(t.wallSeconds)));
    eng::Json f = eng::Json::MakeObject();
    f.Set("median", eng::Json(Round3(Median(m_Frame))));
    f.Set("worst", eng::Json(Round3(m_Frame.empty() ? 0.0 : *std::max_element(m_Frame.begin(), m_Frame.end()))));
    f.Set("update_median", eng::Json(Round3(Median(m_Update))));
    f.Set("physics_median", eng::Json(Round3(Median(m_Physics))));
    f.Set("render_median", eng::Json(Round3(Median(m_Render))));
    // Each phase of the frame, in frame order: its median.
    eng::Json phases = eng::Json::MakeObject();
    // The size check covers a report written before any AddFrame, when each phase is still listed,
    // with 0.
    for (int p = 0; p < eng::FramePhaseCount; ++p)
        phases.Set(eng::FramePhaseName(eng::FramePhase(p)),
                   eng::Json(Round3(std::size_t(p) < m_Phases.size() ? Median(m_Phases[std::size_t(p)]) : 0.0)));
    f.Set("phases", std::move(phases));
    j.Set("frame_ms", std::move(f));
    j.Set("objects", eng::Json(std::int64_t(t.objects)));
    j.Set("draw_calls", eng::Json(t.drawCalls));
    j.Set("triangles", eng::Json(t.triangles));
    j.Set("warnings", eng::Json(std::int64_t(t.warnings)));
    j.Set("errors", eng::Json(std::int64_t(t.errors)));
    j.Set("seed", eng::Json(std::int64_t(t.seed)));
    j.Set("scene", eng::Json(t.scene));
    return j.DumpPretty(2) + "\n";
}

// Replaces an existing file; binary mode keeps line ends as "\n" on each platform.
bool RunReport::WriteFile(const std::string& path, const RunTotals& t) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << ToJson(t);
    return bool(out);
}

std::string RunReport::Summary(const RunTotals& t) const {
    char buf[512];
    // snprintf stops at the buffer's size, so a very long scene name cuts the line short.
    std::snprintf(buf, sizeof buf,
                  "fitrun: %lld frames (%.2f s of game time) in %.2f s; scene %s; %zu objects; median frame %.3f ms, "
                  "worst %.3f ms; %lld draw calls; %llu warnings, %llu errors; seed %llu",
                  (long long)t.frames, t.simSeconds, t.wallSeconds, t.scene.c_str(), t.objects, Median(m_Frame),
                  m_Frame.empty() ? 0.0 : *std::max_element(m_Frame.begin(), m_Frame.end()), (long long)t.drawCalls,
                  (unsigned long long)t.warnings, (unsigned long long)t.errors, (unsigned long long)t.seed);
    return buf;
}

} // namespace game
