#pragma once
// The fade of the UI layer's full-screen black image "FadeCanvas/FadeScreenBlack":
// opaque to clear (fade in) or clear to opaque (fade out), stepped once per
// frame by a routine of its own, on unscaled time. Lives on the fade image
// object of the persistent UI layer; ZeltFade forwards to it. Main thread.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace eng {
class RawImage;
}

namespace game {

class ZeltFadeScript : public eng::Component {
    ENG_COMPONENT(ZeltFadeScript)
public:
    static constexpr float DefaultFadeTime = 0.5f;

    int m_FadeState = 0;   // 0 idle, 1 fading in, 2 fading out
    float m_FadeTime = 0;
    float m_FadeTotalTime = 0;
    eng::Handle<eng::RawImage> m_RawImage;

    // Times of 0 or less finish at once: the screen is clear (in) or black (out).
    void SetFadeIn(float fadeTime = DefaultFadeTime);
    void SetFadeOut(float fadeTime = DefaultFadeTime);
    bool IsFadeEnd() const { return m_FadeState == 0; }
    // Sets the image's alpha (keeping its colour) and shows the image exactly when alpha > 0.
    void SetFadeAlpha(float alpha);
    float GetFadeAlpha() const;
    // One fade step of dt seconds (the routine calls it every frame).
    void Step(float dt);

    void Awake() override;
    void OnEnable() override;
    bool WantsUpdates() const override { return false; }

private:
    eng::Routine FadeRoutine();
    void Begin(int state, float fadeTime);
};

} // namespace game
