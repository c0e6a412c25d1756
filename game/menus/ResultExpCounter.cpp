#include "game/menus/ResultExpCounter.h"

#include <algorithm>
#include <cmath>

#include "game/menus/ResultRules.h"

namespace game {

int ResultExpCounter::LookUp(int rank) const { return m_NeedOf ? m_NeedOf(rank) : 0; }

void ResultExpCounter::Begin(int addExp) {
    m_NeedExp = LookUp(m_Rank);
    m_AddExp = std::max(addExp, 0);
    m_AddMovingExp = 0;
    m_RankUpUseExp = 0;
    m_ProcTimer = 0;
    m_IsRankUp = false;
    // Experience at or above the need (a changed table) counts within the rank, as the gauge shows it.
    m_BeforePlayerExp = m_NeedExp > 0 ? m_Exp % m_NeedExp : m_Exp;
}

int ResultExpCounter::RankAfter(int rank, int exp, int addExp, const NeedLookup& needOf) {
    // The animation on copies, a frame at a time: its end does not depend on
    // the frame time (rank-ups still due after the second are made before Done).
    ResultExpCounter copy(rank, exp, needOf);
    copy.Begin(addExp);
    for (int frame = 0; frame < 100000 && copy.Update(1.0f / 60) != Step::Done; ++frame) {
    }
    return rank;
}

float ResultExpCounter::GetGauge() const { return ResultRules::GaugeValue(m_BeforePlayerExp, m_NeedExp); }

// Callers ensure a need above 0. With 80 of 100 and a step of 150, 20 is booked as used and 130
// stays shown; if the next need is 200, Done stores 0 + 150 - 20 = 130.
void ResultExpCounter::RankUp(int step) {
    const int need = m_NeedExp;
    m_RankUpUseExp += need - (m_Exp % need);
    const double surplus = m_BeforePlayerExp + step - need;
    m_Exp = 0;
    m_BeforePlayerExp = surplus;
    m_Rank = std::clamp(m_Rank + 1, 0, RankMax);
    m_NeedExp = LookUp(m_Rank);
    m_IsRankUp = true;
}

ResultExpCounter::Step ResultExpCounter::Update(float dt) {
    if (m_ProcTimer < 1.0f) {
        if (m_AddExp <= 0) {
            m_ProcTimer += 1.0f;
            return Step::Running;
        }
        // The last frame stops at exactly one second, so no more than the earned experience is shown.
        const float t = std::min(m_ProcTimer + dt, 1.0f);
        m_ProcTimer = t;
        // Flooring the running total, not each step, makes the steps add up to exactly m_AddExp.
        const int moving = int(std::floor(double(t) * m_AddExp));
        const int step = moving - m_AddMovingExp;
        m_AddMovingExp = moving;
        if (m_NeedExp > 0 && m_BeforePlayerExp + step >= m_NeedExp) {
            RankUp(step);
            return Step::RankUp;
        }
        m_BeforePlayerExp += step;
        return Step::Running;
    }
    if (m_NeedExp > 0 && m_BeforePlayerExp >= m_NeedExp) {
        RankUp(0);
        return Step::RankUp;
    }
    // Summed as long long so a large gain cannot overflow before the clamp.
    m_Exp = int(std::clamp<long long>(static_cast<long long>(m_Exp) + m_AddExp - m_RankUpUseExp, 0, ExpMax));
    m_RankUpUseExp = 0;
    m_ProcTimer = 0;
    m_BeforePlayerExp = m_Exp;
    return Step::Done;
}

} // namespace game
