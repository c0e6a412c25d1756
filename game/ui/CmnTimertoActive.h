#pragma once
// Shows or hides an object once a time has passed: the set-up call puts the
// object in the opposite state at once. Attach, call SetActiveTime, forget;
// it removes itself when done. Aimed at its own object (or an ancestor) that
// it hides at once, it hands the wait to a helper object beside the target,
// since a hidden object gets no updates. Main thread; Update.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class GameObject;
}

namespace game {

class CmnTimertoActive : public eng::Component {
    ENG_COMPONENT(CmnTimertoActive)
public:
    static void Describe(eng::TypeBuilder<CmnTimertoActive>& t);

    void SetActiveTime(float _time, eng::GameObject* _activeObj, bool _isActive = true);

    void Update() override;

    eng::Handle<eng::GameObject> m_ActiveObject;
    bool m_IsUpdate = false;
    float m_Time = 0;
    float m_EndTime = 0;
    bool m_IsSetActive = true;
    bool m_IsHelper = false;   // carries the wait for another object's timer: destroys its object at the end
    bool m_IsUnscaled = false; // counts real time (runs while the game is paused)
};

} // namespace game
