#include "game/actors/GamePlayerCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Profile.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/actors/ActorStageLink.h"
#include "game/actors/GameEnemyCtrl.h"
#include "game/actors/GameEnemyRunCtrl.h"
#include "game/actors/GamePlayerTriggerCtrl.h"
#include "game/app/EventLog.h"

using namespace eng;

namespace game {

ActorStageLink& GamePlayerCtrl::Link() { return ActorStageLink::Get(); }

// ---------------------------------------------------------------------------
// Tables

const char* GamePlayerCtrl::AnimName(AnimationTransitionId id) {
    // The strings are the animator's bool parameters and must match its names exactly. ChangeAnim
    // skips None, so the empty name never reaches SetBool.
    switch (id) {
        case AnimationTransitionId::None: return "";
        case AnimationTransitionId::isRun: return "isRun";
        case AnimationTransitionId::isDead: return "isDead";
        case AnimationTransitionId::isSit: return "isSit";
        case AnimationTransitionId::isExtraRoll: return "isExtraRoll";
        case AnimationTransitionId::isExtraLanding: return "isExtraLanding";
        case AnimationTransitionId::isGoal: return "isGoal";
        case AnimationTransitionId::isDanceAwesome: return "isDanceAwesome";
        case AnimationTransitionId::isDanceGrade2: return "isDanceGrade2";
        case AnimationTransitionId::isDanceGrade3: return "isDanceGrade3";
        case AnimationTransitionId::isVictory: return "isVictory";
    }
    return "";
}

// Tested from the top down, so each line needs just its lower bound: 80 pins give EXCELLENT, 81
// give AWESOME, and 10 or fewer fall through to GOOD.
GamePlayerCtrl::FaceType GamePlayerCtrl::PinGrade(int n) {
    if (n >= 100) return FaceType::PERFECT;
    if (n >= 81) return FaceType::AWESOME;
    if (n >= 61) return FaceType::EXCELLENT;
    if (n >= 41) return FaceType::MARVELOUS;
    if (n >= 21) return FaceType::GREAT;
    if (n >= 11) return FaceType::NICE;
    return FaceType::GOOD;
}

// One glass pane raises the grade by one step. AWESOME and PERFECT both give PERFECT, so further
// panes cannot run past the end. The cast relies on the grades being consecutive values in rising
// order.
GamePlayerCtrl::FaceType GamePlayerCtrl::NextFaceType(FaceType f) {
    if (f >= FaceType::AWESOME) return FaceType::PERFECT;
    return FaceType(int(f) + 1);
}

// ---------------------------------------------------------------------------
// Set-up, start and reset

void GamePlayerCtrl::Start() {
    GameObject& me = GetGameObject();
    Transform& tr = GetTransform();
    const std::string where = me.GetPath();
    if (Transform* b = tr.Find("BodyParts")) m_BodyParts = &b->GetGameObject();
    if (Transform* b = tr.Find("BodyParts/BodyParts2")) m_BodyParts2 = &b->GetGameObject();
    m_Rigid = me.GetComponent<Rigidbody>();
    m_Collider = me.GetComponent<CapsuleCollider>();
    m_Animator = me.GetComponentInChildren<Animator>(true);
    if (Transform* m = tr.Find("BodyParts/BodyParts2/_F_Sportswoman"))
        m_BodyMeshRenderer = m->GetGameObject().GetComponent<SkinnedMeshRenderer>();
    if (!m_BodyParts || !m_BodyParts2 || !m_Rigid || !m_Collider || !m_Animator || !m_BodyMeshRenderer)
        Log::Error("GamePlayerCtrl: " + where +
                   " lacks part of the runner's contract (BodyParts/BodyParts2/_F_Sportswoman, rigid body, "
                   "capsule, animator); the missing parts are skipped");
    if (m_Rigid) {
        m_StartConstraints = int(m_Rigid->GetConstraints());
        m_StartUseGravity = m_Rigid->GetUseGravity();
    }
    if (m_Collider) {
        m_StartCapsuleRadius = m_Collider->GetRadius();
        m_BodyHeight = m_Collider->GetHeight();
    }

    m_NowMaxSpeed = m_DefaultSpeed = DefaultMaxMoveSpeed;
    m_FitPoint = StartFitPoint;
    if (Transform* canvas = tr.Find("Slider_HPGauge/Canvas")) {
        m_FitPointText = canvas->GetGameObject().GetComponentInChildren<Text>(true);
        if (m_FitPointText) {
            if (Transform* parent = m_FitPointText->GetTransform().GetParent())
                if (Transform* img = parent->Find("Image")) m_FitPointBack = img->GetGameObject().GetComponent<Image>();
        }
    }
    if (!m_FitPointText || !m_FitPointBack)
        Log::Warn("GamePlayerCtrl: " + where + " has no fit gauge (Slider_HPGauge/Canvas text and Image)");
    if (Transform* gauge = tr.Find("Slider_HPGauge")) {
        m_Gauge = &gauge->GetGameObject();
        m_GaugeBaseY = gauge->GetLocalPosition().y;
    }
    ShowFit(m_FitPoint);
    ProcChangeFitScale(float(m_FitPoint));

    if (Transform* pc = tr.Find("PushCheck")) {
        m_PushCheck = &pc->GetGameObject();
        auto* fwd = pc->GetGameObject().GetComponent<GamePlayerTriggerCtrl>();
        if (!fwd) fwd = &pc->GetGameObject().AddComponent<GamePlayerTriggerCtrl>();
        fwd->SetInfo(*this);
    } else {
        Log::Error("GamePlayerCtrl: " + where + " has no PushCheck child; she meets nothing");
    }
    m_StPos = tr.GetPosition();
    tr.SetLocalRotation(Quat::Identity());
    m_MovingQuate = tr.GetRotation();
}

// Puts her into the run, both at the start and when a duel ends or the landing animation is over.
// Speed 2 also undoes the 1 that ProcGoalIn leaves in the animator.
void GamePlayerCtrl::SetStart() {
    GetTransform().SetLocalRotation(Quat::Identity());
    ChangeActionProc(Run);
    ChangeAnim(AnimationTransitionId::isRun);
    if (m_Animator) m_Animator->SetFloat("runSpeed", 2);
}

namespace {
// Step ends and the run's start are compared this loosely: the steps' clock
// and the step length's multiples drift apart by far less over a session,
// and no frame is this short.
constexpr double RunStartTolerance = 1e-4;
} // namespace

void GamePlayerCtrl::SetStartAt(double startTime) {
    SetStart();
    // She runs from the first physics step that begins at or after startTime
    // (a moment every frame rate shares), never from one already under way.
    const double step = Time::FixedDeltaTime();
    m_RunFromTime = std::ceil((startTime - RunStartTolerance) / step) * step;
    // The steps that ended after the run began and before this call.
    int missed = 0;
    for (double t = Time::FixedTime(); t > m_RunFromTime + RunStartTolerance && missed < 50; t -= step) ++missed;
    for (int i = 0; i < missed; ++i) StepMotion(float(step), false);
}

void GamePlayerCtrl::ProcReset() {
    StopAllRoutines();
    m_ActionProc = None;
    ChangeAnim(AnimationTransitionId::None);
    m_IsWallStop = false;
    Transform& tr = GetTransform();
    tr.SetPosition(m_StPos);
    tr.SetLocalRotation(Quat::Identity());
    tr.SetLocalScale({1, 1, 1});
    m_MokuTekiPos = m_StPos;
    if (m_BodyParts) {
        m_BodyParts->GetTransform().SetLocalScale({1, 1, 1});
        m_BodyParts->GetTransform().SetLocalRotation(Quat::Identity());
    }
    if (m_BodyParts2) {
        m_BodyParts2->GetTransform().SetLocalPosition({});
        m_BodyParts2->GetTransform().SetLocalRotation(Quat::Identity());
    }
    DestroyGoalEffect();
    // A rebuilt run starts like a fresh one: the body, the hole she fell
    // through and every slope, goal and wall flag go back to their start.
    if (m_Rigid) {
        m_Rigid->SetConstraints(RigidbodyConstraints(m_StartConstraints));
        m_Rigid->SetUseGravity(m_StartUseGravity);
        m_Rigid->SetVelocity({});
    }
    if (m_Collider) {
        m_Collider->SetRadius(m_StartCapsuleRadius);
        m_Collider->SetEnabled(true);
    }
    if (GameObject* holder = HoleHolder())
        for (BoxCollider* box : holder->GetComponentsInChildren<BoxCollider>(true))
            if (!box->IsTrigger()) box->SetEnabled(true);
    m_FallHoll.Reset();
    m_Slope.Reset();
    m_PushEnemyCtrl.Reset();
    m_IsGoalIn = m_IsGoalFall = m_IsSlopeEnd = false;
    m_GoalTimer = 0;
    m_IsWallFront = m_IsSetWallLock = false;
    m_IsFoodCheck = false;
    m_AddSpeed = 0;
    m_AcsselAddRot = 0;
    m_SlopeInPosX = 0;
    m_IsGoalReanchor = false;
    m_GoalTapOffset = {};
    m_AddRollRot = {};
    m_WaitTimer = 0;
    m_PushVibCnt = 0;
    m_MyFaceType = FaceType::None;
    m_HasPrevRollPos = false;
    m_IsEnded = false;
    m_RunFromTime = -1;
    m_PendingTouches.clear();
    SetFitGaugeVisible(true);

    m_FitPoint = StartFitPoint;
    ChangeFitScale();
}

void GamePlayerCtrl::ChangeActionProc(ActionProc proc) {
    if (proc == Run && m_ActionProc != Run) {
        m_MoveLerpTimer = 10;
        m_MokuTekiPos = GetTransform().GetPosition();
    }
    m_ActionProc = proc;
}

// The old bool is cleared before the new one is set. In the other order, asking for the animation
// already playing would switch it off.
void GamePlayerCtrl::ChangeAnim(AnimationTransitionId animId) {
    if (m_Animator && m_AnimId != AnimationTransitionId::None) m_Animator->SetBool(AnimName(m_AnimId), false);
    m_AnimId = animId;
    if (m_Animator && animId != AnimationTransitionId::None) m_Animator->SetBool(AnimName(animId), true);
}

// ---------------------------------------------------------------------------
// Per-frame motion

void GamePlayerCtrl::Update() {
    ENG_PROFILE_SCOPE("Runner.Update");
    const float dt = Time::DeltaTime();
    // The run and the sideways moves happen in the physics steps (StepMotion);
    // this frame's logic works from where the last step left her.
    RestoreSteppedPosition();
    switch (m_ActionProc) {
        case Run: {
            if (m_IsSlopeEnd && m_Animator) {
                const AnimatorStateInfo st = m_Animator->GetCurrentStateInfo(0);
                if (st.name == "ExtraLanding" && st.normalizedTime >= 1) {
                    m_IsSlopeEnd = false;
                    SetStart();
                }
            }
            break;
        }
        case Push: UpdatePush(dt); break;
        case Roll: UpdateRoll(dt); break;
        case Fall: break;   // the drop is stepped with the run
        case GoalIn: UpdateGoalIn(dt); break;
        case Dead:
            if (m_BodyParts) {
                Transform& b = m_BodyParts->GetTransform();
                b.SetLocalRotation(b.GetLocalRotation() * Quat::AxisAngle(Vec3::Up(), 180 * dt));
            }
            break;
        case None:
        case Idle: break;
    }
}

void GamePlayerCtrl::FixedUpdate() {
    ENG_PROFILE_SCOPE("Runner.Step");
    RestoreSteppedPosition();
    ApplyDueTouches();
    const float dt = Time::DeltaTime();
    // Every step starts from rest (her motion is placed, not pushed), however
    // many steps a frame holds.
    if (m_ActionProc != GoalIn && m_ActionProc != Dead) SetVelocity({});
    // Her x at the step before this one tells the side she reached a wall from.
    const float before = GetTransform().GetPosition().x;
    m_StepPrevX = m_HasStepX ? m_StepCurX : before;
    if (m_ActionProc == Push) StepBout(dt);
    if (m_ActionProc == GoalIn) StepGoalRun(dt);
    StepMotion(dt, false);
    m_StepCurX = GetTransform().GetPosition().x;
    m_HasStepX = true;
}

void GamePlayerCtrl::StepMotion(float dt, bool isDraw) {
    Transform& tr = GetTransform();
    if (m_ActionProc == Roll) {
        StepRoll(dt, isDraw);
        return;
    }
    if ((m_ActionProc == Run && !m_IsWallStop) || m_ActionProc == Fall) {
        Vec3 p = tr.GetLocalPosition();
        // Before the run's start (a step boundary) she stands; drawn between
        // steps, only the time since it counts.
        float run = dt;
        if (m_RunFromTime >= 0) {
            const double end = (isDraw ? Time::FixedTime() : Time::Now() - dt) + dt;
            run = end > m_RunFromTime + RunStartTolerance ? float(std::clamp(end - m_RunFromTime, 0.0, double(dt))) : 0.0f;
            if (!isDraw && run > 0) run = dt;
        }
        if (m_ActionProc == Run) p.z += DefaultMaxMoveSpeed * run;
        else p.y -= 15 * dt;
        tr.SetLocalPosition(p);
    }
    EaseSideways(dt);
    // Her body's velocity carries the goal run in the physics step; drawn
    // between steps she goes on at it.
    if (isDraw && m_ActionProc == GoalIn && !m_IsGoalFall && m_Rigid) {
        const Vec3 v = m_Rigid->GetVelocity();
        tr.SetPosition(tr.GetPosition() + Vec3{v.x, 0, v.z} * dt);
    }
}

void GamePlayerCtrl::RestoreSteppedPosition() {
    // Anyone who placed her since (a reset, a landing) is kept.
    m_DrawnAhead.Restore(GetTransform());
}

void GamePlayerCtrl::LateUpdate() {
    ENG_PROFILE_SCOPE("Runner.Late");
    const float dt = Time::DeltaTime();
    if (m_ActionProc != GoalIn && m_ActionProc != Dead) SetVelocity({});
    EaseBodyScale(dt);
    // The gauge floats over her head, however tall her body has grown.
    if (m_Gauge && m_BodyParts) {
        Transform& g = m_Gauge->GetTransform();
        Vec3 p = g.GetLocalPosition();
        p.y = GaugeY(m_GaugeBaseY, m_BodyHeight, m_BodyParts->GetTransform().GetLocalScale().y);
        g.SetLocalPosition(p);
    }
    ShowDuelGauges();
    Transform& tr = GetTransform();
    if (m_ActionProc != Roll) m_HasPrevRollPos = false;
    // Drawn where the part of the next step already elapsed takes her, so she
    // moves smoothly between the steps and answers the finger in this frame.
    // The step itself starts again from where the last one left her.
    if (m_ActionProc == Run || m_ActionProc == Push || m_ActionProc == Fall || m_ActionProc == GoalIn ||
        m_ActionProc == Roll) {
        m_DrawnAhead.Draw(tr, [this](float ahead) {
            const float timer = m_MoveLerpTimer, speed = m_AddSpeed;
            StepMotion(ahead, true);
            m_MoveLerpTimer = timer;
            m_AddSpeed = speed;
        });
    }
}

// ---------------------------------------------------------------------------
// Contacts

void GamePlayerCtrl::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("FollHoll")) {
        m_FallHoll = &other.GetGameObject();
        // Tested over the step that found it, as every later step is.
        if (m_ActionProc == Roll) FallCheck();
    }
    else if (other.CompareTag("Wall")) ProcEnterWall(other.GetGameObject());
}

void GamePlayerCtrl::OnTriggerExit(Collider& other) {
    // Leaving a wall ends its limit in every state: one left during a duel
    // would otherwise keep limiting her (and keep the next wall's front flag).
    if (other.CompareTag("Wall")) ProcExitWall();
}

void GamePlayerCtrl::OnCollisionEnter(const Collision& collision) {
    // The floor counts as a landing only from the roll or the drop; touching it while running
    // changes nothing.
    if (collision.CompareTag("FallFloor") && (m_ActionProc == Roll || m_ActionProc == Fall)) ProcLanding();
}

void GamePlayerCtrl::OnPushCheckEnter(Collider& other) {
    GameObject& go = other.GetGameObject();
    const std::string& tag = other.GetTag();
    if (tag == "Enemy") ProcHitEnemy(go);
    else if (tag == "Child") ProcFoodGet(go);
    else if (tag == "SlopeArea") ProcSlopeArea(other);
    else if (tag == "WallStageCheck") Link().ActiveNextStage();
    else if (tag == "WallGreat") ProcGlassPane(go);
    else if (tag == "Goal") {
        if (GameObject* parent = go.GetParent()) ProcGoalIn(*parent);
        go.SetActive(false);
    } else if (tag == "Wall_FrontCheck") {
        ProcEnterFrontWall();
    } else if (tag == "WallE") {
        if (auto* run = go.GetComponent<GameEnemyRunCtrl>()) run->SetRunEnemy();
    }
}

void GamePlayerCtrl::OnPushCheckExit(Collider& other) {
    if (other.CompareTag("Enemy")) ProcExitEnemy(other.GetGameObject());
}

// The first caller gets true and later ones false, until ProcReset clears the flag. Defeat,
// falling off the lane, the far goal trigger and running out of points on a pin all ask here, so
// only one of them ends the stage.
bool GamePlayerCtrl::ClaimEnding() {
    if (m_IsEnded) return false;
    m_IsEnded = true;
    return true;
}

// ---------------------------------------------------------------------------
// Small helpers

void GamePlayerCtrl::DestroyGoalEffect() {
    // There is one goal effect at a time, so the methods that make a new one call this first.
    // Emptying the handle makes a repeated call harmless.
    if (GameObject* fx = m_GoalEffect.Get()) GameObject::Destroy(fx);
    m_GoalEffect.Reset();
}

// Undoes the sitting pose from ProcSlopeArea and the 0.5 lift from ProcGoalIn. The scale is left
// alone on purpose, since it carries her fit points.
void GamePlayerCtrl::ZeroBodyPose() {
    if (m_BodyParts) {
        m_BodyParts->GetTransform().SetLocalRotation(Quat::Identity());
        m_BodyParts->GetTransform().SetLocalPosition({});
    }
    if (m_BodyParts2) {
        m_BodyParts2->GetTransform().SetLocalPosition({});
        m_BodyParts2->GetTransform().SetLocalRotation(Quat::Identity());
    }
}

void GamePlayerCtrl::SetVelocity(Vec3 v) {
    if (m_Rigid) m_Rigid->SetVelocity(v);
}

void GamePlayerCtrl::OnDestroy() {
    // An effect whose object or ancestor is being destroyed already (under her,
    // or under the scene root going with her) dies with it; only one left
    // standing elsewhere needs destroying.
    GameObject* fx = m_GoalEffect.Get();
    bool dying = false;
    // Climbs from the effect towards the root and stops at the first object already marked.
    for (GameObject* g = fx; g && !dying; g = g->GetParent()) dying = g->IsDestroyMarked();
    if (fx && !dying) GameObject::Destroy(fx);
    m_GoalEffect.Reset();
}

} // namespace game
