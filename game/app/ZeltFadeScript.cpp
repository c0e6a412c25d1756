/*
 * Fades an image by moving its alpha between 0 and 1. Begin sets the starting alpha, the direction
 * and the time left, and FadeRoutine then calls Step each frame until the time runs out and the
 * state returns to idle.
 */
#include "game/app/ZeltFadeScript.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RawImage.h"

namespace game {

void ZeltFadeScript::Awake() {
    m_RawImage = GetGameObject().GetComponent<eng::RawImage>();
    if (!m_RawImage) eng::Log::Error("ZeltFadeScript: \"", GetGameObject().GetPath(), "\" has no RawImage to fade");
    // A clear fade image is switched off from the start, so it neither draws nor takes taps.
    SetFadeAlpha(GetFadeAlpha());
}

// Started on every enable, because hiding the object cancels its routines.
void ZeltFadeScript::OnEnable() { StartRoutine(FadeRoutine()); }

eng::Routine ZeltFadeScript::FadeRoutine() {
    for (;;) {
        Step(eng::Time::UnscaledDeltaTime());
        co_await eng::NextFrame();
    }
}

// Replaces any running fade and jumps to the new one's starting alpha. Rejecting times that are
// not above 0 also keeps Step from dividing by zero.
void ZeltFadeScript::Begin(int state, float fadeTime) {
    if (!(fadeTime > 0)) {
        // Nothing to interpolate over: the fade is over before it starts.
        m_FadeState = 0;
        m_FadeTime = m_FadeTotalTime = 0;
        SetFadeAlpha(state == 1 ? 0.0f : 1.0f);
        return;
    }
    m_FadeState = state;
    m_FadeTime = m_FadeTotalTime = fadeTime;
    SetFadeAlpha(state == 1 ? 1.0f : 0.0f);
}

void ZeltFadeScript::SetFadeIn(float fadeTime) { Begin(1, fadeTime); }
void ZeltFadeScript::SetFadeOut(float fadeTime) { Begin(2, fadeTime); }

// For a 0.5 s fade out and a dt of 0.1, the time left is 0.4 and k is 0.2, so alpha is 0.2; a fade
// in would give 0.8.
void ZeltFadeScript::Step(float dt) {
    if (m_FadeState == 0) return;
    m_FadeTime = std::max(m_FadeTime - dt, 0.0f);
    const float k = std::clamp(1.0f - m_FadeTime / m_FadeTotalTime, 0.0f, 1.0f);
    const float from = m_FadeState == 1 ? 1.0f : 0.0f, to = 1.0f - from;
    SetFadeAlpha(from + (to - from) * k);
    if (m_FadeTime <= 0) m_FadeState = 0;
}

void ZeltFadeScript::SetFadeAlpha(float alpha) {
    eng::RawImage* image = m_RawImage.Get();
    // Step keeps counting without an image, so a fade still ends.
    if (!image) return;
    eng::Color c = image->GetColor();
    c.a = alpha;
    image->SetColor(c);
    image->SetEnabled(alpha > 0);
}

float ZeltFadeScript::GetFadeAlpha() const {
    const eng::RawImage* image = m_RawImage.Get();
    return image ? image->GetColor().a : 0.0f;
}

} // namespace game
