#include "game/ui/LoadingBarCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "game/app/TransitionSys.h"

namespace game {

void LoadingBarCtrl::Describe(eng::TypeBuilder<LoadingBarCtrl>& t) {
    t.Setting("m_MaxTime", &LoadingBarCtrl::m_MaxTime);
}

void LoadingBarCtrl::Start() {
    m_LoadingSlider = GetGameObject().GetComponent<eng::Slider>();
    if (!m_LoadingSlider) {
        eng::Log::Warn("LoadingBarCtrl on ", GetGameObject().GetPath(), ": no slider to fill");
        return;
    }
    m_LoadingSlider->SetValue(0);
}

void LoadingBarCtrl::Update() { Step(eng::Time::DeltaTime(), TransitionSys::IsLoadStart()); }

void LoadingBarCtrl::Step(float dt, bool loadStarted) {
    if (!loadStarted) return;
    m_Timer += dt;
    // A zero or negative length in data fills the bar at once instead of dividing by zero.
    float value = m_MaxTime > 0 ? m_Timer / m_MaxTime : 1.0f;
    if (eng::Slider* s = m_LoadingSlider.Get()) s->SetValue(value);   // the slider clamps at its maximum
}

} // namespace game
