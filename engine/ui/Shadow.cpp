/*
 * Doubles a graphic's vertex list so that a shifted, recoloured copy is drawn before the original.
 * The setters mark the graphic's vertices dirty on a real change, as the effect's values are baked
 * into the mesh.
 */
#include "engine/ui/Shadow.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace eng {

void Shadow::Describe(TypeBuilder<Shadow>& t) {
    t.Setting("m_EffectColor", &Shadow::m_EffectColor)
        .Setting("m_EffectDistance", &Shadow::m_EffectDistance)
        .Setting("m_UseGraphicAlpha", &Shadow::m_UseGraphicAlpha);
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

void Shadow::MarkGraphicDirty() {
    if (Graphic* g = GetGameObject().GetComponent<Graphic>()) g->SetVerticesDirty();
}

void Shadow::ModifyMesh(std::vector<DrawVertex>& vertices) {
    std::size_t n = vertices.size();
    vertices.resize(n * 2);
    // The shadow goes first so the original draws over it.
    for (std::size_t i = 0; i < n; ++i) {
        // The original is saved to the second half before its slot becomes shadow; with n = 6,
        // vertex 2 moves to 8.
        vertices[n + i] = vertices[i];
        DrawVertex& s = vertices[i];
        s.position.x += m_EffectDistance.x;
        s.position.y += m_EffectDistance.y;
        Color c = m_EffectColor;
        // s.color is still the vertex's own here; 0.5 effect alpha on a 0.5 vertex gives 0.25.
        if (m_UseGraphicAlpha) c.a *= s.color.a;
        s.color = c;
    }
}

} // namespace eng
