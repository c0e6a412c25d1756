/*
 * Runs a click, from the pointer or from code, through the process-wide listener, the calls bound
 * in data and the listeners added in code, in that order.
 */
#include "engine/ui/Button.h"

namespace eng {

namespace {
std::function<void(Button&)>& AnyClickListener() {
    static std::function<void(Button&)> fn;
    return fn;
}
} // namespace

void Button::SetAnyClickListener(std::function<void(Button&)> fn) { AnyClickListener() = std::move(fn); }

void Button::Describe(TypeBuilder<Button>& t) {
    DescribeSelectable(t);
    t.Setting("m_OnClick", &Button::m_OnClick);
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::Click() {
    if (!m_Interactable || !IsActiveAndEnabled()) return;
    if (AnyClickListener()) AnyClickListener()(*this);
    InvokeAll(m_OnClick);
    // Loops over a copy, so a listener may add or remove listeners while it runs.
    auto listeners = m_Listeners;
    for (auto& fn : listeners) fn();
}

} // namespace eng
