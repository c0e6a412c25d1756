/*
 * Steps a coin through wait, growth and flight, with m_Proc naming the current step. SetCoinAnim
 * arms the sequence, Update runs the first two steps, and a tween takes over the flight while
 * Update idles in End. The wait and the growth share m_Timer, so it is zeroed between them.
 */
#include "game/ui/CmnCoinAddAnim.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace game {

void CmnCoinAddAnim::Describe(eng::TypeBuilder<CmnCoinAddAnim>& t) {
    t.Setting("m_Proc", &CmnCoinAddAnim::m_Proc)
        .Setting("m_Timer", &CmnCoinAddAnim::m_Timer)
        .Setting("m_DelayTime", &CmnCoinAddAnim::m_DelayTime)
        .Setting("m_ScaleTime", &CmnCoinAddAnim::m_ScaleTime)
        .Setting("m_CompleteMethodTarget", &CmnCoinAddAnim::m_CompleteMethodTarget)
        .Setting("m_CompleteMethodName", &CmnCoinAddAnim::m_CompleteMethodName)
        .Setting("m_TargetPos", &CmnCoinAddAnim::m_TargetPos);
}

void CmnCoinAddAnim::SetCoinAnim(float _delayTime, float _scaleTime, eng::Vec3 _targetPos,
                                 eng::GameObject* _completeTarget, std::string _completeMethodName) {
    m_DelayTime = _delayTime;
    m_ScaleTime = _scaleTime;
    m_TargetPos = _targetPos;
    m_CompleteMethodTarget = _completeTarget;
    m_CompleteMethodName = std::move(_completeMethodName);
    m_Timer = 0;
    // Zero scale keeps the coin from showing during the delay.
    GetTransform().SetLocalScale(eng::Vec3::Zero());
    m_Proc = DelayTime;
}

void CmnCoinAddAnim::Update() {
    switch (m_Proc) {
    case None:
    case Move:
    case End:
        return;
    case DelayTime:
        // A delay of 0 or less skips the wait, but growth still begins only on the next Update.
        if (m_Timer < m_DelayTime) {
            m_Timer += eng::Time::DeltaTime();
            if (m_Timer < m_DelayTime) return;
        }
        m_Timer = 0;
        m_Proc = ScaleAdd;
        return;
    case ScaleAdd: {
        if (m_Timer < GrowTime) {
            m_Timer += eng::Time::DeltaTime();
            // The last step can overshoot: 0.39 s plus a 0.02 s frame gives 0.41 / 0.4 = 1.025.
            // The next Update sets exactly 1.
            GetTransform().SetLocalScale(eng::Vec3::One() * (m_Timer / GrowTime));
            return;
        }
        GetTransform().SetLocalScale(eng::Vec3::One());
        // The callback captures handles and a copy of the name instead of this, so it does not
        // need the component when the flight ends.
        eng::Handle<eng::GameObject> coin = GetGameObject().GetHandle();
        eng::Handle<eng::GameObject> target = m_CompleteMethodTarget;
        std::string method = m_CompleteMethodName;
        eng::Tween::Move(GetGameObject(), m_TargetPos, MoveTime, eng::Ease::Linear).OnComplete([coin, target, method] {
            eng::GameObject* t = target.Get();
            if (t && !method.empty()) t->SendMessage(method, eng::MessageArg(coin));
        });
        m_Proc = End;
        return;
    }
    }
}

} // namespace game
