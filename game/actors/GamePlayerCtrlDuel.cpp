// The duel with a mob: a touch starts it, bouts drain both sides by the
// physics steps, and it ends won, lost or broken off.
#include "game/actors/GamePlayerCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "game/actors/ActorStageLink.h"
#include "game/actors/GameEnemyCtrl.h"
#include "game/app/EventLog.h"
#include "game/data/SoundIds.h"
#include "game/ui/CmnFloatText.h"

using namespace eng;

namespace game {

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
    Link().PlaySound(SoundId::DuelStart);
}

void GamePlayerCtrl::ProcExitEnemy(GameObject& ene) {
    if (m_ActionProc != Push) return;
    GameEnemyCtrl* ctrl = m_PushEnemyCtrl.Get();
    // Only the opponent leaving ends the duel.
    if (!ctrl || ene.GetComponent<GameEnemyCtrl>() != ctrl) return;
    SetStart();
    // Timed by the physics steps that found the opponent leaving.
    const int k = int(m_BoutStepTime / PushingTime * 10);
    const int fitBefore = m_FitPoint, mobBefore = ctrl->GetFitPoint();
    m_FitPoint = std::max(0, m_FitPoint - k);
    ChangeFitScale();
    ctrl->SetFit(k);
    ShowBoutLoss(*ctrl, fitBefore - m_FitPoint, mobBefore - ctrl->GetFitPoint());
    if (m_BodyParts) m_BodyParts->GetTransform().SetLocalRotation(Quat::Identity());
    m_WaitTimer = 0;
    m_PushVibCnt = 0;
    LogDuelEnd("broke_off", m_FitPoint, ctrl->GetFitPoint());
}

void GamePlayerCtrl::LogDuelEnd(const char* result, int fit, int enemyFit) {
    EventLog::Write("duel_end", {{"result", result}, {"fit", fit}, {"enemy_fit", enemyFit}});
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
        // The decisive bout drains both sides by the weaker one's fit (all of
        // it from a loser, who is thrown out with her gauge run dry).
        ShowBoutLoss(*ene, std::min(before, enemyFit), std::min(before, enemyFit));
        if (before >= enemyFit) {
            ChangeActionProc(Run);
            ChangeAnim(AnimationTransitionId::isRun);
            ene->SetJump();
            m_FitPoint = std::max(0, before - enemyFit);
            ShowFit(m_FitPoint);
            ene->SetFit(before);
            ChangeFitScale();
            ActorStageLink& link = Link();
            link.PlaySound(SoundId::Throw);
            link.VibrateSmall();
            link.PunchCamera();
        }
        if (m_FitPoint > ene->GetFitPoint()) {
            // The throw is the sound of this bout won.
            LogDuelEnd("won", m_FitPoint, ene->GetFitPoint());
        } else {
            LogDuelEnd("lost", m_FitPoint, ene->GetFitPoint());
            Link().PlaySound(SoundId::BoutLost);
            Link().SetFailReason("FIT " + std::to_string(before) + " vs MOB " + std::to_string(enemyFit));
            ProcDefeat();
        }
        return;
    }
    ShowBoutLoss(*ene, std::min(m_FitPoint, 10), std::min(ene->GetFitPoint(), 10));
    m_FitPoint = std::max(0, m_FitPoint - 10);
    ChangeFitScale();
    ene->SetFit(10);
    Link().PlaySound(m_FitPoint > ene->GetFitPoint() ? SoundId::BoutWon : SoundId::BoutLost);
    const Vec3 d = ene->GetTransform().GetPosition() - GetTransform().GetPosition();
    if (d.Length() > 1.1f) {
        SetStart();
        LogDuelEnd("broke_off", m_FitPoint, ene->GetFitPoint());
    }
    StartBout();
}

void GamePlayerCtrl::ShowBoutLoss(GameEnemyCtrl& mob, int herLoss, int mobLoss) {
    if (herLoss > 0) CmnFloatText::CreateOn(GetGameObject(), {-0.6f, 2.4f, 0}, "-" + std::to_string(herLoss), FitLossColour, 0.8f);
    if (mobLoss > 0)
        CmnFloatText::CreateOn(mob.GetGameObject(), {0.6f, 2.9f, 0}, "-" + std::to_string(mobLoss), FitLossColour, 0.8f);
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

void GamePlayerCtrl::ShowDuelGauges() {
    GameEnemyCtrl* now = m_ActionProc == Push ? m_PushEnemyCtrl.Get() : nullptr;
    GameEnemyCtrl* was = m_GaugeDuelMob.Get();
    if (was && was != now) was->SetDuelGauge(false);
    // The opponent's gauge stands just over hers, the two apart by a twentieth.
    if (now && m_Gauge)
        now->SetDuelGauge(true, m_Gauge->GetTransform().GetPosition().y +
                                    (GaugeHeight(*m_Gauge) + now->GetGaugeHeight()) * 0.5f + 0.05f);
    if (m_Gauge && (now || was))
        if (Canvas* c = m_Gauge->GetComponentInChildren<Canvas>(true)) c->SetDepthTest(now == nullptr);
    m_GaugeDuelMob = now;
}

} // namespace game
