/*
 * Turns the operator's polled state into stage records. Observe opens a record when play begins
 * after a title, closes it on clear or game over, and goes on filling a cleared one with pins,
 * grade and payout until the next record is pushed. m_Open and m_LastSettled mark how far the last
 * record has come, and EndedCount reads the second to hold a cleared stage back. Summary works
 * only on the records handed to it.
 */
#include "game/debug/AutoplayStages.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/core/Time.h"
#include "game/actors/GamePlayerCtrl.h"
#include "game/app/AppCommon.h"
#include "game/stage/MainGameTestOpe.h"
#include "game/stage/MainGameTestStaticInfo.h"
#include "game/stage/StageShell.h"

namespace game {
namespace {

// Indexed by MainGameTestOpe::PinGradeIndex, so the order must match its result, which has to stay
// within 0 to 6.
const char* const GradeNames[] = {"GOOD", "NICE", "GREAT", "MARVELOUS", "EXCELLENT", "AWESOME", "PERFECT"};

// Takes a copy, so sorting leaves the caller's order alone. 3, 1, 2 gives 2; an even count
// averages the middle pair, so 1, 2, 3, 4 gives 2.5.
double MedianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

} // namespace

std::string AutoplayStages::PinGrade(int pins) { return GradeNames[MainGameTestOpe::PinGradeIndex(pins)]; }

void AutoplayStages::Observe() {
    MainGameTestOpe* ope = MainGameTestStaticInfo::GetOperator();
    if (!ope) return;
    // A run starts from the title: the title waited, then the operator runs.
    if (ope->IsTitleWaiting()) m_SawTitle = true;
    // The title flag is a latch: it survives the frames between the title and play, and clearing
    // it means the next record needs a new title first.
    if (!m_Open && m_SawTitle && ope->IsGame()) {
        m_SawTitle = false;
        m_Open = true;
        m_StartTime = eng::Time::Now();
        m_StartWall = std::chrono::steady_clock::now();
        GameStageResult r;
        r.stage = stageshell::GetStageNo();
        m_Stages.push_back(r);
        m_LastSettled = false;
        return;
    }
    // Before the first run there is no record, and back() on an empty vector is undefined.
    if (m_Stages.empty()) return;
    GameStageResult& last = m_Stages.back();
    if (m_Open) {
        eng::Handle<GamePlayerCtrl> player = MainGameTestStaticInfo::GetPlayerCtrl();
        if (const GamePlayerCtrl* p = player.Get(); p && p->IsGoalIn() && !last.fitAtGoal) last.fitAtGoal = p->GetFitPoint();
        if (!ope->IsGame() && (ope->IsGameClear() || ope->IsGameOver())) {
            // Closing the record here makes the ending count once, however long the clear or
            // game-over state lasts.
            m_Open = false;
            last.outcome = ope->IsGameClear() ? "clear" : "fail";
            last.seconds = eng::Time::Now() - m_StartTime;
            last.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_StartWall).count();
            ++m_Ended;
        }
    }
    // The knocked pins are counted while the clear overlay shows; they only grow.
    if (!m_Open && last.outcome == "clear") {
        const int pins = ope->GetBreakPinNum();
        if (!last.pins || pins > *last.pins) {
            last.pins = pins;
            last.grade = PinGrade(pins);
        }
        // The result screen pays out just before it hands back; the rebuild of
        // the next stage starts then (or at once when no result screen came).
        if (!m_LastSettled && AppCommon::m_LastResult.count != m_ResultsSeen) {
            // Remembering the count stops one payout from being written again on later frames or
            // given to the next record.
            m_ResultsSeen = AppCommon::m_LastResult.count;
            last.coins = AppCommon::m_LastResult.coins;
            last.exp = AppCommon::m_LastResult.exp;
        }
        // Once settled, a record takes no further payout.
        if (ope->IsRebuilding()) m_LastSettled = true;
    }
}

int AutoplayStages::EndedCount(bool waitForResults) const {
    int ended = m_Ended;
    // Only the last record can still be waiting: with three ended and the third cleared but
    // unsettled, this returns 2.
    if (waitForResults && !m_Stages.empty() && m_Stages.back().outcome == "clear" && !m_LastSettled) --ended;
    return ended;
}

std::string AutoplayStages::Summary(const std::vector<GameStageResult>& stages) {
    int cleared = 0, failed = 0;
    std::vector<double> times, pins;
    std::map<int, int> grades;   // by grade index, so they print GOOD..PERFECT
    for (const GameStageResult& s : stages) {
        if (s.outcome == "clear") ++cleared;
        else if (s.outcome == "fail") ++failed;
        // Tests whether a time was recorded, not its value, so unfinished stages stay out of the
        // median.
        if (s.seconds) times.push_back(*s.seconds);
        if (s.pins) {
            pins.push_back(*s.pins);
            ++grades[MainGameTestOpe::PinGradeIndex(*s.pins)];
        }
    }
    // Unfinished stages count in the total but not in the rate: 3 cleared, 1 failed and 2
    // unfinished print 6 stages and 75.0 %.
    const int ended = cleared + failed;
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "autoplay: %zu stages, %d cleared, %d failed, clear rate %.1f %%, median stage time %.2f s, "
                  "median pins %.1f, grades",
                  stages.size(), cleared, failed, ended ? 100.0 * cleared / ended : 0.0, MedianOf(times),
                  MedianOf(pins));
    std::string line = buf;
    if (grades.empty()) line += " none";
    for (const auto& [index, count] : grades) line += " " + std::string(GradeNames[index]) + "=" + std::to_string(count);
    return line;
}

} // namespace game
