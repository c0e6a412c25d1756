#pragma once
// Marks the box collider of its object for development drawing and switches
// itself off before its first frame. The box it stands for is the object's
// world position plus the collider's centre, and the collider's size, both
// scaled by the object's local x scale (GetGizmoCenter/GetGizmoSize); with
// --debug-physics the renderer draws every collider. Owned by its object.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {
class BoxCollider;
}

namespace game {

class CmnDebugDrawGizmoBoxCollider : public eng::Component {
    ENG_COMPONENT(CmnDebugDrawGizmoBoxCollider)
public:
    static void Describe(eng::TypeBuilder<CmnDebugDrawGizmoBoxCollider>&) {}

    void Start() override;
    bool WantsUpdates() const override { return false; }
    // The wire box: centre in world units and size; zero without a box collider.
    eng::Vec3 GetGizmoCenter() const;
    eng::Vec3 GetGizmoSize() const;

private:
    eng::Handle<eng::BoxCollider> m_Box;
};

} // namespace game
