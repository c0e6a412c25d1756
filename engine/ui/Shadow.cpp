/*
 * Rewrites a graphic's triangle list so that displaced, tinted copies come before the original
 * geometry. The setters ignore an unchanged value and otherwise mark the object's Graphic dirty;
 * ModifyMesh reads the fields afresh when the geometry is next rebuilt.
 */
#include "engine/ui/Shadow.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace eng {

void Shadow::Describe(TypeBuilder<Shadow>& t) {
    t.Setting("m_EffectColor", &Shadow::m_EffectColor)
        .Setting("m_EffectDistance", &Shadow::m_EffectDistance)
        .Setting("m_UseGraphicAlpha", &Shadow::m_UseGraphicAlpha)
        .Setting("m_Outline", &Shadow::m_Outline);
}

void Shadow::SetEffectColor(Color c) {
    if (c == m_EffectColor) return;
    m_EffectColor = c;
    MarkGraphicDirty();
}

void Shadow::SetEffectDistance(Vec2 d) {
    if (d == m_EffectDistance) return;
    m_EffectDistance = d;
    MarkGraphicDirty();
}

void Shadow::SetOutline(bool on) {
    if (on == m_Outline) return;
    m_Outline = on;
    MarkGraphicDirty();
}

void Shadow::MarkGraphicDirty() {
    if (Graphic* g = GetGameObject().GetComponent<Graphic>()) g->SetVerticesDirty();
}

void Shadow::ModifyMesh(std::vector<DrawVertex>& vertices) {
    const Vec2 d = m_EffectDistance;
    // A plain shadow uses the first entry alone; an outline uses all eight.
    const Vec2 around[8] = {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y},
                            {d.x, 0},   {-d.x, 0},   {0, d.y},    {0, -d.y}};
    const std::size_t copies = m_Outline ? 8 : 1;
    const std::size_t n = vertices.size();
    // Six vertices with an outline become 54: the copies fill 0 to 47 and the original moves to 48
    // to 53.
    vertices.resize(n * (copies + 1));
    // The original goes last so it draws over its copies.
    std::copy(vertices.begin(), vertices.begin() + std::ptrdiff_t(n), vertices.begin() + std::ptrdiff_t(n * copies));
    for (std::size_t k = copies; k-- > 0;)
        for (std::size_t i = 0; i < n; ++i) {
            DrawVertex& s = vertices[k * n + i];
            // Copies read from the last block, which this loop never writes.
            s = vertices[copies * n + i];
            s.position.x += around[k].x;
            s.position.y += around[k].y;
            Color c = m_EffectColor;
            // s still holds the original vertex's colour here, so this must precede the assignment
            // below. An effect alpha of 0.5 on a vertex alpha of 0.5 gives 0.25.
            if (m_UseGraphicAlpha) c.a *= s.color.a;
            s.color = c;
        }
}

} // namespace eng
