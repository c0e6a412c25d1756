/*
 * Ramps one graphic's alpha over time, leaving the choice of graphic to the subclass through
 * TakeTarget and FadeTarget. A missing graphic does not stop the timer or the removal at the end.
 */
#include "game/ui/CmnFadeBase.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/ui/CmnTimer.h"

namespace game {

void CmnFadeBase::SetTextFadeOut(float _time, float _startNum, float _endNum, bool _isGODestroy) {
    TakeTarget();
    m_EndTime = _time;
    m_StartNum = _startNum;
    m_EndNum = _endNum;
    m_IsGODestroy = _isGODestroy;
    m_Time = 0;
    m_IsUpdate = true;
    m_Finished = false;
    if (eng::Graphic* g = FadeTarget()) g->SetAlpha(_startNum);
}

void CmnFadeBase::Update() {
    if (m_Finished) return;
    if (!FadeTarget()) TakeTarget();   // configured by a data file: no set-up call took it
    eng::Graphic* g = FadeTarget();
    if (m_IsUpdate) {
        const float t = cmn::AdvanceTimer(m_IsUpdate, m_Time, m_EndTime);
        // From a start of 0 over 0.5 s, t = 0.25 gives 0.5; m_EndNum is applied only after the
        // ramp.
        if (g) g->SetAlpha(m_StartNum + cmn::TimerRatio(t, m_EndTime));
        return;
    }
    if (g) g->SetAlpha(m_EndNum);
    // Keeps a later Update from requesting the removal again.
    m_Finished = true;
    if (m_IsGODestroy) eng::GameObject::Destroy(&GetGameObject());
    else eng::GameObject::Destroy(this);
}

void CmnFadeBase::OnDestroy() {
    if (m_IsUpdate)
        if (eng::Graphic* g = FadeTarget()) g->SetAlpha(m_EndNum);
}

} // namespace game
