#include "game/actors/GamePlayerCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/actors/ActorStageLink.h"
#include "game/actors/GameEnemyCtrl.h"
#include "game/actors/GameEnemyRunCtrl.h"
#include "game/actors/GamePlayerTriggerCtrl.h"
#include "game/actors/GameSlopeInfo.h"
#include "game/app/EventLog.h"

using namespace eng;

namespace game {

namespace {

ActorStageLink& Link() { return ActorStageLink::Get(); }

// The fixed descent of the roll: 24.08 degrees below the horizontal.
constexpr Vec3 RollDir{0, -0.40808207f, 0.9129453f};

// Spherical interpolation of two position vectors: direction and length.
Vec3 SlerpVec(Vec3 a, Vec3 b, float t) {
    const float la = a.Length(), lb = b.Length();
    if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
    const Vec3 na = a / la, nb = b / lb;
    const float dot = std::clamp(Dot(na, nb), -1.0f, 1.0f);
    const float theta = std::acos(dot) * t;
    Vec3 rel = nb - na * dot;
    Vec3 dir = rel.Length() < 1e-6f ? na : na * std::cos(theta) + rel.Normalized() * std::sin(theta);
    return dir * (la + (lb - la) * t);
}

} // namespace

// ---------------------------------------------------------------------------
// Tables

const char* GamePlayerCtrl::AnimName(AnimationTransitionId id) {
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

GamePlayerCtrl::FaceType GamePlayerCtrl::PinGrade(int n) {
    if (n >= 100) return FaceType::PERFECT;
    if (n >= 81) return FaceType::AWESOME;
    if (n >= 61) return FaceType::EXCELLENT;
    if (n >= 41) return FaceType::MARVELOUS;
    if (n >= 21) return FaceType::GREAT;
    if (n >= 11) return FaceType::NICE;
    return FaceType::GOOD;
}

GamePlayerCtrl::FaceType GamePlayerCtrl::NextFaceType(FaceType f) {
    if (f >= FaceType::AWESOME) return FaceType::PERFECT;
    return FaceType(int(f) + 1);
}

float GamePlayerCtrl::FallAllowance(int fit) {
    if (fit >= 50) return -1.0f;
    if (fit >= 40) return -0.7f;
    if (fit >= 30) return -0.5f;
    if (fit >= 20) return -0.35f;
    if (fit >= 8) return -0.2f;
    return 0.0f;
}

float GamePlayerCtrl::HoleReach(float s) {
    if (s > 1.0f) return 1.0f;
    if (s > 0.9f) return 0.7f;
    if (s > 0.75f) return 0.5f;
    if (s > 0.625f) return 0.35f;
    if (s > 0.5f) return 0.2f;
    return 0.1f;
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
    if (m_Collider) m_StartCapsuleRadius = m_Collider->GetRadius();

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

void GamePlayerCtrl::SetStart() {
    GetTransform().SetLocalRotation(Quat::Identity());
    ChangeActionProc(Run);
    ChangeAnim(AnimationTransitionId::isRun);
    if (m_Animator) m_Animator->SetFloat("runSpeed", 2);
}

void GamePlayerCtrl::SetStartAt(double startTime) {
    SetStart();
    m_RunFromTime = startTime;
    // The steps that ended after the run began and before this call.
    const double step = Time::FixedDeltaTime();
    int missed = 0;
    for (double t = Time::FixedTime(); t > startTime + 1e-9 && missed < 50; t -= step) ++missed;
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

void GamePlayerCtrl::ChangeAnim(AnimationTransitionId animId) {
    if (m_Animator && m_AnimId != AnimationTransitionId::None) m_Animator->SetBool(AnimName(m_AnimId), false);
    m_AnimId = animId;
    if (m_Animator && animId != AnimationTransitionId::None) m_Animator->SetBool(AnimName(animId), true);
}

// ---------------------------------------------------------------------------
// Fit point, body shape, gauge

void GamePlayerCtrl::ShowFit(int fit) {
    if (m_FitPointText) m_FitPointText->SetText(std::to_string(fit));
}

void GamePlayerCtrl::ChangeFitScale() {
    ShowFit(m_FitPoint);
    ProcChangeFitScale(float(m_FitPoint));
}

void GamePlayerCtrl::ProcChangeFitScale(float fitP) {
    ChangeFitUIBack(fitP);
    SkinnedMeshRenderer* mesh = m_BodyMeshRenderer.Get();
    auto setBlend = [mesh](float w, bool onlyIfDifferent) {
        if (!mesh) return;
        if (onlyIfDifferent && mesh->GetBlendShapeWeight(0) == w) return;
        mesh->SetBlendShapeWeight(0, w);
    };
    Transform* body = m_BodyParts ? &m_BodyParts->GetTransform() : nullptr;
    if (fitP >= 15 && fitP <= 30) {
        setBlend((fitP - 15) / 25 * 100, false);
        if (body) body->SetLocalScale({1, 1, 1});
        // The target follows the band too, so no easing or bounce heads for a
        // size from another band, and the eating bounce starts from its beginning.
        m_TargetScale = {1, 1, 1};
        m_ScaleLerpTimer = 0;
    } else if (fitP > 30 && fitP <= 40) {
        setBlend((fitP - 15) / 25 * 100, false);
        m_TargetScale = Vec3::One() * (1 + (fitP - 30) / 10 * 0.3f);
        m_ScaleLerpTimer = 0;
    } else if (fitP > 40 && fitP <= 50) {
        setBlend(100, true);
        m_TargetScale = Vec3::One() * (1.3f + (fitP - 40) / 10 * 0.1f);
        m_ScaleLerpTimer = 0;
    } else if (fitP > 50) {
        setBlend(100, true);
        m_TargetScale = Vec3::One() * (1.4f + (fitP - 50) / 49 * 0.1f);
        m_ScaleLerpTimer = 0;
    } else if (fitP >= 8) {
        setBlend(0, true);
        m_TargetScale = {(fitP - 8) / 7 * 0.3f + 0.7f, 1, 1};
        m_ScaleLerpTimer = 0;
    } else {
        setBlend(0, true);
        m_TargetScale = {0.7f, 1, 1};
        if (body) body->SetLocalScale(Vec3{0.7f, 1, 1} * (fitP / 8 * 0.3f + 0.7f));
        m_ScaleLerpTimer = 0;
    }
}

void GamePlayerCtrl::ChangeFitUIBack(float fitP) {
    const int n = int(fitP) - 1;
    const int index = n > 49 ? 6 : n / 10 + 1;
    if (m_FitPointBack) m_FitPointBack->SetColor(Link().GetFitColor(index));
}

void GamePlayerCtrl::ShowDuelGauges() {
    GameEnemyCtrl* now = m_ActionProc == Push ? m_PushEnemyCtrl.Get() : nullptr;
    GameEnemyCtrl* was = m_GaugeDuelMob.Get();
    if (was && was != now) was->SetDuelGauge(false);
    // A plate is 0.44 high: the opponent's stands just over hers.
    if (now && m_Gauge) now->SetDuelGauge(true, m_Gauge->GetTransform().GetPosition().y + 0.45f);
    if (m_Gauge && (now || was))
        if (Canvas* c = m_Gauge->GetComponentInChildren<Canvas>(true)) c->SetDepthTest(now == nullptr);
    m_GaugeDuelMob = now;
}

void GamePlayerCtrl::SetFitGaugeVisible(bool visible) {
    if (!m_FitPointText) return;
    if (Transform* parent = m_FitPointText->GetTransform().GetParent()) parent->GetGameObject().SetActive(visible);
}

// ---------------------------------------------------------------------------
// Face icon on the next floor

void GamePlayerCtrl::SetFaceIconInfo() {
    GameObject* root = Link().GetRootObject();
    Transform* src = root ? root->GetTransform().Find("StageRoot/UI_Fall_Icon_001") : nullptr;
    if (!src) {
        Log::Warn("GamePlayerCtrl: no StageRoot/UI_Fall_Icon_001 under the stage root; no face icon");
        return;
    }
    GameObject& icon = GameObject::Instantiate(src->GetGameObject(), &root->GetTransform());
    icon.SetActive(true);
    icon.SetName("SetFaceIcon");
    float floorY = 0;
    if (GameObject* next = Link().GetNextStage(1)) floorY = next->GetTransform().GetPosition().y;
    const Vec3 me = GetTransform().GetPosition();
    icon.GetTransform().SetPosition({0, floorY + 0.001f, me.z + 14});
    icon.GetTransform().SetLocalEulerAngles({90, 0, 0});
    icon.GetTransform().SetLocalScale(icon.GetTransform().GetLocalScale() * 1.2f);

    // A landing without a grade (she never entered a slope) shows the lowest one.
    const FaceType face = m_MyFaceType == FaceType::None ? FaceType::GOOD : m_MyFaceType;
    if (Transform* t = icon.GetTransform().Find("Groop/Text")) {
        if (Text* text = t->GetGameObject().GetComponent<Text>()) {
            text->SetText(game::FaceTypeName(int(face)));
            text->SetColor(m_GreatTextCol);
        }
        if (face == FaceType::PERFECT && t->GetChildCount() > 0)
            Link().SetRainbow(t->GetChild(0)->GetGameObject(), 0.1f);
    }
    if (Transform* f = icon.GetTransform().Find("Groop/faceIcon"))
        if (Image* img = f->GetGameObject().GetComponent<Image>()) img->SetSprite(Link().GetFaceIcon(int(face)));
    StartRoutine(ProcPopUp(icon.GetHandle()));
}

Routine GamePlayerCtrl::ProcPopUp(Handle<GameObject> go) {
    if (!go || go->GetTransform().GetChildCount() == 0) co_return;
    go->GetTransform().GetChild(0)->SetLocalScale({});
    co_await WaitSeconds(0.1f);
    if (!go) co_return;
    if (GameObject* fx = Link().CreateParticle(ParticleKind::Confetti, GetTransform().GetPosition())) {
        fx->GetTransform().SetPosition(go->GetTransform().GetPosition() + Vec3{0, 0, 1});
        fx->GetTransform().SetParent(&go->GetTransform(), true);
    }
    Tween::ScaleTo(go->GetTransform().GetChild(0)->GetGameObject(), {1, 1, 1}, 0.6f, Ease::EaseOutBack);
    co_await WaitSeconds(0.6f);
    if (!go) co_return;
    Link().AddDestroyTimer(*go, 10);
}

// ---------------------------------------------------------------------------
// Per-frame motion

void GamePlayerCtrl::Update() {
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

void GamePlayerCtrl::UpdateRoll(float dt) {
    // The roll itself is stepped with the run (StepRoll); the frame turns her body.
    if (!m_BodyParts) return;
    Transform& b = m_BodyParts->GetTransform();
    if (m_IsSlopeEnd) {
        b.SetLocalRotation(b.GetLocalRotation() * Quat::AxisAngle(Vec3::Right(), 720 * dt));
    } else {
        // The steering builds the spin change per frame at 60 frames per second;
        // scaled by the frame time it builds alike at every rate.
        m_AddRollRot.y = std::clamp(m_AddRollRot.y + m_AcsselAddRot * dt * 60, -540.0f, 540.0f);
        b.SetRotation(Quat::AxisAngle(Vec3::Up(), m_AddRollRot.y * dt) * b.GetRotation());
    }
}

void GamePlayerCtrl::StepRoll(float dt, bool isDraw) {
    Transform& tr = GetTransform();
    // The distance rolled over dt, integrated exactly (the speed grows by 4 per
    // second up to the cap).
    const float v0 = m_AddSpeed;
    const float v1 = std::clamp(v0 + 4 * dt, 0.0f, SlopeMaxSpeed);
    float dist;
    if (v0 >= SlopeMaxSpeed) {
        dist = SlopeMaxSpeed * dt;
    } else {
        const float tCap = (SlopeMaxSpeed - v0) / 4;   // time until the cap
        if (tCap >= dt) dist = v0 * dt + 2 * dt * dt;
        else dist = v0 * tCap + 2 * tCap * tCap + SlopeMaxSpeed * (dt - tCap);
    }
    m_AddSpeed = v1;
    if (!isDraw) {
        m_PrevRollPos = tr.GetPosition();
        m_HasPrevRollPos = true;
    }
    Vec3 p = tr.GetLocalPosition();
    p.z += RollDir.z * dist;
    p.y += RollDir.y * dist;
    if (m_IsSlopeEnd) p.y += PhysicsWorld::CurrentGravity().y / 3 * dt;
    tr.SetLocalPosition(p);
    if (!isDraw && m_FallHoll) FallCheck();
}

void GamePlayerCtrl::FallCheck() {
    GameObject* hole = m_FallHoll.Get();
    if (!hole || !hole->GetParent()) return;
    Transform& holeRoot = hole->GetParent()->GetTransform();
    const float reach = FallAllowance(m_FitPoint) + HoleReach(holeRoot.GetLocalScale().x);
    if (reach <= 0) return;
    Transform& tr = GetTransform();
    const Vec3 now = tr.GetPosition();
    const Vec3 before = m_HasPrevRollPos ? m_PrevRollPos : now;
    const Vec3 c = holeRoot.GetPosition();
    // Swept over the frame's path in the ground plane: a fast roll at a low
    // frame rate would otherwise step over a small hole.
    const float sx = now.x - before.x, sz = now.z - before.z;
    const float len2 = sx * sx + sz * sz;
    float t = 1;
    if (len2 > 1e-12f) t = std::clamp(((c.x - before.x) * sx + (c.z - before.z) * sz) / len2, 0.0f, 1.0f);
    const Vec3 at = Lerp(before, now, t);
    const float dx = c.x - at.x, dz = c.z - at.z;
    if (std::sqrt(dx * dx + dz * dz) < reach) {
        tr.SetPosition(at);
        ProcFallFloor();
    }
}

void GamePlayerCtrl::UpdatePush(float dt) {
    GameEnemyCtrl* ene = m_PushEnemyCtrl.Get();
    if (!ene) {
        // The opponent is gone (destroyed with its floor): run on.
        SetStart();
        return;
    }
    // The bout is timed and decided in the physics steps (StepBout); the
    // frame shows the wobble and the fit draining with it.
    m_WaitTimer += dt;
    const float p = std::fmod(m_WaitTimer, 0.14f);
    const float w = p < 0.07f ? p / 0.07f : (0.14f - p) / 0.07f;
    const Vec3 lean{BoinAngle * w, 0, 0};
    if (m_BodyParts) m_BodyParts->GetTransform().SetLocalEulerAngles(lean);
    ene->SetBoinBoin(lean);
    const int k = BoutDrain();
    const int shown = std::max(0, m_FitPoint - k);
    ShowFit(shown);
    ProcChangeFitScale(float(shown));
    ene->ChangeFit(k);
}

int GamePlayerCtrl::BoutDrain() const { return int(m_BoutStepTime / PushingTime * 10); }

void GamePlayerCtrl::StepBout(float dt) {
    GameEnemyCtrl* ene = m_PushEnemyCtrl.Get();
    if (!ene) return;
    m_BoutStepTime += dt;
    const int k = BoutDrain();
    // A bout that would drain either side to nothing ends at once.
    const bool drained = m_FitPoint - k < 1 || ene->GetFitPoint() - k < 1;
    if (m_BoutStepTime / PushingTime * 2 > float(m_PushVibCnt)) {
        ++m_PushVibCnt;
        Link().VibrateSmall();
    }
    if (drained || m_BoutStepTime >= PushingTime) EndBout();
}

void GamePlayerCtrl::StartBout() {
    m_WaitTimer = 0;
    m_BoutStepTime = 0;
    m_PushVibCnt = 0;
    CreateHitEffect(0);
    CreateHitEffect(0.2f);
}

void GamePlayerCtrl::EndBout() {
    GameEnemyCtrl* ene = m_PushEnemyCtrl.Get();
    if (m_BodyParts) m_BodyParts->GetTransform().SetLocalRotation(Quat::Identity());
    if (!ene) return;
    if (m_FitPoint < 12 || ene->GetFitPoint() < 12) {
        const int before = m_FitPoint;
        const int enemyFit = ene->GetFitPoint();
        if (before >= enemyFit) {
            ChangeActionProc(Run);
            ChangeAnim(AnimationTransitionId::isRun);
            ene->SetJump();
            m_FitPoint = std::max(0, before - enemyFit);
            ShowFit(m_FitPoint);
            ene->SetFit(before);
            ChangeFitScale();
        }
        if (m_FitPoint > ene->GetFitPoint()) {
            LogDuelEnd("won", m_FitPoint, ene->GetFitPoint());
        } else {
            LogDuelEnd("lost", m_FitPoint, ene->GetFitPoint());
            ProcDefeat();
        }
        return;
    }
    m_FitPoint = std::max(0, m_FitPoint - 10);
    ChangeFitScale();
    ene->SetFit(10);
    const Vec3 d = ene->GetTransform().GetPosition() - GetTransform().GetPosition();
    if (d.Length() > 1.1f) {
        SetStart();
        LogDuelEnd("broke_off", m_FitPoint, ene->GetFitPoint());
    }
    StartBout();
}

void GamePlayerCtrl::UpdateGoalIn(float dt) {
    Transform& tr = GetTransform();
    if (m_IsGoalFall) {
        m_GoalTimer += dt;
        Vec3 p = tr.GetLocalPosition();
        p.y += PhysicsWorld::CurrentGravity().y * dt;
        tr.SetLocalPosition(p);
        if (m_GoalTimer > 3) {
            m_ActionProc = None;
            Link().SetGameClear();
        }
    } else if ((tr.GetPosition().x > 2.5f || tr.GetPosition().x < -2.5f) && ClaimEnding()) {
        m_IsGoalFall = true;
        // The fall is this stage's ending: no pin or trigger starts another.
        m_IsGoalIn = false;
        SetVelocity({});
        if (m_Rigid) m_Rigid->SetConstraints(RigidbodyConstraints::None);
        SetTextInfo(false, Link().GetBreakPinNum());
        Link().SetGoalGameOverCam(CameraId::Near);
        Link().SetGoalGameOverCam(CameraId::Far);
        Link().SetPinCountUp(true);
    }
    if (m_BodyParts) {
        Transform& b = m_BodyParts->GetTransform();
        b.SetLocalRotation(b.GetLocalRotation() * Quat::AxisAngle(Vec3::Right(), 720 * dt));
    }
}

void GamePlayerCtrl::StepGoalRun(float dt) {
    // The goal run speeds up by the step, so the pins are met alike at every rate.
    if (m_IsGoalFall || !m_Rigid) return;
    Vec3 v = m_Rigid->GetVelocity();
    v.z = std::min(v.z + 12 * dt, 15.0f);
    v.x += (m_GoalMoveDir.x >= 0 ? 0.2f : -0.2f) * dt;
    m_AddRigidVelocity = v;
    m_Rigid->SetVelocity(v);
}

void GamePlayerCtrl::FixedUpdate() {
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
        // Before the run's start only the part of the step after it counts
        // (a whole step or none, except when drawing her between steps).
        float run = dt;
        if (m_RunFromTime >= 0) {
            const double end = (isDraw ? Time::FixedTime() : Time::Now() - dt) + dt;
            run = float(std::clamp(end - m_RunFromTime, 0.0, double(dt)));
            if (!isDraw && run < dt) run = end > m_RunFromTime + 1e-9 ? dt : 0;
        }
        if (m_ActionProc == Run) p.z += DefaultMaxMoveSpeed * run;
        else p.y -= 15 * dt;
        tr.SetLocalPosition(p);
    }
    EaseSideways(dt);
}

void GamePlayerCtrl::RestoreSteppedPosition() {
    if (!m_IsDrawnAhead) return;
    m_IsDrawnAhead = false;
    // Anyone who placed her since (a reset, a landing) is kept.
    Transform& tr = GetTransform();
    if (tr.GetPosition() == m_DrawnPos) tr.SetPosition(m_SteppedPos);
}

void GamePlayerCtrl::LateUpdate() {
    const float dt = Time::DeltaTime();
    if (m_ActionProc != GoalIn && m_ActionProc != Dead) SetVelocity({});
    EaseBodyScale(dt);
    // The gauge floats over her head, however tall her body has grown.
    if (m_Gauge && m_BodyParts) {
        Transform& g = m_Gauge->GetTransform();
        Vec3 p = g.GetLocalPosition();
        p.y = m_GaugeBaseY * std::max(1.0f, m_BodyParts->GetTransform().GetLocalScale().y);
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
        const float ahead = float(std::clamp(Time::Now() - Time::FixedTime(), 0.0, double(Time::FixedDeltaTime())));
        if (ahead > 0) {
            m_SteppedPos = tr.GetPosition();
            const float timer = m_MoveLerpTimer, speed = m_AddSpeed;
            StepMotion(ahead, true);
            m_MoveLerpTimer = timer;
            m_AddSpeed = speed;
            m_DrawnPos = tr.GetPosition();
            m_IsDrawnAhead = true;
        }
    }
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

void GamePlayerCtrl::EaseBodyScale(float dt) {
    if (!m_BodyParts) return;
    Transform& body = m_BodyParts->GetTransform();
    if (!m_IsFoodCheck) {
        if (m_ScaleLerpTimer < 0.1f) {
            m_ScaleLerpTimer += dt;
            body.SetLocalScale(Lerp(body.GetLocalScale(), m_TargetScale, Clamp01(m_ScaleLerpTimer / 0.1f)));
        }
        return;
    }
    m_FoodWaitTimer -= dt;
    if (m_FoodWaitTimer >= 0) return;
    if (m_ScaleLerpTimer >= 0.6f) return;
    m_ScaleLerpTimer += dt;
    if (m_ScaleLerpTimer >= 0.6f) {
        m_ScaleLerpTimer = 0.6f;
        m_IsFoodCheck = false;
    }
    const float t = m_ScaleLerpTimer;
    const Vec3 T = m_TargetScale;
    auto A = [T](float d) { return T + Vec3{d, 0, d}; };
    Vec3 s;
    if (t < 0.2f) s = Lerp(body.GetLocalScale(), A(0.2f), Clamp01(t / 0.2f));
    else if (t < 0.3f) s = Lerp(A(0.2f), A(-0.08f), Clamp01((t - 0.2f) / 0.1f));
    else if (t < 0.5f) s = Lerp(A(-0.08f), A(0.08f), Clamp01((t - 0.3f) / 0.2f));
    else s = Lerp(A(0.08f), T, Clamp01((t - 0.5f) / 0.1f));
    body.SetLocalScale(s);
}

// ---------------------------------------------------------------------------
// Steering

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
    
    const Vec3 d = tapPos - stTapPos;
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
    if (collision.CompareTag("FallFloor") && (m_ActionProc == Roll || m_ActionProc == Fall)) ProcLanding();
}

void GamePlayerCtrl::OnPushCheckEnter(Collider& other) {
    GameObject& go = other.GetGameObject();
    const std::string& tag = other.GetTag();
    if (tag == "Enemy") ProcHitEnemy(go);
    else if (tag == "Child") ProcFoodGet(go);
    else if (tag == "SlopeArea") ProcSlopeArea(other);
    else if (tag == "WallStageCheck") Link().ActiveNextStage();
    else if (tag == "WallGreat") {
        // Glass: the pane is the trigger, under the wall object, under its holder.
        GameObject* wall = go.GetParent();
        GameObject* holder = wall ? wall->GetParent() : nullptr;
        if (wall) {
            wall->SetActive(false);
            if (holder) Link().AddTimerToActive(*holder, 1, *wall, true);
        }
        m_MyFaceType = NextFaceType(m_MyFaceType);
        Color col = Color::White();
        if (Renderer* r = go.GetComponent<Renderer>())
            if (r->GetSharedMaterial()) col = r->GetSharedMaterial()->GetColor();
        m_GreatTextCol = {col.r, col.g, col.b, 1};
        Link().VibrateSmall();
        if (GameObject* fx = Link().CreateParticle(ParticleKind::Glass, go.GetTransform().GetPosition())) {
            fx->GetTransform().SetLocalScale({1, 1, 1});
            for (ParticleSystem* ps : fx->GetComponentsInChildren<ParticleSystem>(true)) ps->m_StartColor = col;
        }
        EventLog::Write("glass", {{"grade", game::FaceTypeName(int(m_MyFaceType))}, {"fit", m_FitPoint}});
    } else if (tag == "Goal") {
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

void GamePlayerCtrl::ProcFoodGet(GameObject& other) {
    if (m_AnimId == AnimationTransitionId::isDead) return;
    Link().VibrateSmall();
    const int add = Link().EatFood(other);
    if (add < 0) return;
    m_IsFoodCheck = true;
    m_FoodWaitTimer = 0;
    m_FitPoint = std::min(m_FitPoint + add, FitMaxPoint);
    ChangeFitScale();
    EventLog::Write("eat", {{"fit", m_FitPoint}});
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
}

void GamePlayerCtrl::ProcExitWall() {
    m_IsWallFront = false;
    m_IsSetWallLock = false;
}

void GamePlayerCtrl::ProcHitEnemy(GameObject& ene) {
    if (m_AnimId == AnimationTransitionId::isDead) return;
    // No duel in mid-air (rolling off the slope's end, dropping through a hole).
    if (m_ActionProc == Roll || m_ActionProc == Fall) return;
    GameEnemyCtrl* ctrl = ene.GetComponent<GameEnemyCtrl>();
    if (!ctrl) {
        Log::Error("GamePlayerCtrl: " + ene.GetPath() + " is tagged Enemy but has no GameEnemyCtrl");
        return;
    }
    // A thrown mob is out of play.
    if (ctrl->IsOut()) return;
    Link().VibrateSmall();
    GameEnemyCtrl* prev = m_PushEnemyCtrl.Get();
    if (m_ActionProc == Push && prev && prev != ctrl) LogDuelEnd("broke_off", m_FitPoint, prev->GetFitPoint());
    m_ActionProc = Push;
    ChangeAnim(AnimationTransitionId::None);
    m_PushVibCnt = 0;
    if (prev && prev->GetFitPoint() > 0) prev->SetStart();
    m_PushEnemyCtrl = ctrl;
    ctrl->SetPushing();
    m_WaitTimer = 0;
    // The step that found the contact is the bout's first.
    m_BoutStepTime = Time::InFixedStep() ? Time::FixedDeltaTime() : 0.0f;
    m_IsFoodCheck = false;
    CreateHitEffect(0);
    CreateHitEffect(0.2f);
    // Where it starts (world z, to the centimetre), so a log tells which mob group it was.
    const double z = double(std::lround(GetTransform().GetPosition().z * 100.0f)) / 100.0;
    EventLog::Write("duel_start", {{"fit", m_FitPoint}, {"enemy_fit", ctrl->GetFitPoint()}, {"z", z}});
}

void GamePlayerCtrl::ProcExitEnemy(GameObject& ene) {
    if (m_ActionProc != Push) return;
    GameEnemyCtrl* ctrl = m_PushEnemyCtrl.Get();
    // Only the opponent leaving ends the duel.
    if (!ctrl || ene.GetComponent<GameEnemyCtrl>() != ctrl) return;
    SetStart();
    // Timed by the physics steps that found the opponent leaving.
    const int k = int(m_BoutStepTime / PushingTime * 10);
    m_FitPoint = std::max(0, m_FitPoint - k);
    ChangeFitScale();
    ctrl->SetFit(k);
    if (m_BodyParts) m_BodyParts->GetTransform().SetLocalRotation(Quat::Identity());
    m_WaitTimer = 0;
    m_PushVibCnt = 0;
    LogDuelEnd("broke_off", m_FitPoint, ctrl->GetFitPoint());
}

void GamePlayerCtrl::LogDuelEnd(const char* result, int fit, int enemyFit) {
    EventLog::Write("duel_end", {{"result", result}, {"fit", fit}, {"enemy_fit", enemyFit}});
}

bool GamePlayerCtrl::ClaimEnding() {
    if (m_IsEnded) return false;
    m_IsEnded = true;
    return true;
}

void GamePlayerCtrl::ProcDefeat() {
    if (!ClaimEnding()) return;
    m_ActionProc = Dead;
    ChangeAnim(AnimationTransitionId::isDead);
    ActorStageLink& link = Link();
    link.SetIsCameraMoveX(CameraId::Near, true);
    link.SetGameOverCam(CameraId::Near);
    link.SetGameOverCam(CameraId::Far);
    link.SetGoalGameOverCam(CameraId::Near);
    link.SetGoalGameOverCam(CameraId::Far);
    if (m_Collider) m_Collider->SetEnabled(false);
    const Vec3 me = GetTransform().GetPosition();
    Vec3 end = me + Vec3{0, -10, -50};
    if (Transform* cam = link.GetCameraTransform(CameraId::Near)) {
        const Vec3 c = cam->GetPosition(), f = cam->Forward();
        end = {c.x + 50 * f.x, me.y - 10, c.z - 50 * f.z};
    }
    link.AddThrowMove(GetGameObject(), end, 4, 2);
    link.SetGameOver_WaitUIActive(2.5f);
    if (m_Rigid) {
        m_Rigid->SetUseGravity(false);
        m_Rigid->SetConstraints(RigidbodyConstraints::FreezeAll);
    }
    SetFitGaugeVisible(false);
}

GameObject* GamePlayerCtrl::HoleHolder() const {
    GameObject* hole = m_FallHoll.Get();
    GameObject* root = hole ? hole->GetParent() : nullptr;
    return root ? root->GetParent() : nullptr;
}

void GamePlayerCtrl::ProcFallFloor() {
    // The holder's floor around the hole: its first solid box (never a trigger,
    // which would be the hole's own).
    if (GameObject* holder = HoleHolder()) {
        for (BoxCollider* box : holder->GetComponentsInChildren<BoxCollider>(true))
            if (!box->IsTrigger()) {
                box->SetEnabled(false);
                break;
            }
    }
    SetVelocity({});
    m_ActionProc = Fall;
    ChangeAnim(AnimationTransitionId::isDead);
    Transform& tr = GetTransform();
    tr.SetPosition(tr.GetPosition() + Vec3{0, -2, 0});
    DestroyGoalEffect();
    ZeroBodyPose();
    Link().SetSlopeFallFoodMove();
    if (GameObject* next = Link().GetNextStage(1)) {
        const float t = std::clamp(tr.GetPosition().y / -30.0f, 0.0f, 1.0f);
        Vec3 p = next->GetTransform().GetPosition();
        p.y = -(32 + 13 * t);
        next->GetTransform().SetPosition(p);
    }
    int slopeNo = 0;
    if (GameObject* slope = m_Slope.Get())
        if (auto* info = slope->GetComponent<GameSlopeInfo>()) slopeNo = info->m_SlopeNo;
    EventLog::Write("hole", {{"slope", slopeNo}, {"fit", m_FitPoint}});
}

void GamePlayerCtrl::ProcLanding() {
    ZeroBodyPose();
    // Undo the drop: the slope's deck and the holder's floor come back. After a
    // roll off the end no hole was entered, and there is nothing to undo there.
    if (GameObject* slope = m_Slope.Get())
        if (Collider* c = slope->GetComponent<Collider>()) c->SetEnabled(true);
    if (GameObject* holder = HoleHolder())
        for (BoxCollider* box : holder->GetComponentsInChildren<BoxCollider>(true))
            if (!box->IsTrigger()) box->SetEnabled(true);
    m_FallHoll.Reset();
    SetVelocity({});
    Link().SetChangeRotX(CameraId::Near, false);
    Link().SetChangeRotX(CameraId::Far, false);
    Link().SetMoveNextStage();
    const Vec3 me = GetTransform().GetPosition();
    auto landing = [&](float scale) {
        if (GameObject* fx = Link().CreateParticle(ParticleKind::Landing, me)) {
            Transform& t = fx->GetTransform();
            t.SetLocalPosition(t.GetLocalPosition() + Vec3{0, 0.5f, 0});
            t.SetLocalScale(t.GetLocalScale() * scale);
        }
    };
    if (m_IsSlopeEnd) {
        ChangeAnim(AnimationTransitionId::isExtraLanding);
        ChangeActionProc(Run);
        landing(0.75f);
        landing(0.75f);
    } else {
        ChangeAnim(AnimationTransitionId::isRun);
        ChangeActionProc(Run);
        landing(0.4f);
    }
    const FaceType shown = m_MyFaceType == FaceType::None ? FaceType::GOOD : m_MyFaceType;
    EventLog::Write("landing", {{"grade", game::FaceTypeName(int(shown))}, {"fit", m_FitPoint}});
    SetFaceIconInfo();
}

void GamePlayerCtrl::CreateHitEffect(float delayTime) {
    GameObject* fx = Link().CreateParticle(ParticleKind::Clash, GetTransform().GetPosition(), delayTime);
    if (!fx) return;
    Transform& t = fx->GetTransform();
    Vec3 p = t.GetLocalPosition();
    p.y += GetTransform().GetLocalScale().y;
    p.x += 0.1f * float(Random::Range(-3, 4));
    t.SetLocalPosition(p);
    t.SetLocalScale(t.GetLocalScale() * 0.75f);
}

// ---------------------------------------------------------------------------
// Slope, goal, pins, the end of the stage

void GamePlayerCtrl::ProcSlopeArea(Collider& other) {
    if (m_ActionProc == Roll) {
        if (m_IsSlopeEnd) return;
        m_IsSlopeEnd = true;
        ZeroBodyPose();
        DestroyGoalEffect();
        ChangeAnim(AnimationTransitionId::isExtraRoll);
        m_MyFaceType = FaceType::PERFECT;
        EventLog::Write("roll_off", {{"fit", m_FitPoint}});
        return;
    }
    // The top trigger starts a roll only from the run (or a duel on the edge).
    if (m_ActionProc != Run && m_ActionProc != Push) return;
    ChangeAnim(AnimationTransitionId::isSit);
    m_MyFaceType = FaceType::GOOD;
    m_ActionProc = Roll;
    const float r = Random::Range(340.0f, 381.0f);
    const float sign = Random::Range(0, 2) == 0 ? 1.0f : -1.0f;
    m_AddRollRot = {0, r * sign, 0};
    m_SlopeInPosX = 0;
    m_AcsselAddRot = sign;
    m_Slope = other.GetGameObject().GetParent();
    if (m_BodyParts2) {
        Transform& b2 = m_BodyParts2->GetTransform();
        b2.SetLocalPosition(b2.GetLocalPosition() + Vec3{-0.05f, 0, 1.45f});
        b2.SetLocalEulerAngles({-70, 0, 0});
    }
    DestroyGoalEffect();
    if (GameObject* fx = Link().CreateParticle(ParticleKind::GoalRoll, GetTransform().GetPosition())) {
        Transform& t = fx->GetTransform();
        t.SetLocalPosition(t.GetLocalPosition() + Vec3{0, 1, -0.5f});
        t.SetLocalEulerAngles({-160, 0, 0});
        t.SetLocalScale({1, 1, 1});
        t.SetParent(&GetTransform(), true);
        m_GoalEffect = fx;
    }
    m_IsSlopeEnd = false;
    m_AddSpeed = SlopeStSpeed;
    m_HasPrevRollPos = false;
    Link().SetChangeRotX(CameraId::Near, true);
    Link().SetChangeRotX(CameraId::Far, true);
    Link().SetIsCameraMoveY(CameraId::Near, true);
}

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
        m_MoveLerpTimer = 10;
        if (m_BodyParts) {
            Transform& b = m_BodyParts->GetTransform();
            b.SetPosition(b.GetPosition() + Vec3{0, 0.5f, 0});
        }
        if (m_Rigid) m_Rigid->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
        const float a = float(Random::Range(1, 7)) * float(M_PI) / 180.0f;
        m_GoalMoveDir = {std::cos(a) + std::sin(a), 1, std::cos(a) - std::sin(a)};
        if (Random::Range(0, 2) == 1) m_GoalMoveDir.x = -m_GoalMoveDir.x;
        const Vec3 v = m_GoalMoveDir + Vec3{0, 0, 11};
        SetVelocity(v);
        m_GoalMoveDir.z = 0;
        m_AddRigidVelocity = v;
        if (m_Collider) {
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
    if (!ClaimEnding()) return;
    m_IsGoalIn = false;
    ZeroBodyPose();
    m_ActionProc = None;
    SetVelocity({});
    DestroyGoalEffect();
    SetFitGaugeVisible(false);
    if (m_Rigid) m_Rigid->SetConstraints(RigidbodyConstraints::FreezeAll);
    ChangeAnim(AnimationTransitionId::isRun);
    if (m_Animator) m_Animator->SetFloat("runSpeed", 1);
    StartRoutine(ProcGoalMove(goalCheck.GetHandle(), false));
}

Routine GamePlayerCtrl::SetGoalCameraDistChange() {
    co_await WaitSeconds(1.5f);
    Link().SetDist(CameraId::Near, 14, {}, true, 3.5f);
    Link().SetDist(CameraId::Far, 14, {}, true, 3.5f);
    StartRoutine(TestSetCameraMoveStop());
}

Routine GamePlayerCtrl::TestSetCameraMoveStop() {
    co_await WaitSeconds(2.5f);
    Link().SetCameraMoveStop(CameraId::Near);
    Link().SetCameraMoveStop(CameraId::Far);
}

bool GamePlayerCtrl::ProcPinBreak(int pinSize) {
    if (m_FitPoint <= 0) {
        SetPinStop();
        return false;
    }
    m_FitPoint = std::max(0, m_FitPoint - pinSize);
    ShowFit(m_FitPoint);
    ChangeFitUIBack(float(m_FitPoint));
    // A pin she pays for does not stop her: the physics step met it still
    // frozen (immovable); she rolls on at the speed she had before it.
    if (m_IsGoalIn && m_Rigid) m_Rigid->SetVelocity(m_AddRigidVelocity);
    EventLog::Write("pin_hit", {{"fit", m_FitPoint}});
    return true;
}

void GamePlayerCtrl::SetPinStop() {
    if (m_IsGoalIn && ClaimEnding()) {
        SetFitGaugeVisible(false);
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
        target.y = start.y;
        if ((target - start).Length() > 1e-4f) tr.LookAt(target);
        do {
            elapsed = std::min(elapsed + Time::DeltaTime(), 1.0f);
            tr.SetPosition(Lerp(start, target, elapsed));
            co_await NextFrame();
        } while (elapsed < 1);
    }
    ChangeAnim(AnimationTransitionId::isVictory);
    Quat endRot = tr.GetRotation();
    if (Transform* cam = Link().GetCameraTransform(CameraId::Near)) {
        const Vec3 c = cam->GetPosition(), me = tr.GetPosition();
        if (Vec3{c.x - me.x, 0, c.z - me.z}.Length() > 1e-4f) tr.LookAt({c.x, me.y, c.z});
        endRot = tr.GetRotation();
    }
    tr.SetRotation(Quat::Identity());
    start = tr.GetPosition();
    const Vec3 target = isSkip ? start - Vec3{0, 0, 2} : start;
    elapsed = 0;
    bool cameraSet = false;
    do {
        elapsed = std::min(elapsed + Time::DeltaTime(), 0.8f);
        const float f = elapsed / 0.8f;
        tr.SetPosition(Lerp(start, target, f));
        tr.SetRotation(Slerp(Quat::Identity(), endRot, f));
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
    if (!text) return;
    text->SetActive(true);
    const FaceType grade = PinGrade(pinNum);
    Link().SetClearGradeText(game::FaceTypeName(int(grade)), int(grade), false);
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
    go->GetTransform().SetLocalScale({});
    Tween::ScaleTo(*go, {1, 1, 1}, 0.6f, Ease::EaseOutBack);
    co_await WaitSeconds(0.6f);
    if (isPerfect) Link().SetClearGradeTextRainbow();
}

void GamePlayerCtrl::SetClearProc() { StartRoutine(ProcClear()); }

Routine GamePlayerCtrl::ProcClear() {
    const int n = Link().GetBreakPinNum();
    SetTextInfo(false, n);
    ChangeAnim(n == 100 ? AnimationTransitionId::isDanceAwesome : AnimationTransitionId::isDanceGrade3);
    co_await WaitSeconds(3);
    Link().SetGameClear();
}

// ---------------------------------------------------------------------------
// Small helpers

void GamePlayerCtrl::DestroyGoalEffect() {
    if (GameObject* fx = m_GoalEffect.Get()) GameObject::Destroy(fx);
    m_GoalEffect.Reset();
}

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
    for (GameObject* g = fx; g && !dying; g = g->GetParent()) dying = g->IsDestroyMarked();
    if (fx && !dying) GameObject::Destroy(fx);
    m_GoalEffect.Reset();
}

} // namespace game
