#pragma once
// A value between a minimum and a maximum (optionally whole numbers) shown by
// a fill rect that spans from the start to the value and a handle rect placed
// at it, in one of four directions. Pressing or dragging on it sets the value
// from the pointer's place along the handle's (or the fill's) parent rect. A
// change invokes the bound calls with the new value (a float) and the code
// listeners; setting the same value again does not. Owned by its object;
// main thread.
#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiCall.h"

namespace eng {

class RectTransform;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public PointerDragHandler {
    ENG_COMPONENT(Slider)
public:
    static void Describe(TypeBuilder<Slider>& t);

    float GetValue() const { return m_Value; }
    // Clamped (and rounded for whole numbers); notifies when it changes.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0 at the minimum, 1 at the maximum; 0 when they are equal.
    float GetNormalizedValue() const;
    void SetNormalizedValue(float n);
    float GetMinValue() const { return m_MinValue; }
    float GetMaxValue() const { return m_MaxValue; }
    void SetRange(float min, float max);
    void SetWholeNumbers(bool on);
    SliderDirection GetDirection() const { return m_Direction; }
    void SetDirection(SliderDirection d);
    void SetFillRect(RectTransform* rt);
    void SetHandleRect(RectTransform* rt);
    void AddListener(std::function<void(float)> fn) { m_Listeners.push_back(std::move(fn)); }
    // The calls bound in the data file ("m_OnValueChanged").
    const std::vector<UiCall>& ValueChangedCalls() const { return m_OnValueChanged; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEnable() override;
    void Start() override;

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void SetFromPointer(Vec2 screen);

    Handle<RectTransform> m_FillRect;
    Handle<RectTransform> m_HandleRect;
    SliderDirection m_Direction = SliderDirection::LeftToRight;
    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    bool m_WholeNumbers = false;
    float m_Value = 0.0f;
    std::vector<UiCall> m_OnValueChanged;
    std::vector<std::function<void(float)>> m_Listeners;
};

} // namespace eng
