#pragma once
// A clickable widget: a press released over it (while interactable) invokes
// its bound calls, set in data as handler names on named objects, then the
// listeners added in code. One process-wide listener hears every button's
// click first (a click sound). Owned by its object; main thread, input step.
#include <functional>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiCall.h"

namespace eng {

class Button : public Selectable, public PointerClickHandler {
    ENG_COMPONENT(Button)
public:
    static void Describe(TypeBuilder<Button>& t);

    // Runs the click as if tapped (does nothing when not interactable or inactive).
    void Click();
    void AddListener(std::function<void()> fn) { m_Listeners.push_back(std::move(fn)); }
    void RemoveAllListeners() { m_Listeners.clear(); }
    std::vector<UiCall>& OnClickCalls() { return m_OnClick; }
    // Hears every click of every button, before the button's own calls; empty to remove.
    static void SetAnyClickListener(std::function<void(Button&)> fn);

    void OnPointerClick(const PointerEventData& e) override;

private:
    std::vector<UiCall> m_OnClick;
    std::vector<std::function<void()>> m_Listeners;
};

} // namespace eng
