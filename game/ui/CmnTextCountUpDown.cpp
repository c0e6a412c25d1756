/*
 * Shows a number moving from start to end in proportion to elapsed time. Each Update works the
 * offset out afresh from the time ratio instead of adding to the previous one, so rounding does
 * not build up.
 */
#include "game/ui/CmnTextCountUpDown.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ui/CmnTimer.h"

namespace game {

void CmnTextCountUpDown::Describe(eng::TypeBuilder<CmnTextCountUpDown>& t) {
    t.Setting("m_IsUpdate", &CmnTextCountUpDown::m_IsUpdate)
        .Setting("m_Time", &CmnTextCountUpDown::m_Time)
        .Setting("m_EndTime", &CmnTextCountUpDown::m_EndTime)
        .Setting("m_StartNum", &CmnTextCountUpDown::m_StartNum)
        .Setting("m_EndNum", &CmnTextCountUpDown::m_EndNum)
        .Setting("m_FrontAddText", &CmnTextCountUpDown::m_FrontAddText)
        .Setting("m_BackAddText", &CmnTextCountUpDown::m_BackAddText);
}

void CmnTextCountUpDown::Show(float v) { cmn::ShowNumber(*this, m_Text, m_FrontAddText, v, m_BackAddText); }

void CmnTextCountUpDown::SetTextCountUpDown(float _time, float _startNum, float _endNum, std::string _frontAddText,
                                            std::string _backAddText) {
    m_Text = GetGameObject().GetComponent<eng::Text>();
    m_EndTime = _time;
    m_StartNum = _startNum;
    m_EndNum = _endNum;
    m_FrontAddText = std::move(_frontAddText);
    m_BackAddText = std::move(_backAddText);
    m_AddNum = 0;
    m_Time = 0;
    m_IsUpdate = true;
    Show(_startNum);
}

void CmnTextCountUpDown::Update() {
    if (m_IsUpdate) {
        const float t = cmn::AdvanceTimer(m_IsUpdate, m_Time, m_EndTime);
        // The cast cuts toward zero, so the offset is whole in both directions. From 10 to 0 at a
        // ratio of 0.25 it is -2.5, cut to -2, and 8 is shown.
        m_AddNum = static_cast<float>(static_cast<long long>(cmn::TimerRatio(t, m_EndTime) * (m_EndNum - m_StartNum)));
        Show(m_StartNum + m_AddNum);
        return;
    }
    // Sets the exact end, which whole steps may miss: counting from 0 to 2.5, they get no further
    // than 2.
    Show(m_EndNum);
    eng::GameObject::Destroy(this);
}

} // namespace game
