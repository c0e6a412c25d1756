/*
 * Gathers the timings of each frame into running statistics and turns them, with the totals of the
 * run, into a JSON document or a one-line summary. AddFrame feeds the series while the game runs;
 * the stage results and saved progress are handed over before the report is made. ToJson builds
 * the document in memory and WriteFile puts that text on disk. The "render" and "game" sections
 * appear only when there is data for them.
 */
#include "program/RunReport.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/FileUtil.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"

namespace game {

// Call once per frame: the medians weigh each call alike, so a skipped or doubled frame would
// shift them.
void RunReport::AddFrame(const eng::FrameStats& s) {
    m_Frame.Add(s.frameMs);
    m_Update.Add(s.updateMs);
    m_Physics.Add(s.physicsMs);
    // Needs its own series, as medians do not add up. With updates of 1, 2, 9 ms and physics of 9,
    // 2, 1 ms both medians are 2, but the sums are 10, 4, 10 and their median is 10.
    m_UpdatePhysics.Add(s.updateMs + s.physicsMs);
    m_Render.Add(s.renderMs);
    for (int p = 0; p < eng::FramePhaseCount; ++p) m_Phases[std::size_t(p)].Add(s.phaseMs[p]);
}

// Rounds to three decimals by adding a half and cutting off the rest: 16.6667 becomes 16667.2,
// then 16667, then 16.667. The cast cuts towards zero, so this rounds to nearest only for values
// from zero up.
static double Round3(double v) { return double(std::int64_t(v * 1000.0 + 0.5)) / 1000.0; }

// Changes nothing in the report, so it can be called again after more frames for a newer picture.
std::string RunReport::ToJson(const RunTotals& t) const {
    eng::Json j = eng::Json::MakeObject();
    j.Set("frames", eng::Json(t.frames));
    j.Set("sim_seconds", eng::Json(Round3(t.simSeconds)));
    j.Set("wall_seconds", eng::Json(Round3(t.wallSeconds)));
    eng::Json f = eng::Json::MakeObject();
    f.Set("median", eng::Json(Round3(m_Frame.Median())));
    f.Set("worst", eng::Json(Round3(m_Frame.Worst())));
    f.Set("update_median", eng::Json(Round3(m_Update.Median())));
    f.Set("physics_median", eng::Json(Round3(m_Physics.Median())));
    // The median frame's update and physics together (not the sum of the two medians).
    f.Set("update_physics_median", eng::Json(Round3(m_UpdatePhysics.Median())));
    f.Set("render_median", eng::Json(Round3(m_Render.Median())));
    // Each phase of the frame, in frame order: its median.
    eng::Json phases = eng::Json::MakeObject();
    // m_Phases is indexed by the same phase number that AddFrame used, so each name meets its own
    // series.
    for (int p = 0; p < eng::FramePhaseCount; ++p)
        phases.Set(eng::FramePhaseName(eng::FramePhase(p)), eng::Json(Round3(m_Phases[std::size_t(p)].Median())));
    f.Set("phases", std::move(phases));
    j.Set("frame_ms", std::move(f));
    j.Set("objects", eng::Json(std::int64_t(t.objects)));
    j.Set("draw_calls", eng::Json(t.drawCalls));
    j.Set("triangles", eng::Json(t.triangles));
    j.Set("warnings", eng::Json(std::int64_t(t.warnings)));
    j.Set("errors", eng::Json(std::int64_t(t.errors)));
    j.Set("seed", eng::Json(std::int64_t(t.seed)));
    j.Set("scene", eng::Json(t.scene));
    // Unset for a run that drew nothing; the section is then left out instead of being filled with
    // zeros.
    if (t.render) {
        // These series are written as they are, without Round3, since they hold byte and item
        // counts and not milliseconds.
        auto series = [](const eng::FrameSeries& s) {
            eng::Json o = eng::Json::MakeObject();
            o.Set("median", eng::Json(s.Median()));
            o.Set("max", eng::Json(s.Max()));
            return o;
        };
        eng::Json r = eng::Json::MakeObject();
        r.Set("framebuffer_bytes", eng::Json(t.render->framebufferBytes));
        r.Set("texture_bytes", eng::Json(t.render->textureBytes));
        r.Set("mesh_bytes", eng::Json(t.render->meshBytes));
        r.Set("programs", eng::Json(std::int64_t(t.render->programs)));
        r.Set("frame_layout", eng::Json(std::string(t.render->frameLayout)));
        r.Set("samples", eng::Json(std::int64_t(t.render->samples)));
        r.Set("traffic_bytes", series(t.render->trafficBytes));
        r.Set("draw_calls", series(t.render->drawCalls));
        r.Set("triangles", series(t.render->triangles));
        j.Set("render", std::move(r));
    }
    // Without a played stage the whole section is missing, and the saved progress with it, even if
    // SetSavedProgress was called.
    if (!m_Stages.empty()) {
        eng::Json stages = eng::Json::MakeArray();
        int cleared = 0, failed = 0;
        // Summed in a wider type than the int the saved record uses, so a long run of many stages
        // does not overflow the totals.
        long long coins = 0, exp = 0;
        for (const GameStageResult& s : m_Stages) {
            eng::Json e = eng::Json::MakeObject();
            e.Set("stage", eng::Json(std::int64_t(s.stage)));
            e.Set("outcome", eng::Json(s.outcome));
            // A value the stage does not have is written as null, so every entry has the same keys
            // and a reader can tell "unknown" from 0.
            e.Set("seconds", s.seconds ? eng::Json(Round3(*s.seconds)) : eng::Json());
            e.Set("wall_seconds", s.wallSeconds ? eng::Json(*s.wallSeconds) : eng::Json());
            e.Set("fit_at_goal", s.fitAtGoal ? eng::Json(std::int64_t(*s.fitAtGoal)) : eng::Json());
            e.Set("pins", s.pins ? eng::Json(std::int64_t(*s.pins)) : eng::Json());
            // The grade is a plain string, so here empty plays the part of the unset optional.
            e.Set("grade", s.grade.empty() ? eng::Json() : eng::Json(s.grade));
            e.Set("coins", s.coins ? eng::Json(std::int64_t(*s.coins)) : eng::Json());
            e.Set("exp", s.exp ? eng::Json(std::int64_t(*s.exp)) : eng::Json());
            // A missing amount is null in the entry above but counts as 0 in the totals.
            coins += s.coins.value_or(0);
            exp += s.exp.value_or(0);
            stages.Push(std::move(e));
            // The comparison adds 1 or 0. A stage with another outcome counts in neither number,
            // so cleared and failed together can be fewer than the stages listed.
            cleared += s.outcome == "clear";
            failed += s.outcome == "fail";
        }
        eng::Json game = eng::Json::MakeObject();
        game.Set("stages", std::move(stages));
        game.Set("cleared", eng::Json(std::int64_t(cleared)));
        game.Set("failed", eng::Json(std::int64_t(failed)));
        game.Set("coins", eng::Json(std::int64_t(coins)));
        game.Set("exp", eng::Json(std::int64_t(exp)));
        if (m_Saved) {
            eng::Json saved = eng::Json::MakeObject();
            saved.Set("coins", eng::Json(std::int64_t(m_Saved->coins)));
            saved.Set("exp", eng::Json(std::int64_t(m_Saved->exp)));
            saved.Set("rank", eng::Json(std::int64_t(m_Saved->rank)));
            saved.Set("plays", eng::Json(std::int64_t(m_Saved->plays)));
            game.Set("saved", std::move(saved));
        }
        j.Set("game", std::move(game));
    }
    return j.DumpPretty(2) + "\n";
}

// The text is complete before the file is touched; the result and the reason for a failure come
// straight from WriteWholeFile.
bool RunReport::WriteFile(const std::string& path, const RunTotals& t, std::string* why) const {
    return eng::WriteWholeFile(path, ToJson(t), why);
}

std::string RunReport::Summary(const RunTotals& t) const {
    char buf[512];
    // snprintf stops at the size of buf, so a very long scene name cuts the line short instead of
    // overrunning it. The casts make the 64-bit counts match %lld and %llu on platforms where
    // those types are defined differently.
    std::snprintf(buf, sizeof buf,
                  "fitrun: %lld frames (%.2f s of game time) in %.2f s; scene %s; %zu objects; median frame %.3f ms, "
                  "worst %.3f ms; %lld draw calls; %llu warnings, %llu errors; seed %llu",
                  (long long)t.frames, t.simSeconds, t.wallSeconds, t.scene.c_str(), t.objects, m_Frame.Median(),
                  m_Frame.Worst(), (long long)t.drawCalls,
                  (unsigned long long)t.warnings, (unsigned long long)t.errors, (unsigned long long)t.seed);
    return buf;
}

} // namespace game
