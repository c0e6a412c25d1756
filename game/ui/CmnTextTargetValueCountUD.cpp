/*
 * Counts by a growing step instead of a fixed duration: Step adds to the running sum in m_AddNum
 * until the value reaches or passes the end, then clears m_IsUpdate so that the base removes the
 * component on its next Update.
 */
#include "game/ui/CmnTextTargetValueCountUD.h"

#include "engine/core/Time.h"

namespace game {

void CmnTextTargetValueCountUD::Describe(eng::TypeBuilder<CmnTextTargetValueCountUD>& t) {
    using T = CmnTextTargetValueCountUD;
    t.Setting("m_IsUpdate", static_cast<bool T::*>(&T::m_IsUpdate))
        .Setting("m_Time", static_cast<float T::*>(&T::m_Time))
        .Setting("m_StartNum", static_cast<float T::*>(&T::m_StartNum))
        .Setting("m_OneAddNum", &T::m_OneAddNum)
        .Setting("m_EndNum", static_cast<float T::*>(&T::m_EndNum))
        .Setting("m_FrontAddText", static_cast<std::string T::*>(&T::m_FrontAddText))
        .Setting("m_BackAddText", static_cast<std::string T::*>(&T::m_BackAddText));
}

void CmnTextTargetValueCountUD::SetTextCountUpDown(float _startNum, float _addNum, float _endNum,
                                                   std::string _frontAddText, std::string _backAddText) {
    m_OneAddNum = _addNum;
    Begin(_startNum, _endNum, std::move(_frontAddText), std::move(_backAddText));
}

void CmnTextTargetValueCountUD::Step() {
    const float t = m_Time + eng::Time::DeltaTime();
    m_Time = t;
    // With a rate of 20 and frames of 0.25 s, the first adds 10 and the second 20, giving 30. A
    // product below 1 adds nothing until enough time has built up.
    m_AddNum += static_cast<float>(static_cast<long long>(2 * t * m_OneAddNum));
    const float v = m_StartNum + m_AddNum;
    const bool up = m_EndNum > m_StartNum, down = m_EndNum < m_StartNum;
    // Without a rate toward the end the count would never arrive.
    const bool cannotArrive = (up && m_OneAddNum <= 0) || (down && m_OneAddNum >= 0);
    const bool arrived = (up && v >= m_EndNum) || (down && v <= m_EndNum) || (!up && !down);
    if (arrived || cannotArrive) {
        // An overshoot is pulled back to the end value: counting from 0 to 25, a sum of 30 shows
        // 25.
        m_AddNum = m_EndNum - m_StartNum;
        m_IsUpdate = false;
        Show(m_EndNum);
        return;
    }
    Show(v);
}

} // namespace game
