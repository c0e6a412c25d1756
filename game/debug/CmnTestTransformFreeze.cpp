/*
 * Each LateUpdate copies the target's world position, then rebuilds the local Euler angles from
 * the fixed tilt and a yaw that m_OffsetPos.y carries over from the frame before.
 */
#include "game/debug/CmnTestTransformFreeze.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/stage/MainGameTestStaticInfo.h"

namespace game {

void CmnTestTransformFreeze::Describe(eng::TypeBuilder<CmnTestTransformFreeze>& t) {
    t.Setting("m_Parent", &CmnTestTransformFreeze::m_Parent);
}

void CmnTestTransformFreeze::LateUpdate() {
    eng::GameObject* parent = m_Parent.Get();
    if (!parent) return;
    eng::Transform& t = GetTransform();
    t.SetPosition(parent->GetTransform().GetPosition());
    float yaw = m_OffsetPos.y;
    if (eng::GameObject* player = MainGameTestStaticInfo::GetPlayer()) {
        yaw = player->GetTransform().GetLocalEulerAngles().y;
        // Arms the warning again, so losing the player a second time is logged too, while a
        // continuous absence logs only one line.
        m_WarnedNoPlayer = false;
    } else if (!m_WarnedNoPlayer) {
        eng::Log::Warn("CmnTestTransformFreeze on ", GetGameObject().GetPath(),
                       ": no player is registered; keeping the yaw at ", yaw);
        m_WarnedNoPlayer = true;
    }
    m_OffsetPos = {TiltX, yaw, 0};
    t.SetLocalEulerAngles(m_OffsetPos);
}

} // namespace game
