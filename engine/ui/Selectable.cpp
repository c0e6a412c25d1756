/*
 * Turns pointer events and the interactable flag into one of three states and paints the target
 * graphic to match. The handlers record what the pointer did in the pressed and inside flags,
 * GetState derives the state from them on demand, and UpdateLook paints it as a tint or an
 * override sprite. A change to a flag has to be followed by UpdateLook, or the look lags behind
 * the state.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace eng {

void Selectable::SetInteractable(bool on) {
    if (on == m_Interactable) return;
    m_Interactable = on;
    // Drops the press, so switching back on while the pointer is still held shows Normal until a
    // new press.
    if (!on) m_PointerDown = false;
    UpdateLook();
}

SelectableState Selectable::GetState() const {
    if (!m_Interactable) return SelectableState::Disabled;
    // Exit leaves m_PointerDown alone, so a held pointer that slides off shows Normal and shows
    // Pressed again when it returns.
    if (m_PointerDown && m_PointerInside) return SelectableState::Pressed;
    return SelectableState::Normal;
}

Graphic* Selectable::GetTargetGraphic() const {
    if (Graphic* g = m_TargetGraphic.Get()) return g;
    return GetGameObject().GetComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEventData& e) {
    if (!m_Interactable) return;
    m_PointerDown = true;
    m_PressingPointer = e.pointerId;
    m_PointerInside = true;
    UpdateLook();
}

void Selectable::OnPointerUp(const PointerEventData& e) {
    // The latest press owns the widget: after pointer 0 and then pointer 1 go down, the release of
    // 0 is ignored.
    if (!m_PointerDown || e.pointerId != m_PressingPointer) return;
    m_PointerDown = false;
    UpdateLook();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    m_PointerInside = true;
    UpdateLook();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    m_PointerInside = false;
    UpdateLook();
}

void Selectable::OnDisable() {
    m_PointerDown = false;
    m_PointerInside = false;
    UpdateLook();
}

void Selectable::UpdateLook() {
    Graphic* g = GetTargetGraphic();
    if (!g) return;
    SelectableState s = IsActiveAndEnabled() ? GetState() : SelectableState::Normal;
    switch (m_Transition) {
    case SelectableTransition::ColorTint:
        g->SetTint(s == SelectableState::Pressed    ? m_PressedColor
                   : s == SelectableState::Disabled ? m_DisabledColor
                                                    : m_NormalColor);
        break;
    case SelectableTransition::SpriteSwap:
        if (auto* img = dynamic_cast<Image*>(g))
            img->SetOverrideSprite(s == SelectableState::Pressed    ? m_PressedSprite
                                   : s == SelectableState::Disabled ? m_DisabledSprite
                                                                    : nullptr);
        break;
    case SelectableTransition::None:
        break;
    }
}

} // namespace eng
