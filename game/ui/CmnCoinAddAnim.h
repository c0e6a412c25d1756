#pragma once
// A coin that pops up and flies to a target: after a delay it grows from
// nothing to full size in 0.4 s, then moves to the target position in 0.4 s
// and calls a handler by name on a target object with the coin as argument.
// It stays on the coin when done. Attach, call SetCoinAnim, forget. Main
// thread; Update (the flight is a tween).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {
class GameObject;
}

namespace game {

class CmnCoinAddAnim : public eng::Component {
    ENG_COMPONENT(CmnCoinAddAnim)
public:
    enum Proc { None = 0, DelayTime = 1, ScaleAdd = 2, Move = 3, End = 4 };
    static constexpr float GrowTime = 0.4f;
    static constexpr float MoveTime = 0.4f;

    static void Describe(eng::TypeBuilder<CmnCoinAddAnim>& t);

    // _scaleTime is not used: the growth always takes GrowTime.
    void SetCoinAnim(float _delayTime, float _scaleTime, eng::Vec3 _targetPos, eng::GameObject* _completeTarget,
                     std::string _completeMethodName);

    void Update() override;

    Proc m_Proc = None;
    float m_Timer = 0;
    float m_DelayTime = 0;
    float m_ScaleTime = 0;
    eng::Handle<eng::GameObject> m_CompleteMethodTarget;
    std::string m_CompleteMethodName;
    eng::Vec3 m_TargetPos{0, 0, 0};
};

} // namespace game
