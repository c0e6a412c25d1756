// Steering: touches (held back for the steps they reach), the sideways easing
// toward the finger's target, and the partition walls that limit it.
#include "game/actors/GamePlayerCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Trig.h"
#include "engine/platform/Screen.h"
#include "game/actors/ActorStageLink.h"
#include "game/app/EventLog.h"
#include "game/data/SoundIds.h"

using namespace eng;

namespace game {

namespace {

// Spherical interpolation of two position vectors: direction and length.
Vec3 SlerpVec(Vec3 a, Vec3 b, float t) {
    const float la = a.Length(), lb = b.Length();
    if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
    const Vec3 na = a / la, nb = b / lb;
    const float dot = std::clamp(Dot(na, nb), -1.0f, 1.0f);
    const float theta = eng::Acos(dot) * t;
    Vec3 rel = nb - na * dot;
    Vec3 dir = rel.Length() < 1e-6f ? na : na * eng::Cos(theta) + rel.Normalized() * eng::Sin(theta);
    return dir * (la + (lb - la) * t);
}

} // namespace

// A touch read in a frame reaches the steps from the frame's start plus
// TouchReachTime on: at 60 fps and below that is every step after the call; a
// faster frame keeps it for the steps that a 60 fps frame would not have seen it
// in yet, so every rate above 60 steers at the same steps as 60 fps does.
constexpr double TouchReachTime = 1.0 / 60;

bool GamePlayerCtrl::QueueTouch(TouchKind kind, Vec3 stTapPos, Vec3 tapPos) {
    if (Time::InFixedStep()) return false;
    const double at = Time::Now() - Time::DeltaTime() + TouchReachTime;
    // Now unless a step comes first that must not see it yet; an earlier touch
    // still waiting keeps this one behind it.
    if (m_PendingTouches.empty() && Time::FixedTime() + Time::FixedDeltaTime() > at + 1e-9) return false;
    m_PendingTouches.push_back({kind, at, stTapPos, tapPos, Time::DeltaTime()});
    return true;
}

void GamePlayerCtrl::ApplyDueTouches() {
    // In the step ending at Now: every touch due before it.
    while (!m_PendingTouches.empty() && m_PendingTouches.front().at < Time::Now() - 1e-9) {
        const PendingTouch t = m_PendingTouches.front();
        m_PendingTouches.pop_front();
        switch (t.kind) {
            case TouchKind::Begin: TouchBegin(); break;
            case TouchKind::Move: TouchMove(t.stTapPos, t.tapPos, t.dt); break;
            case TouchKind::End: TouchEnd(); break;
        }
    }
}

void GamePlayerCtrl::SetTouchBegin() {
    if (!QueueTouch(TouchKind::Begin, {}, {})) TouchBegin();
}

void GamePlayerCtrl::ProcMove(Vec3& stTapPos, Vec3 tapPos) {
    if (!QueueTouch(TouchKind::Move, stTapPos, tapPos)) TouchMove(stTapPos, tapPos, Time::DeltaTime());
}

void GamePlayerCtrl::SetTouchEnd() {
    if (!QueueTouch(TouchKind::End, {}, {})) TouchEnd();
}

void GamePlayerCtrl::TouchBegin() {
    m_IsReachMaxDistance = false;
    RestoreSteppedPosition();
    m_PrevTapPosition = GetTransform().GetPosition();
    // A new finger anchors afresh, on the goal lane too.
    m_IsGoalReanchor = false;
    m_GoalTapOffset = {};
    if (m_BodyParts) m_MovingQuate = m_BodyParts->GetTransform().GetRotation();
}

void GamePlayerCtrl::TouchMove(Vec3 stTapPos, Vec3 tapPos, float dt) {
    m_IsSteerHeld = false;
    if (m_IsGoalFall) return;
    Transform& tr = GetTransform();
    const Vec3 me = tr.GetPosition();
    switch (m_ActionProc) {
        case Run:
        case Push:
        case Roll:
        case GoalIn: break;
        case Fall: {
            GameObject* hole = m_FallHoll.Get();
            if (hole && hole->GetTransform().GetPosition().y >= me.y + 2) break;
            return;
        }
        default: return;
    }

    if (m_ActionProc == GoalIn && m_IsGoalReanchor) {
        m_IsGoalReanchor = false;
        m_GoalTapOffset = tapPos - stTapPos;
    }
    const Vec3 d = tapPos - stTapPos - (m_ActionProc == GoalIn ? m_GoalTapOffset : Vec3{});
    const float dist = d.Length();
    m_IsReachMaxDistance = true;
    // A finger brought back onto its touch-down point steers her back to where
    // the touch began: the offset is zero there; only the direction needs a length.
    if (dist > 0) m_PrevDir = Vec3{d.x, 0, d.y}.Normalized();
    const float width = float(std::max(1, Screen::Width()));
    const float sn = d.x / (width * 0.99f);   // a drag across 99 % of the width counts as 1
    const float n = dist > 0 ? d.x / dist : 0.0f;

    if (m_ActionProc == Roll) {
        const float x = std::clamp(m_PrevTapPosition.x + sn * RLMoveSpped, -2.0f, 2.0f);
        if (x > m_SlopeInPosX + 0.1f) {
            if (m_AcsselAddRot < 0) m_AcsselAddRot = 0;
            m_AcsselAddRot += 180 * dt;
            m_SlopeInPosX = x;
        } else if (x < m_SlopeInPosX - 0.1f) {
            if (m_AcsselAddRot > 0) m_AcsselAddRot = 0;
            m_AcsselAddRot -= 180 * dt;
            m_SlopeInPosX = x;
        }
        m_MokuTekiPos = {x, me.y, me.z};
        m_MoveLerpTimer = 0.1f;
        tr.SetPosition(m_MokuTekiPos);
        return;
    }
    float x;
    if (m_ActionProc == GoalIn) {
        x = m_PrevTapPosition.x + sn * (RLMoveSpped / 2);
        if (n > 0) {
            m_SlopeInPosX += 0.5f * dt;
            x += m_SlopeInPosX;
        } else if (n < 0) {
            m_SlopeInPosX -= 0.5f * dt;
            x += m_SlopeInPosX;
        }
    } else {
        x = std::clamp(m_PrevTapPosition.x + sn * RLMoveSpped, -2.0f, 2.0f);
    }
    if (m_IsSetWallLock) x = m_IsSetWallLockDirR ? std::max(x, m_SetWallLockPosX) : std::min(x, m_SetWallLockPosX);
    // The physics steps close on the latest target (EaseSideways); she is
    // drawn on her way to it from this frame on.
    m_MokuTekiPos = {x, me.y, me.z};
    m_IsSteerHeld = true;
}

void GamePlayerCtrl::TouchEnd() {
    m_IsSteerHeld = false;
    m_MovingQuate = Quat::Identity();
    if (m_ActionProc == GoalIn) m_MoveLerpTimer = 2;
    m_IsReachMaxDistance = false;
}

void GamePlayerCtrl::EaseSideways(float dt) {
    Transform& tr = GetTransform();
    float span;
    if (m_ActionProc == Run || m_ActionProc == Push || m_ActionProc == Fall) span = 0.15f;
    else if (m_ActionProc == GoalIn) span = 1.5f;
    else return;
    const Vec3 p = tr.GetPosition();
    m_MokuTekiPos.y = p.y;
    m_MokuTekiPos.z = p.z;
    auto toward = [&](float t) {
        return m_ActionProc == GoalIn ? SlerpVec(p, m_MokuTekiPos, t) : Lerp(p, m_MokuTekiPos, t);
    };
    if (m_IsSteerHeld) {
        // While the finger is held, the finger's step and the easing after the
        // updates closed, at 60 fps, 1 - (1 - 1/(60 span)) (1 - 2/(60 span)) of
        // the gap per frame: taken as the same rate per second over each step.
        const float share60 = 1 - (1 - 1 / (60 * span)) * (1 - 2 / (60 * span));
        tr.SetPosition(toward(1 - std::exp(60 * std::log(1 - share60) * dt)));
        // When it lets go the easing goes on from two steps in.
        m_MoveLerpTimer = 2 * dt;
        return;
    }
    if (m_MoveLerpTimer < span) {
        m_MoveLerpTimer += dt;
        tr.SetPosition(toward(Clamp01(m_MoveLerpTimer / span)));
    }
}

void GamePlayerCtrl::ProcEnterWall(GameObject& go) {
    if (m_ActionProc != Run || m_IsWallFront) return;
    m_IsSetWallLock = true;
    const float wx = go.GetTransform().GetPosition().x;
    // The side she came from: where she stood at the physics step before the
    // one that found her in the wall (a quick sideways step at a low frame
    // rate can carry her past the wall's middle in one frame).
    const float mx = m_HasStepX ? m_StepPrevX : GetTransform().GetPosition().x;
    if (wx > mx) {
        m_IsSetWallLockDirR = false;
        m_SetWallLockPosX = wx - 0.5f;
        if (m_MokuTekiPos.x > wx) m_MokuTekiPos.x = m_SetWallLockPosX;
    } else {
        m_IsSetWallLockDirR = true;
        m_SetWallLockPosX = wx + 0.5f;
        if (m_MokuTekiPos.x < wx) m_MokuTekiPos.x = m_SetWallLockPosX;
    }
    // A step that carried her into the wall before this physics step saw it
    // is taken back at once, so she never runs inside the partition.
    Transform& tr = GetTransform();
    Vec3 p = tr.GetPosition();
    if (m_IsSetWallLockDirR ? p.x < m_SetWallLockPosX : p.x > m_SetWallLockPosX) {
        p.x = m_SetWallLockPosX;
        tr.SetPosition(p);
        m_MokuTekiPos.x = m_IsSetWallLockDirR ? std::max(m_MokuTekiPos.x, p.x) : std::min(m_MokuTekiPos.x, p.x);
    }
    EventLog::Write("wall", {{"side", m_IsSetWallLockDirR ? "left" : "right"}, {"fit", m_FitPoint}});
    Link().PlaySound(SoundId::Wall);
    Link().VibrateSmall();
}

void GamePlayerCtrl::ProcExitWall() {
    m_IsWallFront = false;
    m_IsSetWallLock = false;
}

} // namespace game
