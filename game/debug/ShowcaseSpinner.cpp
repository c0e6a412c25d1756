/*
 * Start stores the rest position and, if pulses are wanted, starts a routine that runs beside
 * Update. Update turns and bobs the object, while the routine touches only its scale, so the two
 * do not disturb each other.
 */
#include "game/debug/ShowcaseSpinner.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace game {

void ShowcaseSpinner::Describe(eng::TypeBuilder<ShowcaseSpinner>& t) {
    t.Setting("axis", &ShowcaseSpinner::m_Axis);
    t.Setting("degreesPerSecond", &ShowcaseSpinner::m_DegreesPerSecond);
    t.Setting("bobHeight", &ShowcaseSpinner::m_BobHeight);
    t.Setting("bobSeconds", &ShowcaseSpinner::m_BobSeconds);
    t.Setting("pulseEvery", &ShowcaseSpinner::m_PulseEvery);
}

void ShowcaseSpinner::Start() {
    m_Base = GetTransform().GetLocalPosition();
    if (m_PulseEvery > 0) StartRoutine(Pulse());
}

void ShowcaseSpinner::Update() {
    eng::Transform& t = GetTransform();
    const float dt = eng::Time::DeltaTime();
    t.SetLocalRotation(eng::Quat::AxisAngle(m_Axis, m_DegreesPerSecond * dt) * t.GetLocalRotation());
    if (m_BobHeight != 0 && m_BobSeconds > 0) {
        m_Phase += dt / m_BobSeconds;
        // 1 - cos runs from 0 to 2, so the object rises from m_Base and never sinks below it: half
        // of bobHeight at phase 0.25, all of it at 0.5.
        t.SetLocalPosition(m_Base + eng::Vec3{0, m_BobHeight * 0.5f * (1 - std::cos(m_Phase * 2 * eng::Pi)), 0});
    }
}

eng::Routine ShowcaseSpinner::Pulse() {
    // Read once before the loop, so every pulse starts from the same size and the 1.25 factor
    // cannot build up.
    const eng::Vec3 base = GetTransform().GetLocalScale();
    for (;;) {
        co_await eng::WaitSeconds(m_PulseEvery);
        ++m_Pulses;
        GetTransform().SetLocalScale(base * 1.25f);
        eng::Tween::ScaleTo(GetGameObject(), base, 0.4f, eng::Ease::EaseOutBack);
    }
}

} // namespace game
