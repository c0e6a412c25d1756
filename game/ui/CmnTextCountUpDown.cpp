/*
 * Counts by elapsed time: each Step advances the shared timer and derives the shown number afresh
 * from the ratio of time passed, so rounding never accumulates.
 */
#include "game/ui/CmnTextCountUpDown.h"

#include "game/ui/CmnTimer.h"

namespace game {

void CmnTextCountUpDown::Describe(eng::TypeBuilder<CmnTextCountUpDown>& t) {
    using T = CmnTextCountUpDown;
    // Members inherited from the base have base-class pointer types and are cast to this class;
    // m_EndTime is declared here and needs no cast.
    t.Setting("m_IsUpdate", static_cast<bool T::*>(&T::m_IsUpdate))
        .Setting("m_Time", static_cast<float T::*>(&T::m_Time))
        .Setting("m_EndTime", &T::m_EndTime)
        .Setting("m_StartNum", static_cast<float T::*>(&T::m_StartNum))
        .Setting("m_EndNum", static_cast<float T::*>(&T::m_EndNum))
        .Setting("m_FrontAddText", static_cast<std::string T::*>(&T::m_FrontAddText))
        .Setting("m_BackAddText", static_cast<std::string T::*>(&T::m_BackAddText));
}

void CmnTextCountUpDown::SetTextCountUpDown(float _time, float _startNum, float _endNum, std::string _frontAddText,
                                            std::string _backAddText) {
    m_EndTime = _time;
    Begin(_startNum, _endNum, std::move(_frontAddText), std::move(_backAddText));
}

void CmnTextCountUpDown::Step() {
    const float t = cmn::AdvanceTimer(m_IsUpdate, m_Time, m_EndTime);
    // The cast cuts toward zero in both directions: from 5 to 0 at ratio 0.5, -2.5 becomes -2 and
    // 3 is shown.
    m_AddNum = static_cast<float>(static_cast<long long>(cmn::TimerRatio(t, m_EndTime) * (m_EndNum - m_StartNum)));
    Show(m_StartNum + m_AddNum);
}

} // namespace game
