/*
 * Keeps a value within a range and shows it through the anchors of a fill and a handle rect.
 * Values set by code or by the pointer meet in Set, which clamps, stores, refreshes the visuals
 * and then notifies. The pointer path first turns a screen point into a fraction of the track,
 * measured on the rect from the last layout.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void Slider::Describe(TypeBuilder<Slider>& t) {
    DescribeSelectable(t);
    t.Setting("m_FillRect", &Slider::m_FillRect)
        .Setting("m_HandleRect", &Slider::m_HandleRect)
        .Setting("m_Direction", &Slider::m_Direction)
        .Setting("m_MinValue", &Slider::m_MinValue)
        .Setting("m_MaxValue", &Slider::m_MaxValue)
        .Setting("m_WholeNumbers", &Slider::m_WholeNumbers)
        .Setting("m_Value", &Slider::m_Value)
        .Setting("m_OnValueChanged", &Slider::m_OnValueChanged);
}

float Slider::ClampValue(float v) const {
    // Sorting the bounds lets a range given backwards clamp too: with minimum 10 and maximum 0, a
    // value of 12 becomes 10.
    float lo = std::min(m_MinValue, m_MaxValue), hi = std::max(m_MinValue, m_MaxValue);
    v = Clamp(v, lo, hi);
    if (m_WholeNumbers) v = std::round(v);
    return v;
}

float Slider::GetNormalizedValue() const {
    if (m_MinValue == m_MaxValue) return 0.0f;
    return InverseLerp(m_MinValue, m_MaxValue, m_Value);
}

void Slider::SetNormalizedValue(float n) { SetValue(Lerp(m_MinValue, m_MaxValue, Clamp01(n))); }

void Slider::SetRange(float min, float max) {
    m_MinValue = min;
    m_MaxValue = max;
    // Runs the current value through the new limits: 5 in a new range of 0 to 3 becomes 3 and is
    // notified, while 2 stays and is not.
    Set(m_Value, true);
}

void Slider::SetWholeNumbers(bool on) {
    m_WholeNumbers = on;
    Set(m_Value, true);
}

void Slider::SetDirection(SliderDirection d) {
    m_Direction = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rt) {
    m_FillRect = rt;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rt) {
    m_HandleRect = rt;
    UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
    float c = ClampValue(v);
    bool changed = c != m_Value;
    m_Value = c;
    // Needed even when the value is unchanged, because a new range moves its place: 5 sits at 0.5
    // in 0 to 10 but at 0.25 in 0 to 20.
    UpdateVisuals();
    if (!changed || !notify) return;
    InvokeAll(m_OnValueChanged, MessageArg(c));
    // Walks a copy, since a listener may call AddListener and reallocate the vector. A listener
    // added that way is first called on the next change.
    auto listeners = m_Listeners;
    for (auto& fn : listeners) fn(c);
}

void Slider::UpdateVisuals() {
    float n = GetNormalizedValue();
    bool vertical = m_Direction == SliderDirection::BottomToTop || m_Direction == SliderDirection::TopToBottom;
    bool reverse = m_Direction == SliderDirection::RightToLeft || m_Direction == SliderDirection::TopToBottom;
    auto axis = [vertical](Vec2& v) -> float& { return vertical ? v.y : v.x; };
    if (RectTransform* fill = m_FillRect.Get()) {
        Vec2 mn{0, 0}, mx{1, 1};
        Image* img = fill->GetGameObject().GetComponent<Image>();
        // A filled image keeps its full-size anchors and shows the value by its fill amount; other
        // fills are shortened along the axis instead.
        if (img && img->GetImageType() == ImageType::Filled) {
            img->SetFillAmount(n);
        } else if (reverse) {
            // The fill grows from the far end: at n = 0.25 it spans 0.75 to 1.
            axis(mn) = 1.0f - n;
        } else {
            axis(mx) = n;
        }
        fill->SetAnchorMin(mn);
        fill->SetAnchorMax(mx);
    }
    if (RectTransform* handle = m_HandleRect.Get()) {
        Vec2 mn{0, 0}, mx{1, 1};
        // Equal anchors on the main axis pin the handle to a point, so its size there is its own
        // size delta; across the axis it stretches with the parent.
        axis(mn) = axis(mx) = reverse ? 1.0f - n : n;
        handle->SetAnchorMin(mn);
        handle->SetAnchorMax(mx);
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    // The handle's anchors are fractions of its parent's rect, so the pointer must be measured
    // against that same rect to land under the handle. The fill's parent and then the slider
    // itself stand in when there is none.
    RectTransform* track = nullptr;
    if (RectTransform* h = m_HandleRect.Get(); h && h->GetGameObject().GetParent())
        track = &RectTransform::Of(*h->GetGameObject().GetParent());
    else if (RectTransform* f = m_FillRect.Get(); f && f->GetGameObject().GetParent())
        track = &RectTransform::Of(*f->GetGameObject().GetParent());
    else
        track = &RectTransform::Of(GetGameObject());
    const UiRect& r = track->GetRect();
    Vec2 p = track->WorldToLocal({screen.x, screen.y, 0});
    bool vertical = m_Direction == SliderDirection::BottomToTop || m_Direction == SliderDirection::TopToBottom;
    bool reverse = m_Direction == SliderDirection::RightToLeft || m_Direction == SliderDirection::TopToBottom;
    float len = vertical ? r.height : r.width;
    if (len <= 0) return;
    // The rect's origin is relative to the pivot: with a width of 200 and r.x at -100, a point at
    // 50 gives 150 / 200 = 0.75.
    float n = Clamp01(vertical ? (p.y - r.y) / len : (p.x - r.x) / len);
    SetNormalizedValue(reverse ? 1.0f - n : n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    // The base records the press and its pointer id first; OnDrag depends on both.
    Selectable::OnPointerDown(e);
    if (m_Interactable) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    // Does not ask whether the pointer is inside, so a drag goes on past the slider's edges,
    // clamped to its ends.
    if (m_Interactable && m_PointerDown && e.pointerId == m_PressingPointer) SetFromPointer(e.position);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Settings can put a value in m_Value without passing through Set, so it is clamped here,
    // without notifying listeners.
    m_Value = ClampValue(m_Value);
    UpdateVisuals();
}

void Slider::Start() {
    Selectable::Start();
    UpdateVisuals();
}

} // namespace eng
