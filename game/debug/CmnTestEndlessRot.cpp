/*
 * Adds a steady turn to its object's local angles in LateUpdate while m_IsUpdate is set, by the
 * settings or by SetInfo.
 */
#include "game/debug/CmnTestEndlessRot.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void CmnTestEndlessRot::Describe(eng::TypeBuilder<CmnTestEndlessRot>& t) {
    t.Setting("m_IsUpdate", &CmnTestEndlessRot::m_IsUpdate)
        .Setting("m_AddRot", &CmnTestEndlessRot::m_AddRot)
        .Setting("m_RotOneTime", &CmnTestEndlessRot::m_RotOneTime);
}

void CmnTestEndlessRot::SetInfo(float time, float addRot_x, float addRot_y, float addRot_z) {
    m_AddRot = {addRot_x, addRot_y, addRot_z};
    m_RotOneTime = time;
    m_IsUpdate = true;
}

void CmnTestEndlessRot::LateUpdate() {
    if (!m_IsUpdate) return;
    eng::Transform& t = GetTransform();
    // m_RotOneTime multiplies the speed: 90 degrees times 2 is 180 a second, or 3 in a frame of
    // 1/60 s.
    t.SetLocalEulerAngles(t.GetLocalEulerAngles() + m_AddRot * (m_RotOneTime * eng::Time::DeltaTime()));
}

} // namespace game
