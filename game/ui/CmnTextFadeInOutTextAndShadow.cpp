/*
 * Lowers the alpha of a text and its shadow in step, driven by one timer. SetTextFadeOut looks up
 * both targets and applies the start alpha, Update runs the ramp, and a following Update applies
 * the end alpha and requests removal.
 */
#include "game/ui/CmnTextFadeInOutTextAndShadow.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "game/ui/CmnTimer.h"

namespace game {

void CmnTextFadeInOutTextAndShadow::Describe(eng::TypeBuilder<CmnTextFadeInOutTextAndShadow>& t) {
    t.Setting("m_IsUpdate", &CmnTextFadeInOutTextAndShadow::m_IsUpdate)
        .Setting("m_Time", &CmnTextFadeInOutTextAndShadow::m_Time)
        .Setting("m_EndTime", &CmnTextFadeInOutTextAndShadow::m_EndTime)
        .Setting("m_EndNum", &CmnTextFadeInOutTextAndShadow::m_EndNum)
        .Setting("m_StartNum", &CmnTextFadeInOutTextAndShadow::m_StartNum)
        .Setting("m_IsGODestroy", &CmnTextFadeInOutTextAndShadow::m_IsGODestroy);
}

void CmnTextFadeInOutTextAndShadow::TakeTargets() {
    m_Text = GetGameObject().GetComponent<eng::Text>();
    m_Shadow = GetGameObject().GetComponent<eng::Shadow>();
}

// The two targets are independent: if one is missing, the other still fades.
void CmnTextFadeInOutTextAndShadow::SetAlphas(float a) {
    if (eng::Text* text = m_Text.Get()) text->SetAlpha(a);
    if (eng::Shadow* shadow = m_Shadow.Get()) {
        // The colour is read, changed in alpha alone and written back, so the shadow keeps its
        // red, green and blue.
        eng::Color c = shadow->GetEffectColor();
        c.a = a;
        shadow->SetEffectColor(c);
    }
}

void CmnTextFadeInOutTextAndShadow::SetTextFadeOut(float _time, float _startNum, float _endNum, bool _isGODestroy) {
    TakeTargets();
    m_EndTime = _time;
    m_StartNum = _startNum;
    m_EndNum = _endNum;
    m_IsGODestroy = _isGODestroy;
    m_Time = 0;
    m_IsUpdate = true;
    m_Finished = false;
    SetAlphas(_startNum);
}

void CmnTextFadeInOutTextAndShadow::Update() {
    if (m_Finished) return;
    // Covers a fade switched on by data settings, where SetTextFadeOut did not look up the
    // targets.
    if (!m_Text.Get()) TakeTargets();
    if (m_IsUpdate) {
        const float t = cmn::AdvanceTimer(m_IsUpdate, m_Time, m_EndTime);
        // From a start of 1 over 2 s, t = 0.5 gives 1 - 0.25 = 0.75; m_EndNum has no part in the
        // ramp.
        SetAlphas(m_StartNum - cmn::TimerRatio(t, m_EndTime));
        return;
    }
    SetAlphas(m_EndNum);
    m_Finished = true;
    if (m_IsGODestroy) eng::GameObject::Destroy(&GetGameObject());
    else eng::GameObject::Destroy(this);
}

void CmnTextFadeInOutTextAndShadow::OnDestroy() {
    // A fade that ran its course has already cleared m_IsUpdate, so this acts only on one cut
    // short.
    if (m_IsUpdate) SetAlphas(m_EndNum);
}

} // namespace game
