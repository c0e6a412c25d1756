#pragma once
// Showcase prop: turns its object about an axis and bobs it up and down, and
// every few seconds pulses its scale through a tween from a routine. Lives on
// objects of the engine showcase scene.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/script/Routine.h"

namespace game {

class ShowcaseSpinner : public eng::Component {
    ENG_COMPONENT(ShowcaseSpinner)
public:
    eng::Vec3 m_Axis{0, 1, 0};
    float m_DegreesPerSecond = 45.0f;
    float m_BobHeight = 0.0f;
    float m_BobSeconds = 2.0f;
    float m_PulseEvery = 0.0f;   // seconds; 0: no pulse

    static void Describe(eng::TypeBuilder<ShowcaseSpinner>& t);
    void Start() override;
    void Update() override;
    int Pulses() const { return m_Pulses; }

private:
    eng::Routine Pulse();
    eng::Vec3 m_Base;
    float m_Phase = 0;
    int m_Pulses = 0;
};

} // namespace game
