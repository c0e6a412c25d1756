#pragma once
// The fade service: static entry points to the fade image's ZeltFadeScript,
// found when this component (on the root object "ZeltSys") starts. Without a
// fade script every fade reads as ended, so no screen waits on a missing
// layer. Main thread.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class ZeltFadeScript;

class ZeltFade : public eng::Component {
    ENG_COMPONENT(ZeltFade)
public:
    static inline const char* const DefaltFadeBgName = "FadeScreenBlack";
    static constexpr float DefaultFadeTime = 0.5f;
    static inline eng::Handle<ZeltFadeScript> m_FadeScript;

    static void SetFadeIn(float fadeTime = DefaultFadeTime);
    static void SetFadeOut(float fadeTime = DefaultFadeTime);
    static bool IsFadeEnd();
    static void SetFadeAlpha(float alpha);

    void Start() override;
    bool WantsUpdates() const override { return false; }

private:
    static ZeltFadeScript* Script();
};

} // namespace game
