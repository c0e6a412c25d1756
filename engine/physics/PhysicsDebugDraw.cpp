/*
 * Each Draw collects the current world's wireframe afresh, turns it into triangles with
 * AppendStrips and submits them as one batch. Lines and vertices sit in two member buffers that
 * are cleared, not freed, between frames.
 */
#include "engine/physics/PhysicsDebugDraw.h"

namespace eng {

void PhysicsDebugDrawable::AppendStrips(const std::vector<DebugLine>& lines, Vec3 eye, float width,
                                        std::vector<DrawVertex>& out) {
    out.reserve(out.size() + lines.size() * 6);
    for (const DebugLine& l : lines) {
        const Vec3 dir = l.to - l.from;
        const Vec3 mid = (l.from + l.to) * 0.5f;
        const float distance = std::max(Distance(mid, eye), 0.01f);
        // At right angles to both the line and the view, so the strip faces the eye. A line
        // pointing straight at the eye gives a zero cross product, hence the fallbacks.
        Vec3 side = Cross(dir, mid - eye).Normalized();
        if (side.SqrLength() == 0) side = Cross(dir, Vec3::Up()).Normalized();
        if (side.SqrLength() == 0) side = Vec3::Right();
        // Half the width goes to each side: width 0.002 at distance 10 gives 0.01 each way.
        side *= 0.5f * width * distance;
        const DrawVertex a{l.from - side, {0, 0}, l.color}, b{l.from + side, {1, 0}, l.color};
        const DrawVertex c{l.to + side, {1, 1}, l.color}, d{l.to - side, {0, 1}, l.color};
        out.insert(out.end(), {a, b, c, a, c, d});
    }
}

void PhysicsDebugDrawable::Draw(DrawContext& ctx) {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world || !world->IsDebugDraw()) return;
    m_Lines.clear();
    world->CollectDebugLines(m_Lines);
    if (m_Lines.empty()) return;
    // Width per unit of distance: pixels over the screen height, at a 60 degree view.
    const float perUnit = m_LineWidthPixels * 1.1547f / float(std::max(ctx.ScreenHeight(), 1));
    m_Vertices.clear();
    AppendStrips(m_Lines, ctx.CameraPosition(), perUnit, m_Vertices);
    DrawBatchDesc batch;
    batch.vertices = m_Vertices.data();
    batch.vertexCount = m_Vertices.size();
    batch.blend = DrawBlend::Alpha;
    batch.depthTest = false;
    batch.depthWrite = false;
    ctx.Submit(batch);
}

} // namespace eng
