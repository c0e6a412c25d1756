#pragma once
// Keeps a tap aimed at its object from reaching what lay beneath it once the
// object has gone: for m_GraceSeconds (unscaled) after the object is hidden
// (by itself, a parent, or being destroyed), presses that begin over the
// screen rect it covered at its last layout (with m_CoverScreen, anywhere:
// a pop-up over a dimmer that took every tap) go to nothing. For pop-ups that
// close on a timer while the player reaches for their button, or on a tap
// that may be doubled. Hidden in the frame it was shown (a screen's set-up
// closing its pop-ups), nobody saw it, and it shields nothing. Owned by its
// object; main thread.
#include <cstdint>

#include "engine/core/Component.h"

namespace eng {

class TapShield : public Component {
    ENG_COMPONENT(TapShield)
public:
    static void Describe(TypeBuilder<TapShield>& t);

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdates() const override { return false; }

    float m_GraceSeconds = 0.4f;
    bool m_CoverScreen = false;

private:
    std::int64_t m_ShownFrame = -1;   // Time::FrameCount() when it was last shown
};

} // namespace eng
