/*
 * Runs one mob through waiting, running, pushing and being thrown, and keeps its body, outfit and
 * floating number in step with its fit points. SetInfo finds the parts and records the start
 * position and points that ProcReset later returns to, so it has to come first. The state in
 * m_ActionProc decides what the frame methods do: FixedUpdate moves a runner, LateUpdate draws it
 * ahead, and Update spins a thrown one. Point changes go through ProcChangeFitScale, which leaves
 * a target scale for LateUpdate to ease towards and ends in ChangeMaterial.
 */
#include "game/actors/GameEnemyCtrl.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/actors/ActorStageLink.h"

using namespace eng;

namespace game {

// These are the animator's bool parameters, so the spelling has to match the controller's.
// ChangeAnim filters out None, so its empty name is not sent.
const char* GameEnemyCtrl::AnimName(AnimationTransitionId id) {
    switch (id) {
        case AnimationTransitionId::None: return "";
        case AnimationTransitionId::isRun: return "isRun";
        case AnimationTransitionId::isPunchi: return "isPunchi";
        case AnimationTransitionId::isDead: return "isDead";
        case AnimationTransitionId::isThrow: return "isThrow";
        case AnimationTransitionId::isSit: return "isSit";
    }
    return "";
}

// Bands are ten points wide with the round number at the top: 1 to 10 give 0, 11 gives 1, 50 gives
// 4, and 51 upwards gives 5. Zero points make n -1, which integer division turns into band 0.
int GameEnemyCtrl::FitBand(float fitP) {
    const int n = int(fitP) - 1;
    return n >= 50 ? 5 : n / 10;
}

void GameEnemyCtrl::Awake() { m_Rigid = GetGameObject().GetComponent<Rigidbody>(); }

void GameEnemyCtrl::Start() {
    m_Rigid = GetGameObject().GetComponent<Rigidbody>();
    m_Animator = GetGameObject().GetComponentInChildren<Animator>(true);
    m_NowMaxSpeed = m_DefaultSpeed = DefaultMaxMoveSpeed;
    m_MovingQuate = GetTransform().GetRotation();
}

void GameEnemyCtrl::FindParts() {
    Transform& tr = GetTransform();
    if (Transform* canvas = tr.Find("Canvas")) {
        // The base height is taken only while no gauge is held. LateUpdate moves the canvas
        // afterwards, so reading it again in a later SetInfo could take a raised height as the
        // base.
        if (!m_Gauge) {
            m_Gauge = &canvas->GetGameObject();
            m_GaugeBaseY = canvas->GetLocalPosition().y;
        }
        m_FitPointText = canvas->GetGameObject().GetComponentInChildren<Text>(true);
        if (m_FitPointText)
            if (Transform* parent = m_FitPointText->GetTransform().GetParent())
                if (Transform* img = parent->Find("Image")) m_FitPointBack = img->GetGameObject().GetComponent<Image>();
    }
    if (Transform* b = tr.Find("BodyParts")) m_BodyParts = &b->GetGameObject();
    if (const auto* capsule = GetGameObject().GetComponent<CapsuleCollider>()) m_BodyHeight = capsule->GetHeight();
    if (Transform* m = tr.Find("BodyParts/_M_Sportsman"))
        m_BodyMeshRenderer = m->GetGameObject().GetComponent<SkinnedMeshRenderer>();
    // SetInfo may run before Start, so the animator is looked up here too.
    if (!m_Animator) m_Animator = GetGameObject().GetComponentInChildren<Animator>(true);
    if (!m_FitPointText || !m_BodyParts || !m_BodyMeshRenderer)
        Log::Error("GameEnemyCtrl: " + GetGameObject().GetPath() +
                   " lacks part of the mob's contract (Canvas text, BodyParts/_M_Sportsman); those parts are skipped");
}

void GameEnemyCtrl::ShowFit(int fit) {
    if (m_FitPointText) m_FitPointText->SetText(std::to_string(fit));
}

void GameEnemyCtrl::SetInfo(int fitPoint) {
    m_IsTutorial = false;
    m_StFitP = float(fitPoint);
    // The parts must be found before ShowFit and ProcChangeFitScale, which skip the ones that are
    // missing.
    FindParts();
    m_FitPoint = fitPoint;
    ShowFit(m_FitPoint);
    ProcChangeFitScale(float(fitPoint), true);
    m_StPos = GetTransform().GetLocalPosition();
    GetTransform().SetLocalEulerAngles({0, 180, 0});
}

// Undoes what SetJump did: the spin, the hidden number, the disabled colliders and the inactive
// object. The position set here also survives a pending draw-ahead, because Restore leaves a body
// that is no longer where it was drawn.
void GameEnemyCtrl::ProcReset() {
    m_ActionProc = None;
    ChangeAnim(AnimationTransitionId::None);
    GetTransform().SetLocalPosition(m_StPos);
    if (m_BodyParts) m_BodyParts->GetTransform().SetLocalRotation(Quat::Identity());
    if (m_FitPointText)
        if (Transform* parent = m_FitPointText->GetTransform().GetParent()) parent->GetGameObject().SetActive(true);
    m_FitPoint = int(m_StFitP);
    ShowFit(m_FitPoint);
    ProcChangeFitScale(float(m_FitPoint), true);
    GetTransform().SetLocalEulerAngles({0, 180, 0});
    for (Collider* c : GetGameObject().GetComponentsInChildren<Collider>(true)) c->SetEnabled(true);
    GetGameObject().SetActive(true);
}

void GameEnemyCtrl::SetStart() {
    m_ActionProc = Run;
    ChangeAnim(AnimationTransitionId::isRun);
    if (m_Animator) m_Animator->SetFloat("runSpeed", 1);
}

// No frame method moves the mob in this state, so it holds its place unless other code moves it.
void GameEnemyCtrl::SetPushing() {
    m_ActionProc = Push;
    ChangeAnim(AnimationTransitionId::None);
}

void GameEnemyCtrl::SetBoinBoin(Vec3 rotEuler) {
    if (m_BodyParts) m_BodyParts->GetTransform().SetLocalEulerAngles(rotEuler);
}

// Previews a loss without storing it; the argument is the amount to take off. With 30 points,
// ChangeFit(12) shows 18 and a following ChangeFit(20) shows 10, since both subtract from the
// stored 30. SetFit makes the loss final.
void GameEnemyCtrl::ChangeFit(int fitPoint) {
    const int shown = std::max(0, m_FitPoint - fitPoint);
    ShowFit(shown);
    ProcChangeFitScale(float(shown), false);
}

void GameEnemyCtrl::SetFit(int fitPoint) {
    m_FitPoint = std::max(0, m_FitPoint - fitPoint);
    ShowFit(m_FitPoint);
    ProcChangeFitScale(float(m_FitPoint), false);
}

void GameEnemyCtrl::SetJump() {
    m_ActionProc = Dead;
    ChangeAnim(AnimationTransitionId::isDead);
    if (m_BodyParts) m_BodyParts->GetTransform().SetLocalRotation(Quat::Identity());
    m_IsTutorial = true;
    ActorStageLink& link = ActorStageLink::Get();
    const Vec3 me = GetTransform().GetPosition();
    Vec3 end = me + Vec3{0, -10, 50};
    if (Transform* cam = link.GetCameraTransform(CameraId::Near)) {
        const Vec3 c = cam->GetPosition(), f = cam->Forward();
        // Aims along the camera's flat heading, 10 below the mob. The forward vector is not
        // renormalised, so pitch shortens the throw: a camera at z -5 with forward (0, -0.6, 0.8)
        // gives an end z of 35.
        end = {c.x + 50 * f.x, me.y - 10, c.z + 50 * f.z};
    }
    // Thrown, it is out of play: its body no longer stands in her way while it flies.
    for (Collider* c : GetGameObject().GetComponentsInChildren<Collider>(true))
        if (!c->IsTrigger()) c->SetEnabled(false);
    link.AddThrowMove(GetGameObject(), end, 2.75f, 2);
    DisableFitUI();
    link.AddTimerToActive(GetGameObject(), 1.5f, GetGameObject(), false);
}

// Turns the canvas height into world units, so 100 at a scale of 0.01 gives 1. Without a canvas or
// rect it is 0.
float GaugeHeight(const GameObject& gauge) {
    const Canvas* canvas = gauge.GetComponentInChildren<Canvas>(true);
    const RectTransform* rect = canvas ? canvas->GetGameObject().GetComponent<RectTransform>() : nullptr;
    return rect ? rect->GetSizeDelta().y * rect->GetTransform().GetLossyScale().y : 0.0f;
}

// Raises the gauge by the height the body has gained: base 2, height 1.8 and scale 1.5 give 2.9.
// Scales below 1 count as 1, so a shrunken body does not lower it.
float GaugeY(float baseY, float bodyHeight, float scale) { return baseY + bodyHeight * (std::max(1.0f, scale) - 1); }

float GameEnemyCtrl::GetGaugeHeight() const { return m_Gauge ? GaugeHeight(*m_Gauge) : 0.0f; }

void GameEnemyCtrl::SetDuelGauge(bool on, float worldY) {
    m_IsDuelGauge = on;
    GameObject* gauge = m_Gauge.Get();
    if (!gauge) return;
    // Stored as an offset because LateUpdate rewrites the gauge's local y each frame. It matches
    // worldY while the mob is upright and has a vertical scale of 1.
    m_DuelGaugeY = worldY - GetTransform().GetPosition().y;
    Transform& g = gauge->GetTransform();
    Vec3 p = g.GetLocalPosition();
    // Switching off needs no y here, as LateUpdate goes back to GaugeY.
    if (on) p.y = m_DuelGaugeY;
    g.SetLocalPosition(p);
    if (Canvas* c = gauge->GetComponent<Canvas>()) c->SetDepthTest(!on);
}

void GameEnemyCtrl::DisableFitUI() {
    // Hiding the parent takes the number's background image away with it.
    if (m_FitPointText)
        if (Transform* parent = m_FitPointText->GetTransform().GetParent()) parent->GetGameObject().SetActive(false);
}

// Shapes the body with two controls: blend shape 0 fills out between 15 and 40 points, and scale
// covers thinness below 15 and growth above 30. Where isSet is tested, true places the scale at
// once and false restarts the 0.1 second ease in LateUpdate.
void GameEnemyCtrl::ProcChangeFitScale(float fitP, bool isSet) {
    Transform* body = m_BodyParts ? &m_BodyParts->GetTransform() : nullptr;
    SkinnedMeshRenderer* mesh = m_BodyMeshRenderer.Get();
    auto blend = [mesh](float w, bool onlyIfDifferent) {
        if (!mesh) return;
        if (onlyIfDifferent && mesh->GetBlendShapeWeight(0) == w) return;
        mesh->SetBlendShapeWeight(0, w);
    };
    if (fitP >= 15 && fitP <= 40) {
        // 15 points give weight 0, 20 give 20 and 40 give 100, meeting the fixed weights of the
        // bands on either side.
        blend((fitP - 15) / 25 * 100, false);
        if (fitP <= 30) {
            if (body) body->SetLocalScale({1, 1, 1});
        } else {
            m_ScaleLerpTimer = 0;
            // 35 points give 1.15 and 40 give 1.3, where the next band starts.
            m_TargetScale = Vec3::One() * (1 + (fitP - 30) / 10 * 0.3f);
        }
    } else if (fitP > 40) {
        // Growth slows after 50: 45 points give 1.35, 50 give 1.4 and 99 give 1.5. Nothing caps it
        // beyond that.
        const float b = fitP <= 50 ? 1.3f + (fitP - 40) / 10 * 0.1f : 1.4f + (fitP - 50) / 49 * 0.1f;
        if (isSet) {
            if (body) body->SetLocalScale(Vec3::One() * b);
        } else {
            m_ScaleLerpTimer = 0;
            m_TargetScale = Vec3::One() * b;
        }
        blend(100, true);
    } else if (fitP >= 8) {
        // Only the width shrinks here, from 1 at 15 points to 0.7 at 8.
        const float c = (fitP - 8) / 7 * 0.3f + 0.7f;
        m_TargetScale = {c, 1, 1};
        if (isSet) {
            if (body) body->SetLocalScale(m_TargetScale);
        } else {
            m_ScaleLerpTimer = 0;
        }
        blend(0, true);
    } else {
        const float c = fitP / 8 * 0.3f + 0.7f;
        if (isSet) {
            m_TargetScale = {0.7f, 1, 1};
            if (body) body->SetLocalScale({0.7f * c, c, c});
        } else {
            m_ScaleLerpTimer = 0;
            m_TargetScale = {0.7f * c, c, c};
        }
        blend(0, true);
    }
    ChangeMaterial(fitP);
}

void GameEnemyCtrl::ChangeMaterial(float fitP) {
    const int index = FitBand(fitP);
    // Within the same band nothing is loaded or written, so small point changes stay cheap.
    if (index == m_FitColorIndex) return;
    m_FitColorIndex = index;
    ActorStageLink& link = ActorStageLink::Get();
    // Only the outfit (the mesh's first material) changes; the skin stays.
    if (m_BodyMeshRenderer)
        if (std::shared_ptr<Material> m = link.GetEnemyMaterial(index)) {
            // This is a copy of the list, so the edited version has to be handed back to the
            // renderer.
            std::vector<std::shared_ptr<Material>> mats = m_BodyMeshRenderer->GetSharedMaterials();
            if (mats.empty()) mats.push_back(m);
            else mats[0] = m;
            m_BodyMeshRenderer->SetSharedMaterials(std::move(mats));
        }
    // Bands 0 to 5 use colours 1 to 6, so entry 0 of the table is not used here.
    if (m_FitPointBack) m_FitPointBack->SetColor(link.GetFitColor(index + 1));
}

void GameEnemyCtrl::ChangeAnim(AnimationTransitionId animId) {
    // The old bool is cleared first, so at most one of these states is on at a time.
    if (m_Animator && m_AnimId != AnimationTransitionId::None) m_Animator->SetBool(AnimName(m_AnimId), false);
    m_AnimId = animId;
    if (m_Animator && animId != AnimationTransitionId::None) m_Animator->SetBool(AnimName(animId), true);
}

void GameEnemyCtrl::RestoreSteppedPosition() {
    // Anyone who placed it since (a reset, a throw) is kept.
    m_DrawnAhead.Restore(GetTransform());
}

void GameEnemyCtrl::FixedUpdate() {
    // Must come before the move: a step added to the drawn-ahead position would make the mob run
    // too fast.
    RestoreSteppedPosition();
    // Every step starts from rest: its motion is placed, not pushed.
    if (m_Rigid) m_Rigid->SetVelocity({});
    if (m_ActionProc == Run) {
        Vec3 p = GetTransform().GetLocalPosition();
        p.z -= DefaultMaxMoveSpeed * Time::DeltaTime();
        GetTransform().SetLocalPosition(p);
    }
}

void GameEnemyCtrl::Update() {
    const float dt = Time::DeltaTime();
    // Needed in frames without a physics step as well, or LateUpdate would record the drawn
    // position as the stepped one.
    RestoreSteppedPosition();
    if (m_ActionProc == Dead && m_BodyParts) {
        Transform& b = m_BodyParts->GetTransform();
        // One full turn a second, on the body only, so the root's flight is not affected.
        b.SetLocalRotation(b.GetLocalRotation() * Quat::AxisAngle(Vec3::Up(), 360 * dt));
    }
}

void GameEnemyCtrl::LateUpdate() {
    if (m_Rigid) m_Rigid->SetVelocity({});
    if (m_ScaleLerpTimer < 0.1f && m_BodyParts) {
        m_ScaleLerpTimer += Time::DeltaTime();
        Transform& b = m_BodyParts->GetTransform();
        // The timer is advanced first, so the last pass uses a factor of 1 and lands exactly on
        // the target. With 0.05 second frames, a body going from 1 to 1.3 is at 1.15 and then 1.3.
        b.SetLocalScale(Lerp(b.GetLocalScale(), m_TargetScale, Clamp01(m_ScaleLerpTimer / 0.1f)));
    }
    // The gauge floats over its head, however tall its body has grown.
    if (m_Gauge && m_BodyParts) {
        Transform& g = m_Gauge->GetTransform();
        Vec3 p = g.GetLocalPosition();
        p.y = m_IsDuelGauge ? m_DuelGaugeY : GaugeY(m_GaugeBaseY, m_BodyHeight, m_BodyParts->GetTransform().GetLocalScale().y);
        g.SetLocalPosition(p);
    }
    if (m_ActionProc == Run) {
        Transform& tr = GetTransform();
        // Uses the same speed and axis as FixedUpdate, so the drawn position leads smoothly into
        // the next step.
        m_DrawnAhead.Draw(tr, [&tr](float ahead) {
            tr.SetLocalPosition(tr.GetLocalPosition() - Vec3{0, 0, DefaultMaxMoveSpeed * ahead});
        });
    }
}

} // namespace game
