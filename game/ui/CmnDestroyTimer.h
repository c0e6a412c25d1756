#pragma once
// Destroys the object it is on once a time has passed (effects, thrown
// actors, pop-ups). Attach, call SetDestroyTime, forget. Main thread; Update.
#include "engine/core/Component.h"

namespace game {

class CmnDestroyTimer : public eng::Component {
    ENG_COMPONENT(CmnDestroyTimer)
public:
    static void Describe(eng::TypeBuilder<CmnDestroyTimer>& t);

    void SetDestroyTime(float _time);

    void Update() override;

    bool m_IsUpdate = false;
    float m_Time = 0;
    float m_EndTime = 0;
};

} // namespace game
