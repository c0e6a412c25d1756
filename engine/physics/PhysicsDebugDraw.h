#pragma once
// Draws the physics world's collider wireframes inside a camera's pass while
// debug drawing is on (PhysicsWorld::SetDebugDraw, option --debug-physics).
// The app owns it and registers it with DrawRegistry::Add, and removes it
// before it dies. Lines become camera-facing strips about LineWidthPixels
// wide, drawn over the scene without depth test. Render phase only.
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DrawApi.h"

namespace eng {

class PhysicsDebugDrawable final : public CameraDrawable {
public:
    // Object layer the camera's culling mask is tested against.
    int m_Layer = 0;
    float m_LineWidthPixels = 2.0f;

    int DrawLayer() const override { return m_Layer; }
    int RenderQueue() const override { return 4000; }
    Vec3 SortPosition() const override { return {}; }
    void Draw(DrawContext& ctx) override;

    // Camera-facing strips for lines seen from eye (two triangles per line),
    // each about width world units wide at one unit of distance.
    static void AppendStrips(const std::vector<DebugLine>& lines, Vec3 eye, float width, std::vector<DrawVertex>& out);

private:
    std::vector<DebugLine> m_Lines;
    std::vector<DrawVertex> m_Vertices;
};

} // namespace eng
