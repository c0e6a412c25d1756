/*
 * Draws one quad whose uvs are the corners of the UV rectangle. Setting a new texture or
 * rectangle, and enabling, go through EnsureRepeat, which gives the texture repeat wrapping once
 * the rectangle leaves 0..1; scrolling reaches it through SetUVRect.
 */
#include "engine/ui/RawImage.h"

#include <cmath>

#include "engine/render/Texture.h"

namespace eng {

void RawImage::Describe(TypeBuilder<RawImage>& t) {
    DescribeGraphic(t);
    t.Setting("m_Texture", &RawImage::m_Texture).Setting("m_UVRect", &RawImage::m_UVRect);
}

void RawImage::SetTexture(std::shared_ptr<Texture> tex) {
    if (tex == m_Texture) return;
    m_Texture = std::move(tex);
    EnsureRepeat();
    SetVerticesDirty();
}

void RawImage::SetUVRect(Vec4 r) {
    if (r == m_UVRect) return;
    m_UVRect = r;
    EnsureRepeat();
    SetVerticesDirty();
}

void RawImage::ScrollUV(Vec2 delta) {
    Vec4 r = m_UVRect;
    // Whole turns change nothing on a repeating texture; dropping them keeps
    // the coordinates small so precision holds over long runs.
    r.x = float(std::fmod(double(r.x) + delta.x, 1.0));
    r.y = float(std::fmod(double(r.y) + delta.y, 1.0));
    // fmod keeps the sign of its input, so a scroll to -0.25 is moved up to 0.75, the same place
    // on a repeating texture.
    if (r.x < 0) r.x += 1.0f;
    if (r.y < 0) r.y += 1.0f;
    SetUVRect(r);
}

void RawImage::OnEnable() {
    Graphic::OnEnable();
    EnsureRepeat();
}

void RawImage::EnsureRepeat() {
    if (!m_Texture) return;
    bool inside = m_UVRect.x >= 0 && m_UVRect.y >= 0 && m_UVRect.x + m_UVRect.z <= 1 && m_UVRect.y + m_UVRect.w <= 1;
    // The wrap mode belongs to the texture, so other users of it see the switch, and it is not set
    // back when the rectangle returns inside.
    if (!inside && m_Texture->GetWrap() != TextureWrap::Repeat) m_Texture->SetWrap(TextureWrap::Repeat);
}

void RawImage::PopulateMesh(std::vector<DrawVertex>& out, const UiRect& rect, float) {
    Vec2 uv0{m_UVRect.x, m_UVRect.y};
    Vec2 uv1{m_UVRect.x + m_UVRect.z, m_UVRect.y + m_UVRect.w};
    AddQuad(out, rect.Min(), rect.Max(), uv0, uv1, m_Color);
}

} // namespace eng
