/*
 * Turns anchors, pivot, anchored position and size delta into a local position and a
 * pivot-relative rect. Setters only store values; GetRect and the hit test keep using the old rect
 * until ApplyLayout or SetRootRect runs. ApplyLayout needs the parent's rect to be current, so
 * parents must be laid out before children.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

namespace eng {

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Setting("m_AnchorMin", &RectTransform::m_AnchorMin)
        .Setting("m_AnchorMax", &RectTransform::m_AnchorMax)
        .Setting("m_Pivot", &RectTransform::m_Pivot)
        .Setting("m_AnchoredPosition", &RectTransform::m_AnchoredPosition)
        .Setting("m_SizeDelta", &RectTransform::m_SizeDelta);
}

RectTransform& RectTransform::Of(GameObject& obj) {
    if (RectTransform* rt = obj.GetComponent<RectTransform>()) return *rt;
    return obj.AddComponent<RectTransform>();
}

// Each field is compared on its own, so repeating a call with the same values counts no layout
// change.
void RectTransform::SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec3 anchoredPosition, Vec2 sizeDelta) {
    Change(m_AnchorMin, anchorMin);
    Change(m_AnchorMax, anchorMax);
    Change(m_Pivot, pivot);
    Change(m_AnchoredPosition, anchoredPosition);
    Change(m_SizeDelta, sizeDelta);
}

bool RectTransform::ContainsWorldPoint(Vec3 world) const { return m_Rect.Contains(WorldToLocal(world)); }

Vec2 RectTransform::WorldToLocal(Vec3 world) const {
    Vec3 p = GetTransform().InverseTransformPoint(world);
    return {p.x, p.y};
}

bool RectTransform::ApplyLayout(const UiRect& parent) {
    // With anchors 0 and 1, a parent 800 wide and a size delta of -20, the width is 780.
    Vec2 span{(m_AnchorMax.x - m_AnchorMin.x) * parent.width, (m_AnchorMax.y - m_AnchorMin.y) * parent.height};
    Vec2 size = span + m_SizeDelta;
    // The point of the parent's rect that the anchored position is measured from.
    Vec2 anchorRef{parent.x + parent.width * Lerp(m_AnchorMin.x, m_AnchorMax.x, m_Pivot.x),
                   parent.y + parent.height * Lerp(m_AnchorMin.y, m_AnchorMax.y, m_Pivot.y)};

    Transform& tr = GetTransform();
    Vec3 local = tr.GetLocalPosition();
    // The first layout skips this, so the anchored position wins over whatever local position the
    // object had. Later, a moved object wins over an anchored position set meanwhile. The old
    // reference point is subtracted because the move was made relative to that layout.
    if (m_Written && !(local == m_WrittenLocal)) {
        // Someone moved the object since the last layout: keep where they put it.
        m_AnchoredPosition = {local.x - m_WrittenAnchorRef.x, local.y - m_WrittenAnchorRef.y, local.z};
    }
    Vec3 want{anchorRef.x + m_AnchoredPosition.x, anchorRef.y + m_AnchoredPosition.y, m_AnchoredPosition.z};
    if (!(want == local)) tr.SetLocalPosition(want);
    m_Written = true;
    m_WrittenLocal = want;
    m_WrittenAnchorRef = anchorRef;

    UiRect r{-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
    // Position is not part of the result: a pure move returns false, while a new size or pivot
    // returns true.
    bool changed = !(r == m_Rect);
    m_Rect = r;
    return changed;
}

bool RectTransform::SetRootRect(Vec2 size) {
    UiRect r{-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
    bool changed = !(r == m_Rect);
    m_Rect = r;
    return changed;
}

} // namespace eng
