/*
 * Exposes the camera's settings to the type builder and poses the camera from them. While the
 * target handle resolves to nothing, the transform is left as it was.
 */
#include "game/camera/GameCameraSetting.h"

namespace game {

void GameCameraSetting::Describe(eng::TypeBuilder<GameCameraSetting>& t) {
    t.Setting("m_Dist", &GameCameraSetting::m_Dist)
        .Setting("m_RotX", &GameCameraSetting::m_RotX)
        .Setting("m_RotY", &GameCameraSetting::m_RotY)
        .Setting("m_Target", &GameCameraSetting::m_Target);
}

void GameCameraSetting::Place() {
    eng::GameObject* target = m_Target.Get();
    if (!target) return;
    eng::Transform& tr = GetTransform();
    tr.LookAt(target->GetTransform().GetPosition());
    // Must follow LookAt and precede the angles below, which replace that aim: forward (0, 0, 1)
    // with distance 10 gives (0, 0, -10).
    tr.SetPosition(tr.Forward() * -m_Dist);
    tr.SetLocalEulerAngles({m_RotX, m_RotY, 0});
}

} // namespace game
