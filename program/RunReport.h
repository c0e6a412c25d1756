#pragma once
// Collects per-frame timings while the game runs (constant memory however
// long it runs) and writes the JSON run report (--report) and the one-line
// summary printed at exit.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/RenderCosts.h"
#include "game/debug/GameStageResult.h"
#include "program/FrameTimeStats.h"

namespace eng {
struct FrameStats;
}

namespace game {

struct RunTotals {
    std::int64_t frames = 0;
    double simSeconds = 0;
    double wallSeconds = 0;
    std::size_t objects = 0;
    std::int64_t drawCalls = 0;
    std::int64_t triangles = 0;
    std::uint64_t warnings = 0;
    std::uint64_t errors = 0;
    std::uint64_t seed = 0;
    std::string scene;
    std::optional<eng::RenderCosts> render;   // drawn runs: the report's "render" section
};

// The progress in the save record at exit (the rank as shown, 1-based).
struct SavedProgress {
    int coins = 0, exp = 0, rank = 1, plays = 0;
};

class RunReport {
public:
    void AddFrame(const eng::FrameStats& stats);
    // The stages played; once there is one, the report has its "game" section.
    void SetGameStages(std::vector<GameStageResult> stages) { m_Stages = std::move(stages); }
    // The save record's progress at exit, written in the "game" section as "saved".
    void SetSavedProgress(SavedProgress saved) { m_Saved = saved; }
    // The report document, snake_case keys.
    std::string ToJson(const RunTotals& totals) const;
    // Every write and the close are checked; false with why on failure.
    bool WriteFile(const std::string& path, const RunTotals& totals, std::string* why = nullptr) const;
    std::string Summary(const RunTotals& totals) const;

private:
    FrameTimeStats m_Frame, m_Update, m_Physics, m_UpdatePhysics, m_Render;
    std::array<FrameTimeStats, eng::FramePhaseCount> m_Phases;   // by eng::FramePhase
    std::vector<GameStageResult> m_Stages;
    std::optional<SavedProgress> m_Saved;
};

} // namespace game
