#pragma once
// Watches the main-game operator frame by frame and keeps one record per
// stage that was started: its number, outcome, game seconds from the start
// touch to the ending, her fit point on entering the goal, the knocked pins
// and their grade, and what its result screen paid. Owned by the run loop (one per run); call Observe once
// after every frame. Main thread only.
#include <chrono>
#include <string>
#include <vector>

#include "game/debug/GameStageResult.h"

namespace game {

class AutoplayStages {
public:
    void Observe();
    const std::vector<GameStageResult>& Stages() const { return m_Stages; }
    // Stages that ended (cleared or failed). With waitForResults a cleared
    // stage counts once its result screen has handed back (its payout saved)
    // or the next stage's rebuild began without one.
    int EndedCount(bool waitForResults = false) const;

    // The line printed at exit: stages, cleared, failed, clear rate, median
    // stage time, median pins, grade counts.
    static std::string Summary(const std::vector<GameStageResult>& stages);
    // The grade name of a count of knocked pins ("GOOD".."PERFECT").
    static std::string PinGrade(int pins);

private:
    bool m_SawTitle = false;
    bool m_Open = false;   // the last record's stage is being played
    double m_StartTime = 0;
    bool m_LastSettled = false;   // the last record's result is paid (or none came)
    int m_ResultsSeen = 0;        // result payouts already given to a record
    std::chrono::steady_clock::time_point m_StartWall;
    std::vector<GameStageResult> m_Stages;
    int m_Ended = 0;   // records with an outcome
};

} // namespace game
