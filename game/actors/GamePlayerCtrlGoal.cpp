// The goal: the run down the goal lane, the pins she pays for, the fall off the
// lane's side, the walk to the goal and the stage's clear.
#include "game/actors/GamePlayerCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trig.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/actors/ActorStageLink.h"
#include "game/app/EventLog.h"
#include "game/data/SoundIds.h"

using namespace eng;

namespace game {

// Runs the ending of a stage on the goal lane, from entering it to the clear. The first ProcGoalIn
// starts the run and a second one, at the goal, ends it; between them StepGoalRun drives the speed
// while UpdateGoalIn spins the body and watches the lane's sides. Reaching the goal, running out
// of fit on a pin and falling off the side are rival endings, and ClaimEnding decides which may go
// on. The goal and the pin stop both finish in ProcGoalMove, which turns her to the camera.
void GamePlayerCtrl::ProcGoalIn(GameObject& goalCheck) {
    ActorStageLink& link = Link();
    if (!m_IsGoalIn) {
        // The goal run starts once, from the run: after it has ended (she ran
        // out of fit and bounced back) the lane's far trigger starts nothing.
        if (m_IsEnded || m_ActionProc != Run) return;
        m_ActionProc = GoalIn;
        m_IsGoalIn = true;
        ChangeAnim(AnimationTransitionId::isExtraRoll);
        m_MokuTekiPos = GetTransform().GetPosition();
        // Any value above the 1.5 second span of EaseSideways switches its easing off, so she is
        // not pulled sideways until a finger steers.
        m_MoveLerpTimer = 10;
        // The slope's steering anchor is stale here: a drag on the lane moves
        // her from where she enters it, as a finger put down now would.
        m_PrevTapPosition = m_MokuTekiPos;
        // On the lane TouchMove reuses this field as a growing sideways drift, so an amount left
        // from the slope would shift her at the first drag.
        m_SlopeInPosX = 0;
        m_IsGoalReanchor = true;
        if (m_BodyParts) {
            Transform& b = m_BodyParts->GetTransform();
            b.SetPosition(b.GetPosition() + Vec3{0, 0.5f, 0});
        }
        // Height is frozen for the run, so the upward part of the velocity set below does not lift
        // her off the lane.
        if (m_Rigid) m_Rigid->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
        const float a = float(Random::Range(1, 7)) * float(M_PI) / 180.0f;
        // A small angle keeps x and z both near 1: 3 degrees gives about 1.05 and 0.95, so with
        // the 11 added she starts at about 11.95 forward.
        m_GoalMoveDir = {eng::Cos(a) + eng::Sin(a), 1, eng::Cos(a) - eng::Sin(a)};
        if (Random::Range(0, 2) == 1) m_GoalMoveDir.x = -m_GoalMoveDir.x;
        const Vec3 v = m_GoalMoveDir + Vec3{0, 0, 11};
        SetVelocity(v);
        // Cleared only after v has been built from it. From here on StepGoalRun reads just the
        // sign of x.
        m_GoalMoveDir.z = 0;
        m_AddRigidVelocity = v;
        if (m_Collider) {
            // More fit makes a wider collider. Fit 45 gives 1.2, and a body scale of 1.6 counts as
            // 1.4, so the radius grows by 1.68. It multiplies the current radius, so running this
            // twice in one stage would compound.
            float k = 0.7f;
            if (m_FitPoint >= 51) k = 1.3f;
            else if (m_FitPoint >= 41) k = 1.2f;
            else if (m_FitPoint >= 21) k = 1.0f;
            else if (m_FitPoint >= 11) k = 0.8f;
            const float zScale = m_BodyParts ? m_BodyParts->GetTransform().GetLocalScale().z : 1.0f;
            m_Collider->SetRadius(m_Collider->GetRadius() * std::min(zScale, 1.4f) * k);
        }
        link.SetGoalCamera(CameraId::Near);
        link.SetGoalCamera(CameraId::Far);
        link.SetIsCameraMoveY(CameraId::Near, false);
        link.SetIsCameraMoveX(CameraId::Near, false);
        StartRoutine(SetGoalCameraDistChange());
        DestroyGoalEffect();
        if (GameObject* fx = link.CreateParticle(ParticleKind::GoalRoll, GetTransform().GetPosition())) {
            Transform& t = fx->GetTransform();
            t.SetLocalPosition(t.GetLocalPosition() + Vec3{0, 1, -0.5f});
            t.SetLocalScale({1.5f, 1.5f, 1.5f});
            t.SetParent(&GetTransform(), true);
            m_GoalEffect = fx;
        }
        EventLog::Write("goal_in", {{"fit", m_FitPoint}});
        return;
    }
    // Second call, at the goal itself. If a fall or a pin stop has already claimed the ending, the
    // goal does nothing.
    if (!ClaimEnding()) return;
    m_IsGoalIn = false;
    ZeroBodyPose();
    // With no action set, TouchMove and EaseSideways both return early, so a finger cannot pull
    // her off the walk to the goal.
    m_ActionProc = None;
    SetVelocity({});
    DestroyGoalEffect();
    SetFitGaugeVisible(false);
    // ProcGoalMove places her by hand each frame, so physics must not move her as well.
    if (m_Rigid) m_Rigid->SetConstraints(RigidbodyConstraints::FreezeAll);
    ChangeAnim(AnimationTransitionId::isRun);
    if (m_Animator) m_Animator->SetFloat("runSpeed", 1);
    StartRoutine(ProcGoalMove(goalCheck.GetHandle(), false));
}

void GamePlayerCtrl::UpdateGoalIn(float dt) {
    Transform& tr = GetTransform();
    if (m_IsGoalFall) {
        m_GoalTimer += dt;
        Vec3 p = tr.GetLocalPosition();
        // Gravity serves as a steady speed here, not an acceleration: at -10, a frame of 0.02
        // seconds lowers her by 0.2.
        p.y += PhysicsWorld::CurrentGravity().y * dt;
        tr.SetLocalPosition(p);
        if (m_GoalTimer > 3) {
            m_ActionProc = None;
            Link().SetGameClear();
        }
    } else if ((tr.GetPosition().x > 2.5f || tr.GetPosition().x < -2.5f) && ClaimEnding()) {
        // ClaimEnding stands last in the test, so the ending is claimed only once she is past 2.5
        // on either side. This flag then stops both StepGoalRun and TouchMove.
        m_IsGoalFall = true;
        // The fall is this stage's ending: no pin or trigger starts another.
        m_IsGoalIn = false;
        EventLog::Write("goal_fall", {{"fit", m_FitPoint}});
        SetVelocity({});
        // Lifts the frozen height and rotation of the run, so that she can drop and tumble.
        if (m_Rigid) m_Rigid->SetConstraints(RigidbodyConstraints::None);
        SetTextInfo(false, Link().GetBreakPinNum());
        Link().SetGoalGameOverCam(CameraId::Near);
        Link().SetGoalGameOverCam(CameraId::Far);
        Link().SetPinCountUp(true);
    }
    if (m_BodyParts) {
        Transform& b = m_BodyParts->GetTransform();
        // Two full turns a second, in the run and in the fall alike.
        b.SetLocalRotation(b.GetLocalRotation() * Quat::AxisAngle(Vec3::Right(), 720 * dt));
    }
}

void GamePlayerCtrl::StepGoalRun(float dt) {
    // The goal run speeds up by the step, so the pins are met alike at every rate.
    if (m_IsGoalFall || !m_Rigid) return;
    Vec3 v = m_Rigid->GetVelocity();
    // From about 11.95 the cap of 15 is reached in roughly a quarter of a second.
    v.z = std::min(v.z + 12 * dt, 15.0f);
    // The drift keeps building toward the side drawn at the start of the run, so without steering
    // she strays from the middle.
    v.x += (m_GoalMoveDir.x >= 0 ? 0.2f : -0.2f) * dt;
    // Kept as the speed before any contact; ProcPinPass puts it back after a pin has slowed or
    // deflected her.
    m_AddRigidVelocity = v;
    m_Rigid->SetVelocity(v);
}

Routine GamePlayerCtrl::SetGoalCameraDistChange() {
    co_await WaitSeconds(1.5f);
    Link().SetDist(CameraId::Near, 14, {}, true, 3.5f);
    Link().SetDist(CameraId::Far, 14, {}, true, 3.5f);
    // The camera stop therefore comes about 4 seconds after the run began: 1.5 here and 2.5 in the
    // next routine.
    StartRoutine(TestSetCameraMoveStop());
}

Routine GamePlayerCtrl::TestSetCameraMoveStop() {
    co_await WaitSeconds(2.5f);
    Link().SetCameraMoveStop(CameraId::Near);
    Link().SetCameraMoveStop(CameraId::Far);
}

bool GamePlayerCtrl::ProcPinBreak(int pinSize) {
    // Only a pin met with nothing left stops her. With fit 3 a pin of size 5 still breaks and
    // leaves 0; the next one ends the run.
    if (m_FitPoint <= 0) {
        SetPinStop();
        return false;
    }
    m_FitPoint = std::max(0, m_FitPoint - pinSize);
    ShowFit(m_FitPoint);
    ChangeFitUIBack(float(m_FitPoint));
    ProcPinPass();
    EventLog::Write("pin_hit", {{"fit", m_FitPoint}});
    // Pins struck in one step, or in quick succession, are one clatter and one buzz.
    if (m_LastStrikeTime < 0 || Time::Now() - m_LastStrikeTime >= PinStrikeGap) {
        // Stamped only when the sound plays, so an unbroken row of hits still sounds once per
        // PinStrikeGap instead of falling silent.
        m_LastStrikeTime = Time::Now();
        Link().PlaySound(SoundId::PinStrike);
        Link().VibrateSmall();
    }
    return true;
}

void GamePlayerCtrl::ProcPinPass() {
    // A pin does not stop her: the physics step met it still frozen
    // (immovable), or knocked and tumbling about her; she rolls on at the
    // speed she had before it.
    if (m_IsGoalIn && m_Rigid) m_Rigid->SetVelocity(m_AddRigidVelocity);
}

void GamePlayerCtrl::SetPinStop() {
    // The flag is tested before it is cleared below, and a lost claim still leaves her stopped.
    if (m_IsGoalIn && ClaimEnding()) {
        SetFitGaugeVisible(false);
        // The handle may be empty because the skip branch does not read it.
        StartRoutine(ProcGoalMove(Handle<GameObject>(), true));
    }
    m_IsGoalIn = false;
    SetVelocity({});
}

Routine GamePlayerCtrl::ProcGoalMove(Handle<GameObject> go, bool isSkip) {
    Transform& tr = GetTransform();
    Vec3 start = tr.GetPosition();
    float elapsed = 0;
    if (isSkip) {
        Link().AddThrowMoveDir(GetGameObject(), -tr.Forward(), 3, 1.5f, 1);
        co_await WaitSeconds(1.5f);
        ZeroBodyPose();
        m_ActionProc = None;
        DestroyGoalEffect();
        if (m_Rigid) m_Rigid->SetConstraints(RigidbodyConstraints::FreezeAll);
    } else {
        Vec3 target = start;
        Transform* goal2 = go ? go->GetTransform().Find("Goal2") : nullptr;
        if (goal2) target = goal2->GetPosition();
        else Log::Warn("GamePlayerCtrl: the goal has no Goal2 child; she stops where she is");
        // The walk stays at her own height, whatever the height of Goal2.
        target.y = start.y;
        if ((target - start).Length() > 1e-4f) tr.LookAt(target);
        do {
            // Clamping to 1 makes the last step land exactly on the target. The walk takes one
            // second at any distance, so 8 units means a speed of 8.
            elapsed = std::min(elapsed + Time::DeltaTime(), 1.0f);
            tr.SetPosition(Lerp(start, target, elapsed));
            co_await NextFrame();
        } while (elapsed < 1);
    }
    ChangeAnim(AnimationTransitionId::isVictory);
    Quat endRot = tr.GetRotation();
    if (Transform* cam = Link().GetCameraTransform(CameraId::Near)) {
        const Vec3 c = cam->GetPosition(), me = tr.GetPosition();
        // Looking at the camera's position at her own height keeps her upright; the length test
        // avoids a look direction of zero.
        if (Vec3{c.x - me.x, 0, c.z - me.z}.Length() > 1e-4f) tr.LookAt({c.x, me.y, c.z});
        endRot = tr.GetRotation();
    }
    // The turn to the camera was made only to read endRot. She is set back so that the loop can
    // blend from the identity rotation to it.
    tr.SetRotation(Quat::Identity());
    start = tr.GetPosition();
    // After a pin stop she also slides 2 units back along z during the turn; at the goal she turns
    // on the spot.
    const Vec3 target = isSkip ? start - Vec3{0, 0, 2} : start;
    elapsed = 0;
    bool cameraSet = false;
    do {
        elapsed = std::min(elapsed + Time::DeltaTime(), 0.8f);
        const float f = elapsed / 0.8f;
        tr.SetPosition(Lerp(start, target, f));
        tr.SetRotation(Slerp(Quat::Identity(), endRot, f));
        // The latch sends the camera orders once. Since elapsed ends at 0.8, even one very long
        // frame still passes this test.
        if (!cameraSet && elapsed > 0.2f) {
            cameraSet = true;
            Link().SetGoalCamera2(CameraId::Near, 5.75f, target, 0.6f);
            Link().SetGoalCamera2(CameraId::Far, 5.75f, target, 0.6f);
            Link().SetGoalGameOverCam(CameraId::Near);
            Link().SetGoalGameOverCam(CameraId::Far);
        }
        co_await NextFrame();
    } while (elapsed < 0.8f);
    Link().SetPinCountUp(false);
}

void GamePlayerCtrl::SetTextInfo(bool /*isFall*/, int pinNum) {
    GameObject* text = Link().GetClearGradeText();
    // Without the text object there is no confetti either, and the rolling effect stays as it is.
    if (!text) return;
    text->SetActive(true);
    const FaceType grade = PinGrade(pinNum);
    Link().SetClearGradeText(game::FaceTypeName(int(grade)), int(grade), false);
    // m_GoalEffect holds a single effect, so the old one goes before the confetti takes its place.
    DestroyGoalEffect();
    const ParticleKind kind = grade == FaceType::PERFECT ? ParticleKind::Confetti_Loop : ParticleKind::Confetti;
    if (GameObject* fx = Link().CreateParticle(kind, GetTransform().GetPosition())) {
        fx->GetTransform().SetPosition(fx->GetTransform().GetPosition() + Vec3{0, 4, 4});
        m_GoalEffect = fx;
    }
    StartRoutine(ProcGoalPopUp(text->GetHandle(), pinNum == 100));
}

Routine GamePlayerCtrl::ProcGoalPopUp(Handle<GameObject> go, bool isPerfect) {
    if (!go) co_return;
    // Starts from zero size; the easing then overshoots full size a little before settling, and
    // the rainbow waits for that to end.
    go->GetTransform().SetLocalScale({});
    Tween::ScaleTo(*go, {1, 1, 1}, 0.6f, Ease::EaseOutBack);
    co_await WaitSeconds(0.6f);
    if (isPerfect) Link().SetClearGradeTextRainbow();
}

void GamePlayerCtrl::SetClearProc() { StartRoutine(ProcClear()); }

Routine GamePlayerCtrl::ProcClear() {
    // Read once, so the text and the dance are chosen from the same count.
    const int n = Link().GetBreakPinNum();
    SetTextInfo(false, n);
    ChangeAnim(n == 100 ? AnimationTransitionId::isDanceAwesome : AnimationTransitionId::isDanceGrade3);
    co_await WaitSeconds(3);
    Link().SetGameClear();
}

} // namespace game
