/*
 * Builds an image's triangle list from its rect, its active sprite and its fill settings. Each
 * setter compares first and marks the vertices dirty only on a real change, so setting the same
 * value again costs no rebuild. PopulateMesh picks one of four builders by image type, and each
 * appends to the list in local units with m_Color on every vertex. The override sprite, while set,
 * takes the place of the normal one for UVs, borders, aspect and texture alike, because they all
 * go through ActiveSprite.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Trig.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace eng {

void Image::Describe(TypeBuilder<Image>& t) {
    // The shared graphic settings are registered first, then the image's own. The override sprite
    // is not among them, so it only exists as runtime state.
    DescribeGraphic(t);
    t.Setting("m_Sprite", &Image::m_Sprite)
        .Setting("m_Type", &Image::m_Type)
        .Setting("m_PreserveAspect", &Image::m_PreserveAspect)
        .Setting("m_FillCenter", &Image::m_FillCenter)
        .Setting("m_FillMethod", &Image::m_FillMethod)
        .Setting("m_FillAmount", &Image::m_FillAmount)
        .Setting("m_FillClockwise", &Image::m_FillClockwise)
        .Setting("m_FillOrigin", &Image::m_FillOrigin)
        .Setting("m_PixelsPerUnitMultiplier", &Image::m_PixelsPerUnitMultiplier);
}

void Image::SetSprite(std::shared_ptr<Sprite> s) {
    if (s == m_Sprite) return;
    m_Sprite = std::move(s);
    SetVerticesDirty();
}

void Image::SetOverrideSprite(std::shared_ptr<Sprite> s) {
    if (s == m_OverrideSprite) return;
    m_OverrideSprite = std::move(s);
    SetVerticesDirty();
}

void Image::SetImageType(ImageType t) {
    if (t == m_Type) return;
    m_Type = t;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod m) {
    if (m == m_FillMethod) return;
    m_FillMethod = m;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    // Clamping comes before the comparison, so asking for 1.5 on an already full image becomes 1
    // and returns without a rebuild.
    amount = Clamp01(amount);
    if (amount == m_FillAmount) return;
    m_FillAmount = amount;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool cw) {
    if (cw == m_FillClockwise) return;
    m_FillClockwise = cw;
    SetVerticesDirty();
}

// The value is stored unchecked and its meaning depends on the fill method: linear fills treat
// everything except 1 as left or bottom, while radial fills clamp it to 0..3.
void Image::SetFillOrigin(int origin) {
    if (origin == m_FillOrigin) return;
    m_FillOrigin = origin;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool on) {
    if (on == m_PreserveAspect) return;
    m_PreserveAspect = on;
    SetVerticesDirty();
}

void Image::SetFillCenter(bool on) {
    if (on == m_FillCenter) return;
    m_FillCenter = on;
    SetVerticesDirty();
}

const Texture* Image::GetMainTexture() const {
    const Sprite* s = ActiveSprite();
    return s ? s->GetTexture().get() : nullptr;
}

void Image::PopulateMesh(std::vector<DrawVertex>& out, const UiRect& rect, float) {
    const Sprite* s = ActiveSprite();
    // Without a sprite the UVs span the full 0..1 square.
    Vec2 uv0{0, 0}, uv1{1, 1};
    if (s) {
        uv0 = s->PixelToUv({0, 0});
        uv1 = s->PixelToUv(s->GetSize());
    }
    switch (m_Type) {
    case ImageType::Sliced:
    case ImageType::Tiled:
        // A sprite without borders has nothing to slice, so it is stretched over the whole rect
        // like a simple image. This check also guarantees AddSliced a non-null sprite.
        if (s && s->HasBorder()) AddSliced(out, rect);
        else AddSimple(out, rect, uv0, uv1);
        break;
    case ImageType::Filled:
        // An empty fill emits no vertices at all. Linear fills need no special case at 1, since
        // they then yield the full quad, but a full radial fill is drawn as one quad instead of a
        // fan.
        if (m_FillAmount <= 0.0f) break;
        if (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical)
            AddLinearFill(out, AspectRect(rect), uv0, uv1);
        else if (m_FillAmount >= 1.0f) AddSimple(out, AspectRect(rect), uv0, uv1);
        else AddRadialFill(out, AspectRect(rect), uv0, uv1);
        break;
    case ImageType::Simple:
    default:
        AddSimple(out, AspectRect(rect), uv0, uv1);
        break;
    }
}

// Fits the sprite's aspect ratio inside the rect by shrinking one side, never growing either. A
// square sprite in a 200 by 100 rect gets width 100; with x at -100 the pivot fraction is 0.5, so
// the new x is -50. Empty sizes return the rect unchanged, which keeps the divisions below away
// from zero.
UiRect Image::AspectRect(const UiRect& r) const {
    const Sprite* s = ActiveSprite();
    if (!m_PreserveAspect || !s || s->GetSize().x <= 0 || s->GetSize().y <= 0 || r.width <= 0 || r.height <= 0)
        return r;
    float spriteAspect = s->GetSize().x / s->GetSize().y;
    float rectAspect = r.width / r.height;
    // Shrink about the pivot, which sits at the origin of the local rect.
    UiRect o = r;
    if (spriteAspect > rectAspect) {
        o.height = r.width / spriteAspect;
        float pivotY = r.height > 0 ? -r.y / r.height : 0.5f;
        o.y = -pivotY * o.height;
    } else {
        o.width = r.height * spriteAspect;
        float pivotX = r.width > 0 ? -r.x / r.width : 0.5f;
        o.x = -pivotX * o.width;
    }
    return o;
}

void Image::AddSimple(std::vector<DrawVertex>& out, UiRect r, Vec2 uv0, Vec2 uv1) const {
    AddQuad(out, r.Min(), r.Max(), uv0, uv1, m_Color);
}

void Image::AddSliced(std::vector<DrawVertex>& out, const UiRect& r) const {
    const Sprite& s = *ActiveSprite();
    Vec4 b = s.GetBorder();   // left, bottom, right, top in pixels
    float mult = m_PixelsPerUnitMultiplier > 0 ? m_PixelsPerUnitMultiplier : 1.0f;
    // At 100 pixels per unit and a multiplier of 1, a border pixel is one local unit; at 200 it is
    // half a unit, so a 20 pixel border is drawn 10 units wide.
    float unitsPerPixel = 100.0f / s.GetPixelsPerUnit() / mult;
    float l = b.x * unitsPerPixel, bo = b.y * unitsPerPixel, ri = b.z * unitsPerPixel, t = b.w * unitsPerPixel;
    // Borders wider than the rect shrink together so the corners meet.
    if (l + ri > r.width && l + ri > 0) {
        float k = r.width / (l + ri);
        l *= k;
        ri *= k;
    }
    if (bo + t > r.height && bo + t > 0) {
        float k = r.height / (bo + t);
        bo *= k;
        t *= k;
    }
    Vec2 size = s.GetSize();
    // Cut lines of the three by three grid, in local units and in sprite pixels. A centred rect
    // 200 wide with 20 unit borders is cut at -100, -80, 80 and 100. The pixel cuts use the
    // unshrunk border, so squeezed corners still show their whole artwork.
    float xs[4] = {r.XMin(), r.XMin() + l, r.XMax() - ri, r.XMax()};
    float ys[4] = {r.YMin(), r.YMin() + bo, r.YMax() - t, r.YMax()};
    float us[4] = {0, b.x, size.x - b.z, size.x};
    float vs[4] = {0, b.y, size.y - b.w, size.y};
    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi) {
            if (xi == 1 && yi == 1 && !m_FillCenter) continue;
            // Drops cells with no area, such as those of a missing border or a centre squeezed out
            // by the shrinking above.
            if (xs[xi + 1] - xs[xi] <= 0 || ys[yi + 1] - ys[yi] <= 0) continue;
            AddQuad(out, {xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}, s.PixelToUv({us[xi], vs[yi]}),
                    s.PixelToUv({us[xi + 1], vs[yi + 1]}), m_Color);
        }
}

void Image::AddLinearFill(std::vector<DrawVertex>& out, UiRect r, Vec2 uv0, Vec2 uv1) const {
    // Position and UV are cut by the same fraction, so the sprite is cropped rather than squashed.
    // With width 200 and amount 0.25 from the right, the quad covers the last 50 units and the
    // last quarter of the UV range.
    float a = m_FillAmount;
    Vec2 p0 = r.Min(), p1 = r.Max();
    if (m_FillMethod == FillMethod::Horizontal) {
        if (m_FillOrigin == 1) {   // from the right
            p0.x = p1.x - r.width * a;
            uv0.x = uv1.x - (uv1.x - uv0.x) * a;
        } else {
            p1.x = p0.x + r.width * a;
            uv1.x = uv0.x + (uv1.x - uv0.x) * a;
        }
    } else {
        if (m_FillOrigin == 1) {   // from the top
            p0.y = p1.y - r.height * a;
            uv0.y = uv1.y - (uv1.y - uv0.y) * a;
        } else {
            p1.y = p0.y + r.height * a;
            uv1.y = uv0.y + (uv1.y - uv0.y) * a;
        }
    }
    AddQuad(out, p0, p1, uv0, uv1, m_Color);
}

void Image::AddRadialFill(std::vector<DrawVertex>& out, const UiRect& r, Vec2 uv0, Vec2 uv1) const {
    // A fan from the centre over the rect's boundary between the start and the
    // end of the sweep, through every corner on the way.
    Vec2 c = r.Center();
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    if (hw <= 0 || hh <= 0) return;
    static const float OriginAngle[4] = {-90.0f, 0.0f, 90.0f, 180.0f};   // bottom, right, top, left
    float start = OriginAngle[std::clamp(m_FillOrigin, 0, 3)];
    float dir = m_FillClockwise ? -1.0f : 1.0f;
    float sweep = 360.0f * m_FillAmount;

    // Casts a ray from the centre and stops at whichever edge it meets first. A nearly
    // axis-parallel ray skips the edge pair it would never reach, avoiding a division by almost
    // zero.
    auto boundary = [&](float deg) {
        float dx = eng::Cos(deg * Deg2Rad), dy = eng::Sin(deg * Deg2Rad);
        float t = 1e30f;
        if (std::fabs(dx) > 1e-6f) t = std::min(t, hw / std::fabs(dx));
        if (std::fabs(dy) > 1e-6f) t = std::min(t, hh / std::fabs(dy));
        return Vec2{c.x + dx * t, c.y + dy * t};
    };
    std::vector<std::pair<float, Vec2>> pts;   // travel from the start, point
    pts.push_back({0.0f, boundary(start)});
    const Vec2 corners[4] = {{r.XMax(), r.YMax()}, {r.XMin(), r.YMax()}, {r.XMin(), r.YMin()}, {r.XMax(), r.YMin()}};
    for (Vec2 k : corners) {
        float a = eng::Atan2(k.y - c.y, k.x - c.x) * Rad2Deg;
        // Degrees from the start to this corner in the sweep's direction; adding 720 keeps the
        // fmod input positive. On a square filled 0.25 clockwise from the bottom, the start is -90
        // and the sweep 90. The bottom-left corner at -135 has travel 45 and is kept, giving two
        // triangles. Corners practically on either end are dropped, as the end points already
        // cover them.
        float travel = std::fmod((a - start) * dir + 720.0f, 360.0f);
        if (travel > 1e-4f && travel < sweep - 1e-4f) pts.push_back({travel, k});
    }
    pts.push_back({sweep, boundary(start + dir * sweep)});
    // Corners were gathered in a fixed order, but the fan needs its neighbours in order of travel.
    std::sort(pts.begin(), pts.end(), [](const auto& x, const auto& y) { return x.first < y.first; });

    // UVs follow the point's place in the rect, so the picture stays still while the sweep
    // uncovers it.
    auto vert = [&](Vec2 p) {
        Vec2 f{(p.x - r.x) / r.width, (p.y - r.y) / r.height};
        return DrawVertex{{p.x, p.y, 0}, {Lerp(uv0.x, uv1.x, f.x), Lerp(uv0.y, uv1.y, f.y)}, m_Color};
    };
    DrawVertex centre = vert(c);
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        out.push_back(centre);
        out.push_back(vert(pts[i].second));
        out.push_back(vert(pts[i + 1].second));
    }
}

} // namespace eng
