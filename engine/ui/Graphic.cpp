/*
 * Caches a triangle list and rebuilds it lazily. Setters only mark it dirty; UpdateGeometry
 * compares the flag, the rect and, where it matters, the pixel scale with the last build, then has
 * the subclass fill the list and the enabled mesh effects alter it in component order. Hit tests
 * use the rect alone, so they work before any geometry exists.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMeshEffect.h"

namespace eng {

void Graphic::SetColor(Color c) {
    if (c == m_Color) return;
    m_Color = c;
    m_Dirty = true;
}

void Graphic::SetAlpha(float a) {
    Color c = m_Color;
    c.a = a;
    SetColor(c);
}

RectTransform& Graphic::GetRectTransform() { return RectTransform::Of(GetGameObject()); }

const std::vector<DrawVertex>& Graphic::UpdateGeometry(float pixelScale) {
    const UiRect& rect = GetRectTransform().GetRect();
    bool due = m_Dirty || !m_Built || !(rect == m_BuiltRect) || WantsRebuild() ||
               (DependsOnPixelScale() && pixelScale != m_BuiltScale);
    if (!due) return m_Vertices;
    // Cleared before the mesh is made, so a SetVerticesDirty call from PopulateMesh or an effect
    // survives and brings another rebuild on the next call.
    m_Dirty = false;
    m_Built = true;
    m_BuiltRect = rect;
    m_BuiltScale = pixelScale;
    ++m_RebuildCount;
    m_Vertices.clear();
    PopulateMesh(m_Vertices, rect, pixelScale);
    // Effects may add or remove components: walk a snapshot.
    std::vector<Handle<Component>> comps;
    for (const auto& c : GetGameObject().Components()) comps.emplace_back(c.get());
    for (auto& h : comps) {
        Component* c = h.Get();
        // An earlier effect may have destroyed or disabled this component, so its state is read at
        // its turn.
        if (!c || c->IsDestroyMarked() || !c->IsActiveAndEnabled()) continue;
        if (auto* fx = dynamic_cast<UiMeshEffect*>(c)) fx->ModifyMesh(m_Vertices);
    }
    return m_Vertices;
}

bool Graphic::HitTest(Vec3 worldPoint) {
    if (!m_RaycastTarget || !IsActiveAndEnabled()) return false;
    return GetRectTransform().ContainsWorldPoint(worldPoint);
}

void Graphic::AddQuad(std::vector<DrawVertex>& out, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color c) {
    DrawVertex tl{{min.x, max.y, 0}, {uvMin.x, uvMax.y}, c};
    DrawVertex tr{{max.x, max.y, 0}, {uvMax.x, uvMax.y}, c};
    DrawVertex br{{max.x, min.y, 0}, {uvMax.x, uvMin.y}, c};
    DrawVertex bl{{min.x, min.y, 0}, {uvMin.x, uvMin.y}, c};
    out.insert(out.end(), {tl, tr, br, br, bl, tl});
}

} // namespace eng
