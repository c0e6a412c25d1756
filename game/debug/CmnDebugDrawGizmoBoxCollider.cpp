/*
 * Start looks up the collider once, and both getters check that handle on each call, returning
 * zero vectors when it is empty, as it is before Start.
 */
#include "game/debug/CmnDebugDrawGizmoBoxCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace game {

void CmnDebugDrawGizmoBoxCollider::Start() {
    m_Box = GetGameObject().GetComponent<eng::BoxCollider>();
    if (!m_Box) eng::Log::Warn("CmnDebugDrawGizmoBoxCollider on ", GetGameObject().GetPath(), ": no box collider");
    SetEnabled(false);
}

eng::Vec3 CmnDebugDrawGizmoBoxCollider::GetGizmoCenter() const {
    const eng::BoxCollider* box = m_Box.Get();
    if (!box) return {};
    const eng::Transform& t = GetTransform();
    // Rotation and the y and z scales are not applied: a centre of (0, 1, 0) at x scale 2 lies 2
    // units above the position.
    return t.GetPosition() + box->GetCenter() * t.GetLocalScale().x;
}

eng::Vec3 CmnDebugDrawGizmoBoxCollider::GetGizmoSize() const {
    const eng::BoxCollider* box = m_Box.Get();
    if (!box) return {};
    return box->GetSize() * GetTransform().GetLocalScale().x;
}

} // namespace game
