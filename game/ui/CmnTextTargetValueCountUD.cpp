/*
 * Counts a displayed number toward a target by adding a growing whole step on each Update. The
 * running offset m_AddNum accumulates between frames, unlike a count worked out from a time ratio,
 * so the duration follows from the rate and the distance. Once the target is reached the flag
 * drops, and the next Update removes the component.
 */
#include "game/ui/CmnTextTargetValueCountUD.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/ui/CmnTimer.h"

namespace game {

void CmnTextTargetValueCountUD::Describe(eng::TypeBuilder<CmnTextTargetValueCountUD>& t) {
    t.Setting("m_IsUpdate", &CmnTextTargetValueCountUD::m_IsUpdate)
        .Setting("m_Time", &CmnTextTargetValueCountUD::m_Time)
        .Setting("m_StartNum", &CmnTextTargetValueCountUD::m_StartNum)
        .Setting("m_OneAddNum", &CmnTextTargetValueCountUD::m_OneAddNum)
        .Setting("m_EndNum", &CmnTextTargetValueCountUD::m_EndNum)
        .Setting("m_FrontAddText", &CmnTextTargetValueCountUD::m_FrontAddText)
        .Setting("m_BackAddText", &CmnTextTargetValueCountUD::m_BackAddText);
}

void CmnTextTargetValueCountUD::Show(float v) { cmn::ShowNumber(*this, m_Text, m_FrontAddText, v, m_BackAddText); }

void CmnTextTargetValueCountUD::SetTextCountUpDown(float _startNum, float _addNum, float _endNum,
                                                   std::string _frontAddText, std::string _backAddText) {
    m_Text = GetGameObject().GetComponent<eng::Text>();
    m_StartNum = _startNum;
    m_OneAddNum = _addNum;
    m_EndNum = _endNum;
    m_FrontAddText = std::move(_frontAddText);
    m_BackAddText = std::move(_backAddText);
    m_AddNum = 0;
    m_Time = 0;
    m_IsUpdate = true;
    Show(_startNum);
}

void CmnTextTargetValueCountUD::Update() {
    if (!m_IsUpdate) {
        Show(m_EndNum);
        eng::GameObject::Destroy(this);
        return;
    }
    const float t = m_Time + eng::Time::DeltaTime();
    m_Time = t;
    // Here t is the total time so far, so the steps grow. At a rate of 10, t = 0.04 gives 0.8, cut
    // to 0, while t = 0.1 gives a step of 2.
    m_AddNum += static_cast<float>(static_cast<long long>(2 * t * m_OneAddNum));
    const float v = m_StartNum + m_AddNum;
    const bool up = m_EndNum > m_StartNum, down = m_EndNum < m_StartNum;
    // Without a rate toward the end the count would never arrive.
    const bool cannotArrive = (up && m_OneAddNum <= 0) || (down && m_OneAddNum >= 0);
    // Compares by passing, not equality, since a step can jump over the end: counting from 0 to
    // 10, a value of 12 counts as arrived and 10 is shown. Equal start and end arrive at once.
    const bool arrived = (up && v >= m_EndNum) || (down && v <= m_EndNum) || (!up && !down);
    if (arrived || cannotArrive) {
        // Brings the stored offset into line with the end value shown.
        m_AddNum = m_EndNum - m_StartNum;
        m_IsUpdate = false;
        Show(m_EndNum);
        return;
    }
    Show(v);
}

} // namespace game
