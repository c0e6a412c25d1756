/*
 * Scales an object linearly after a wait, with m_Proc choosing the step and m_Time serving both
 * the wait and the ramp. SetScaleAdd fixes the start and the difference up front, so Update never
 * reads the transform's scale back.
 */
#include "game/ui/CmnScaleAdd.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void CmnScaleAdd::Describe(eng::TypeBuilder<CmnScaleAdd>& t) {
    t.Setting("m_Proc", &CmnScaleAdd::m_Proc)
        .Setting("m_Time", &CmnScaleAdd::m_Time)
        .Setting("m_DelayTime", &CmnScaleAdd::m_DelayTime)
        .Setting("m_EndTime", &CmnScaleAdd::m_EndTime)
        .Setting("m_StartScale", &CmnScaleAdd::m_StartScale)
        .Setting("m_AddScale", &CmnScaleAdd::m_AddScale)
        .Setting("m_EndScale", &CmnScaleAdd::m_EndScale);
}

void CmnScaleAdd::SetScaleAdd(float _time, eng::Vec3 _endScale, float _delayTime, float _startScale) {
    m_EndTime = _time;
    m_EndScale = _endScale;
    m_DelayTime = _delayTime;
    // The start is only stored here; the transform first changes once the ramp runs. From 1 to 1.5
    // the difference is 0.5, so halfway gives 1.25.
    m_StartScale = _startScale > 0 ? eng::Vec3::One() * _startScale : GetTransform().GetLocalScale();
    m_AddScale = m_EndScale - m_StartScale;
    m_Time = 0;
    m_Proc = DelayTime;
}

void CmnScaleAdd::Update() {
    switch (m_Proc) {
    case None:
    case End:
        return;
    case DelayTime:
        if (m_Time < m_DelayTime) {
            m_Time += eng::Time::DeltaTime();
            if (m_Time < m_DelayTime) return;
        }
        m_Time = 0;
        m_Proc = ScaleAdd;
        return;
    case ScaleAdd:
        // An end time of 0 fails this test, so the division below is never reached with it.
        if (m_Time < m_EndTime) {
            m_Time += eng::Time::DeltaTime();
            GetTransform().SetLocalScale(m_StartScale + m_AddScale * (m_Time / m_EndTime));
            return;
        }
        // Replaces any overshoot from the last ramp step with the exact end scale.
        GetTransform().SetLocalScale(m_EndScale);
        m_Proc = End;
        eng::GameObject::Destroy(this);
        return;
    }
}

} // namespace game
