/*
 * Binds references to a runner's own fields, so a test reads live values and its writes change her
 * directly; nothing is copied.
 */
#pragma once
// The runner's private state as tests read and set it: Peek(her).m_IsSetWallLock.
#include "game/actors/GamePlayerCtrl.h"

namespace game {

struct GamePlayerCtrlProbe {
    // A field added below must be bound here too, as a reference cannot stay unset.
    explicit GamePlayerCtrlProbe(GamePlayerCtrl& p)
        : m_ActionProc(p.m_ActionProc), m_StPos(p.m_StPos), m_PushEnemyCtrl(p.m_PushEnemyCtrl),
          m_WaitTimer(p.m_WaitTimer), m_TargetScale(p.m_TargetScale), m_FallHoll(p.m_FallHoll),
          m_IsWallStop(p.m_IsWallStop), m_IsSlopeEnd(p.m_IsSlopeEnd), m_IsFoodCheck(p.m_IsFoodCheck),
          m_AddRollRot(p.m_AddRollRot), m_IsWallFront(p.m_IsWallFront), m_IsSetWallLock(p.m_IsSetWallLock),
          m_GoalEffect(p.m_GoalEffect), m_MyFaceType(p.m_MyFaceType) {}

    GamePlayerCtrl::ActionProc& m_ActionProc;
    eng::Vec3& m_StPos;
    eng::Handle<GameEnemyCtrl>& m_PushEnemyCtrl;
    float& m_WaitTimer;
    eng::Vec3& m_TargetScale;
    eng::Handle<eng::GameObject>& m_FallHoll;
    bool& m_IsWallStop;
    bool& m_IsSlopeEnd;
    bool& m_IsFoodCheck;
    eng::Vec3& m_AddRollRot;
    bool& m_IsWallFront;
    // True while a wall beside her limits her steering, false once she steps away, even mid-duel.
    bool& m_IsSetWallLock;
    eng::Handle<eng::GameObject>& m_GoalEffect;
    GamePlayerCtrl::FaceType& m_MyFaceType;
};

// The returned probe is a temporary, but its references stay valid until the runner is destroyed.
inline GamePlayerCtrlProbe Peek(GamePlayerCtrl& p) { return GamePlayerCtrlProbe(p); }

} // namespace game
