#pragma once
// Watches the main-game operator frame by frame and keeps one record per
// stage that was started: its number, outcome, game seconds from the start
// touch to the ending, her fit point on entering the goal, the knocked pins
// and their grade. Owned by the run loop (one per run); call Observe once
// after every frame. Main thread only.
#include <string>
#include <vector>

#include "game/debug/GameStageResult.h"

namespace game {

class AutoplayStages {
public:
    void Observe();
    const std::vector<GameStageResult>& Stages() const { return m_Stages; }
    // Stages that ended (cleared or failed).
    int EndedCount() const;

    // The line printed at exit: stages, cleared, failed, clear rate, median
    // stage time, median pins, grade counts.
    static std::string Summary(const std::vector<GameStageResult>& stages);
    // The grade name of a count of knocked pins ("GOOD".."PERFECT").
    static std::string PinGrade(int pins);

private:
    bool m_SawTitle = false;
    bool m_Open = false;   // the last record's stage is being played
    double m_StartTime = 0;
    std::vector<GameStageResult> m_Stages;
};

} // namespace game
