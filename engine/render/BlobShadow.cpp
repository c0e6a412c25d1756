/*
 * Draws a flat textured square on the ground plane below its object. Enabling adds it to the draw
 * registry; disabling and destruction both remove it, so no pointer to a dead shadow stays listed.
 * Draw works out size and opacity from the object's height, then submits two triangles centred on
 * SortPosition.
 */
#include "engine/render/BlobShadow.h"

#include "engine/core/GameObject.h"
#include "engine/render/SoftTextures.h"
#include "engine/render/Texture.h"

namespace eng {

void BlobShadow::Describe(TypeBuilder<BlobShadow>& t) {
    t.Setting("m_Radius", &BlobShadow::m_Radius)
        .Setting("m_Opacity", &BlobShadow::m_Opacity)
        .Setting("m_GroundHeight", &BlobShadow::m_GroundHeight)
        .Setting("m_FadeHeight", &BlobShadow::m_FadeHeight)
        .Setting("m_Offset", &BlobShadow::m_Offset);
}

BlobShadow::~BlobShadow() { DrawRegistry::Remove(static_cast<CameraDrawable*>(this)); }

void BlobShadow::OnEnable() {
    DrawRegistry::Add(static_cast<CameraDrawable*>(this));
}

void BlobShadow::OnDisable() {
    DrawRegistry::Remove(static_cast<CameraDrawable*>(this));
}

int BlobShadow::DrawLayer() const { return GetGameObject().GetLayer(); }

Vec3 BlobShadow::SortPosition() const {
    Vec3 p = GetTransform().GetPosition();
    return {p.x + m_Offset.x, m_GroundHeight, p.z + m_Offset.y};
}

void BlobShadow::Draw(DrawContext& ctx) {
    Vec3 p = GetTransform().GetPosition();
    float height = std::max(0.0f, p.y - m_GroundHeight);
    // With the default settings a height of 1 gives a fade of 0.75, hence a radius of 0.6 * 0.9 =
    // 0.54 and an opacity of 0.3375. A fade height of 0 or less skips the division and turns
    // fading off.
    float fade = m_FadeHeight > 0 ? 1.0f - Clamp01(height / m_FadeHeight) : 1.0f;
    if (fade <= 0.0f || m_Opacity <= 0.0f) return;
    float r = m_Radius * (0.6f + 0.4f * fade);
    Color c(0.08f, 0.06f, 0.12f, m_Opacity * fade);
    Vec3 o = SortPosition() + Vec3{0, 0.01f, 0};   // just above the ground
    DrawVertex v[6];
    Vec3 corners[4] = {o + Vec3{-r, 0, -r}, o + Vec3{r, 0, -r}, o + Vec3{r, 0, r}, o + Vec3{-r, 0, r}};
    Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) v[i] = {corners[order[i]], uv[order[i]], c};
    DrawBatchDesc d;
    d.vertices = v;
    d.vertexCount = 6;
    d.texture = SoftTextures::Blob().get();
    d.blend = DrawBlend::Alpha;
    ctx.Submit(d);
}

} // namespace eng
