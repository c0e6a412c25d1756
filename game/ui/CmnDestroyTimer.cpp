/*
 * Counts time with the shared cmn timer, then destroys the owning object on the first Update that
 * finds the counting flag cleared.
 */
#include "game/ui/CmnDestroyTimer.h"

#include "engine/core/GameObject.h"
#include "game/ui/CmnTimer.h"

namespace game {

void CmnDestroyTimer::Describe(eng::TypeBuilder<CmnDestroyTimer>& t) {
    t.Setting("m_IsUpdate", &CmnDestroyTimer::m_IsUpdate)
        .Setting("m_Time", &CmnDestroyTimer::m_Time)
        .Setting("m_EndTime", &CmnDestroyTimer::m_EndTime);
}

void CmnDestroyTimer::SetDestroyTime(float _time) {
    m_EndTime = _time;
    m_Time = 0;
    m_IsUpdate = true;
}

void CmnDestroyTimer::Update() {
    // The flag starts false, so SetDestroyTime must come before the first Update, or the object
    // goes at once.
    if (m_IsUpdate) {
        cmn::AdvanceTimer(m_IsUpdate, m_Time, m_EndTime);
        return;
    }
    eng::GameObject::Destroy(&GetGameObject());
}

} // namespace game
