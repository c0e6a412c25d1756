/*
 * Sends pointer clicks and code clicks through one guarded path.
 */
#include "engine/ui/Button.h"

namespace eng {

void Button::Describe(TypeBuilder<Button>& t) {
    DescribeSelectable(t);
    t.Setting("m_OnClick", &Button::m_OnClick);
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::Click() {
    if (!m_Interactable || !IsActiveAndEnabled()) return;
    InvokeAll(m_OnClick);
    // Loops over a copy, so listeners may add or clear listeners.
    auto listeners = m_Listeners;
    for (auto& fn : listeners) fn();
}

} // namespace eng
