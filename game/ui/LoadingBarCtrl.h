#pragma once
// A loading bar: the slider on its own object starts at 0 and fills over
// m_MaxTime seconds of frames in which the transition layer reports that the
// next scene has started loading; it stays where it got to (never back to 0
// by itself). Attached in scene data; owned by its object; per-frame update.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class Slider;
}

namespace game {

class LoadingBarCtrl : public eng::Component {
    ENG_COMPONENT(LoadingBarCtrl)
public:
    static void Describe(eng::TypeBuilder<LoadingBarCtrl>& t);

    void Start() override;
    void Update() override;
    // One step over dt seconds while the load has started (Update passes the frame time and the transition's flag).
    void Step(float dt, bool loadStarted);

    float GetTimer() const { return m_Timer; }

private:
    float m_MaxTime = 1.5f;
    eng::Handle<eng::Slider> m_LoadingSlider;
    float m_Timer = 0;
};

} // namespace game
