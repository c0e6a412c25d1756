/*
 * Animates a demonstration screen from frame time and answers its button and slider messages.
 * Update advances the counter, progress slider, scroller, spinner and gauge, while the two
 * handlers refresh the panel and the labels. Each widget handle is tested before use, so a screen
 * may leave any of them unbound. A second component keeps its object at an offset from a target.
 */
#include "engine/ui/UiShowcaseHud.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trig.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextFormat.h"

namespace eng {

void UiShowcaseHud::Describe(TypeBuilder<UiShowcaseHud>& t) {
    t.Setting("m_CounterText", &UiShowcaseHud::m_CounterText)
        .Setting("m_ProgressSlider", &UiShowcaseHud::m_ProgressSlider)
        .Setting("m_ProgressText", &UiShowcaseHud::m_ProgressText)
        .Setting("m_Panel", &UiShowcaseHud::m_Panel)
        .Setting("m_PressText", &UiShowcaseHud::m_PressText)
        .Setting("m_Scroller", &UiShowcaseHud::m_Scroller)
        .Setting("m_Spinner", &UiShowcaseHud::m_Spinner)
        .Setting("m_Gauge", &UiShowcaseHud::m_Gauge)
        .Setting("m_GaugeText", &UiShowcaseHud::m_GaugeText)
        .Setting("m_PanelColors", &UiShowcaseHud::m_PanelColors)
        .Setting("m_ScrollSpeed", &UiShowcaseHud::m_ScrollSpeed)
        .Setting("m_ProgressPerSecond", &UiShowcaseHud::m_ProgressPerSecond)
        .Setting("m_CounterPerSecond", &UiShowcaseHud::m_CounterPerSecond);
    // Data files bind to these strings through UiCall, so renaming one breaks the bindings that
    // use it.
    t.Message("OnClick_Button_Color", &UiShowcaseHud::OnClick_Button_Color)
        .Message("OnProgressChanged", &UiShowcaseHud::OnProgressChanged);
}

void UiShowcaseHud::Update() {
    float dt = Time::DeltaTime();
    m_Time += dt;
    m_Counter += dt * m_CounterPerSecond;
    // Restarting here holds the score to five digits, which fit the six-character field: 99999 is
    // shown with one leading space.
    if (m_Counter >= 100000) m_Counter = 0;
    if (Text* t = m_CounterText.Get()) t->SetText("SCORE" + PadLeft((long long)m_Counter, 6));
    if (Slider* s = m_ProgressSlider.Get()) {
        float n = s->GetNormalizedValue() + dt * m_ProgressPerSecond;
        // Passing the end restarts at 0 and drops the excess: 0.99 plus a step of 0.02 gives 1.01,
        // so the bar goes to 0.
        s->SetNormalizedValue(n > 1.0f ? 0.0f : n);
    }
    if (RawImage* r = m_Scroller.Get()) r->ScrollUV(m_ScrollSpeed * dt);
    if (Image* sp = m_Spinner.Get()) {
        // Fills over a second, then empties from the other side.
        float phase = std::fmod(m_Time, 2.0f);
        sp->SetFillClockwise(phase < 1.0f);
        // At 2.25 seconds the phase is 0.25, a quarter filled clockwise; at 3.25 it is 1.25, so
        // 0.75 remains, drawn the other way.
        sp->SetFillAmount(phase < 1.0f ? phase : 2.0f - phase);
    }
    if (Image* g = m_Gauge.Get()) {
        // Maps the sine's range of -1 to 1 onto 0 to 1, which serves as fill amount and colour
        // blend alike.
        float fit = 0.5f + 0.5f * eng::Sin(m_Time * 0.8f);
        g->SetFillAmount(fit);
        g->SetColor(Lerp(Color(0.3f, 0.85f, 0.35f), Color(0.95f, 0.35f, 0.25f), fit));
        // Scaling by 99 rather than 100 keeps a full gauge within two characters.
        if (Text* gt = m_GaugeText.Get()) gt->SetText(PadLeft(std::lround(fit * 99), 2));
    }
}

void UiShowcaseHud::OnClick_Button_Color() {
    ++m_Presses;
    // The remainder cycles through the colours: with three of them, a count of 4 picks index 1. An
    // empty list leaves the panel's colour alone, yet the press still counts.
    if (Image* p = m_Panel.Get(); p && !m_PanelColors.empty())
        p->SetColor(m_PanelColors[std::size_t(m_Presses) % m_PanelColors.size()]);
    if (Text* t = m_PressText.Get()) t->SetText("押した回数 Presses:" + PadLeft(m_Presses, 3));
}

void UiShowcaseHud::OnProgressChanged(float value) {
    // Expects a value from 0 to 1: 0.256 rounds to 26 and is padded to three characters, so the
    // label keeps its length.
    if (Text* t = m_ProgressText.Get()) t->SetText(PadLeft(std::lround(value * 100), 3) + "%");
}

void UiFollowTarget::Describe(TypeBuilder<UiFollowTarget>& t) {
    t.Setting("m_Target", &UiFollowTarget::m_Target)
        .Setting("m_TargetName", &UiFollowTarget::m_TargetName)
        .Setting("m_Offset", &UiFollowTarget::m_Offset);
}

// The name is looked up only while the handle is empty, so the search repeats each frame until an
// object is found, and the handle then keeps it. With no target the object stays where it is.
void UiFollowTarget::LateUpdate() {
    if (!m_Target && !m_TargetName.empty()) m_Target = GameObject::Find(m_TargetName);
    if (GameObject* g = m_Target.Get()) GetTransform().SetPosition(g->GetTransform().GetPosition() + m_Offset);
}

} // namespace eng
