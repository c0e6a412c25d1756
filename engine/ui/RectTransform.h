#pragma once
// The rectangle a UI object occupies, placed relative to its parent's
// rectangle: anchors (fractions of the parent's rect) with a pivot, an
// anchored position of the pivot from the anchors' reference point, and a size
// added to the anchors' span. The canvas lays its tree out before drawing and
// before input is raycast, and writes each object's local position; a local
// position changed by game code (tweens, pressed labels) is read back into
// the anchored position at the next layout, so both views stay one state.
// Scale and rotation stay the Transform's. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace eng {

class GameObject;

class RectTransform : public Component {
    ENG_COMPONENT(RectTransform)
public:
    static void Describe(TypeBuilder<RectTransform>& t);

    // The object's rect transform, added when it has none.
    static RectTransform& Of(GameObject& obj);

    // Each setter that changes a value counts in LayoutEpoch.
    Vec2 GetAnchorMin() const { return m_AnchorMin; }
    void SetAnchorMin(Vec2 v) { Change(m_AnchorMin, v); }
    Vec2 GetAnchorMax() const { return m_AnchorMax; }
    void SetAnchorMax(Vec2 v) { Change(m_AnchorMax, v); }
    Vec2 GetPivot() const { return m_Pivot; }
    void SetPivot(Vec2 v) { Change(m_Pivot, v); }
    Vec3 GetAnchoredPosition() const { return m_AnchoredPosition; }
    void SetAnchoredPosition(Vec3 v) { Change(m_AnchoredPosition, v); }
    void SetAnchoredPosition(Vec2 v) { Change(m_AnchoredPosition, {v.x, v.y, m_AnchoredPosition.z}); }
    Vec2 GetSizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(Vec2 v) { Change(m_SizeDelta, v); }
    // Anchors, pivot and placement in one call.
    void SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec3 anchoredPosition, Vec2 sizeDelta);

    // The rect from the last layout, in local units around the pivot.
    const UiRect& GetRect() const { return m_Rect; }
    // Screen or world point inside the last laid-out rect (through the world matrix).
    bool ContainsWorldPoint(Vec3 world) const;
    // A world point in this object's local units (z dropped).
    Vec2 WorldToLocal(Vec3 world) const;

    // Layout against the parent's rect (in the parent's local units). Writes
    // the local position; returns whether the rect changed.
    bool ApplyLayout(const UiRect& parentRect);
    // For a canvas root: the rect is given, the position is the canvas's business.
    bool SetRootRect(Vec2 size);

    bool WantsUpdates() const override { return false; }

private:
    template <class V> void Change(V& field, V v) {
        if (field == v) return;
        field = v;
        CountLayoutChange();
    }

    Vec2 m_AnchorMin{0.5f, 0.5f};
    Vec2 m_AnchorMax{0.5f, 0.5f};
    Vec2 m_Pivot{0.5f, 0.5f};
    Vec3 m_AnchoredPosition{};
    Vec2 m_SizeDelta{100, 100};

    UiRect m_Rect;
    bool m_Written = false;      // layout has written the local position at least once
    Vec3 m_WrittenLocal{};       // the local position layout last wrote
    Vec2 m_WrittenAnchorRef{};   // the anchor reference point it was written from
};

} // namespace eng
