#pragma once
// A development follower: after the frame's updates its object stands on the
// world position of the object given by SetTransform, tilted 135 degrees
// down about x and turned to the registered player's local yaw. Without a
// registered player it keeps the last yaw it had (logged once). Nothing in
// the game adds it. Owned by its object.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class CmnTestTransformFreeze : public eng::Component {
    ENG_COMPONENT(CmnTestTransformFreeze)
public:
    static constexpr float TiltX = -135.0f;

    static void Describe(eng::TypeBuilder<CmnTestTransformFreeze>& t);

    void SetTransform(eng::GameObject* parent) { m_Parent = parent; }
    void LateUpdate() override;
    eng::Vec3 GetOffsetPos() const { return m_OffsetPos; }

private:
    eng::Handle<eng::GameObject> m_Parent;
    eng::Vec3 m_OffsetPos{};
    bool m_WarnedNoPlayer = false;
};

} // namespace game
