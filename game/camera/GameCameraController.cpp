/*
 * Places the stage camera on an orbit around a target point, given by distance, two angles and two
 * offsets. Game events don't move the camera themselves during play: they change those values,
 * mostly through tweens, and LateUpdate turns the result into a position and then pulls it in
 * where the view of the player is blocked. The target's own movement belongs to a
 * GameCameraMoveCtrl, which SetCameraMove adds and other calls here forward to. The tutorial and
 * the game-over view bypass the orbit. Start saves the orbit values that ResetCameraParam
 * restores.
 */
#include "game/camera/GameCameraController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trig.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SightLine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/camera/GameCameraMoveCtrl.h"
#include "game/camera/CameraStageLink.h"

namespace game {

namespace {
constexpr float Deg = 3.14159265358979f / 180.0f;
} // namespace

void GameCameraController::Describe(eng::TypeBuilder<GameCameraController>& t) {
    t.Setting("m_MoveSpeed", &GameCameraController::m_MoveSpeed)
        .Setting("m_Dist", &GameCameraController::m_Dist)
        .Setting("m_AddHeightDist", &GameCameraController::m_AddHeightDist)
        .Setting("m_AddHorizontalDist", &GameCameraController::m_AddHorizontalDist)
        .Setting("m_RotX", &GameCameraController::m_RotX)
        .Setting("m_RotY", &GameCameraController::m_RotY)
        .Setting("m_CameraMode", &GameCameraController::m_CameraMode)
        .Setting("m_Target", &GameCameraController::m_Target)
        .Setting("DefaultTargetPos", &GameCameraController::DefaultTargetPos)
        .Setting("m_SightLayers", &GameCameraController::m_SightLayers)
        .UpdateOrder(UpdateOrder);
}

// Fits the orbit to the screen first and saves it afterwards, so each reset returns to the fitted
// values and the fit is applied once.
void GameCameraController::Start() {
    const int w = eng::Screen::Width(), h = eng::Screen::Height();
    const float a = h > 0 ? (float(w) / float(h)) / 0.5625f : 1.0f;
    if (a < 1.0f) {
        // Tall phones: pull the camera back so the course keeps its width on screen.
        m_RotY = a * m_RotY;
        // At 1080 by 2400, a is 0.45 / 0.5625 = 0.8, so the distance grows by 2.05 - 0.8 = 1.25
        // times and m_RotY shrinks to 0.8 of its setting.
        m_Dist = (2.05f - a) * m_Dist;
    }
    m_StDist = m_Dist;
    m_StRotX = m_RotX;
    m_StRotY = m_RotY;
    m_StMoveSpeed = m_MoveSpeed;
    m_StAddHorizontalDist = m_AddHorizontalDist;
    m_StAddHeightDist = m_AddHeightDist;
    // Must follow the saves above: ResetCameraParam copies the saved values back once this is set.
    m_Started = true;
    ResetCameraParam();
    CalcEyePos();
}

// The tutorial's tweens own the transform while m_IsTutorial is set, so nothing is written here.
// In the game-over view the camera stays where it stands and just turns to the player. Otherwise
// the orbit is placed before KeepSight, which shortens that fresh position.
void GameCameraController::LateUpdate() {
    if (m_IsTutorial) return;
    if (m_IsGameOverCam) {
        if (eng::GameObject* player = CameraStageLink::Get().GetPlayer())
            GetTransform().LookAt(player->GetTransform().GetPosition());
        return;
    }
    if (m_CameraMode == Chase)
        if (eng::GameObject* target = m_Target.Get()) m_TargetPos = target->GetTransform().GetPosition();
    CalcEyePos();
    KeepSight(eng::Time::DeltaTime());
}

// Slides the camera along the line from the player to its orbit position until nothing blocks the
// view. m_SightShare is the part of that line in use, 1 being the full distance. CalcEyePos places
// the camera anew before each call, so the shortening doesn't add up over frames.
void GameCameraController::KeepSight(float dt) {
    eng::GameObject* player = CameraStageLink::Get().GetPlayer();
    const eng::Camera* cam = GetGameObject().GetComponent<eng::Camera>();
    if (!player || !cam) return;
    // Her lower body, where the camera must see her: low enough to be seen
    // from under a deck she has just dropped through.
    const eng::Vec3 focus = player->GetTransform().GetPosition() + eng::Vec3{0, SightHeight, 0};
    // The camera's near plane, corners and all, stays out of every blocker.
    const float halfH = eng::Tan(cam->m_FieldOfView * 0.5f * Deg), halfW = halfH * cam->Aspect();
    eng::SightBlockers blockers;
    blockers.layerMask = m_SightLayers;
    // Distance from the eye to a corner of the near plane, plus a small margin. With a 60 degree
    // view, aspect 0.5625 and near plane 0.3, halfH is 0.577 and halfW 0.325, giving 0.36 + 0.05 =
    // 0.41.
    blockers.radius = cam->m_NearClip * std::sqrt(1 + halfH * halfH + halfW * halfW) + 0.05f;
    blockers.minSpan = SightMinSpan;
    blockers.exclude = &player->GetTransform();
    eng::Transform& tr = GetTransform();
    const eng::Vec3 placed = tr.GetPosition();
    // Only while the target follows her: a stopped camera lets her go (off the lane's side).
    const GameCameraMoveCtrl* mover = m_Target ? m_Target->GetComponent<GameCameraMoveCtrl>() : nullptr;
    // Without a following mover the full distance counts as clear, so an earlier shortening eases
    // away.
    const float clear = mover && mover->IsUpdate() ? eng::ClearSightFraction(focus, placed, blockers) : 1.0f;
    // Nearer at once; back out over about a tenth of a second (never past what is clear).
    if (clear < m_SightShare) m_SightShare = clear;
    else m_SightShare += (clear - m_SightShare) * (1 - std::exp(-dt / 0.1f));
    // The easing closes a part of the gap each frame, about 15% at 60 frames a second, and would
    // only creep up on 1. The snap finishes it, after which the orbit position is left untouched.
    if (m_SightShare > 0.999f) m_SightShare = 1;
    if (m_SightShare < 1) tr.SetPosition(focus + (placed - focus) * m_SightShare);
}

// With both angles 0 the eye sits m_Dist behind the target on the z axis. m_RotX lifts it, m_RotY
// swings it sideways: distance 10 and m_RotX 30 give a height of 5 and z of -8.66.
void GameCameraController::CalcEyePos() {
    const float d = m_Dist, rx = m_RotX * Deg, ry = m_RotY * Deg;
    m_EyePos = {-d * eng::Sin(ry) * eng::Cos(rx), d * eng::Sin(rx), -d * eng::Cos(rx) * eng::Cos(ry)};
    eng::Transform& tr = GetTransform();
    tr.SetPosition(m_TargetPos + m_EyePos);
    tr.LookAt(m_TargetPos);
    // Added after LookAt on purpose: the offsets shift the picture without turning the camera back
    // to the target.
    tr.SetPosition(tr.GetPosition() + eng::Vec3{m_AddHorizontalDist, m_AddHeightDist, 0});
}

// Accepts an empty handle or a finished tween, and leaves the handle empty in each case.
void GameCameraController::StopTween(eng::Handle<eng::Tween>& tween) {
    if (eng::Tween* t = tween.Get(); t && !t->IsDone()) t->Stop();
    tween.Reset();
}

void GameCameraController::StopAllOrbitTweens() {
    for (eng::Handle<eng::Tween>* t : {&m_DistTween, &m_RotXTween, &m_HorizontalTween, &m_RotYTween, &m_HeightTween})
        StopTween(*t);
    // A flag left set would make SetPunch refuse and the next SetChangeDist jump to an abandoned
    // end value.
    m_IsChangeDist = false;
}

void GameCameraController::ResetCameraParam() {
    // Tweens still running from the last stage would drag the fresh orbit
    // back towards their old end values.
    StopAllOrbitTweens();
    m_IsCloseUp = false;
    m_IsGameOverCam = false;
    m_SightShare = 1;
    // Before Start has saved the orbit there is nothing to restore, and the settings must stay as
    // they are.
    if (m_Started) {
        m_Dist = m_StDist;
        m_RotX = m_StRotX;
        m_RotY = m_StRotY;
        m_AddHorizontalDist = m_StAddHorizontalDist;
        m_AddHeightDist = m_StAddHeightDist;
    }
    m_OffsetHeight = {};
    if (m_CameraMode == Free) m_TargetPos = DefaultTargetPos;
    ResetCameraMoveTarget();
}

// A change still under way is first completed at once, so the new one begins from its end value.
// If 10 to 14 has reached 12 when 8 is asked for, the distance jumps to 14 and eases to 8 from
// there. A time of exactly 0.2f, as SetStDist passes, picks the sharper easing.
void GameCameraController::SetChangeDist(float toDist, float time) {
    if (m_IsChangeDist) {
        m_Dist = m_ChangeEndDist;
        StopTween(m_DistTween);
    }
    m_ChangeEndDist = toDist;
    m_IsChangeDist = true;
    // The callbacks hold a handle and look it up on each call, so a tween that outlives this
    // component does nothing.
    eng::Handle<GameCameraController> self(this);
    eng::Tween& tw = eng::Tween::Value(GetGameObject(), m_Dist, toDist, time,
                                       time == 0.2f ? eng::Ease::EaseOutCirc : eng::Ease::EaseOutQuad);
    tw.OnUpdateFloat([self](float v) {
          if (GameCameraController* c = self.Get()) c->m_Dist = v;
      })
        .OnComplete([self] {
            if (GameCameraController* c = self.Get()) c->m_IsChangeDist = false;
        });
    m_DistTween = &tw;
}

// Moves the camera in by amount and back out. At distance 10, amount 2 and time 0.5 it reaches 8
// after 0.15 s and 10 again after another 0.35 s. Refused while another tween drives the distance,
// since a base read halfway would become the resting distance.
void GameCameraController::SetPunch(float amount, float time) {
    if (m_IsChangeDist) return;
    if (const eng::Tween* running = m_DistTween.Get(); running && !running->IsDone()) return;
    const float base = m_Dist;
    eng::Handle<GameCameraController> self(this);
    auto setDist = [self](float v) {
        if (GameCameraController* c = self.Get()) c->m_Dist = v;
    };
    eng::Tween& in = eng::Tween::Value(GetGameObject(), base, base - amount, time * 0.3f, eng::Ease::EaseOutQuad);
    in.OnUpdateFloat(setDist).OnComplete([self, setDist, base, time] {
        GameCameraController* c = self.Get();
        if (!c) return;
        eng::Tween& back = eng::Tween::Value(c->GetGameObject(), c->m_Dist, base, time * 0.7f, eng::Ease::EaseOutQuad);
        back.OnUpdateFloat(setDist);
        // The way back replaces the way in under the same handle, so StopTween and the check for a
        // running punch cover both halves.
        c->m_DistTween = &back;
    });
    m_DistTween = &in;
}

void GameCameraController::SetChangeRotX(bool isSt) {
    StopTween(m_RotXTween);
    eng::Handle<GameCameraController> self(this);
    eng::Tween& tw = eng::Tween::Value(GetGameObject(), m_RotX, isSt ? m_StRotX + 30 : m_StRotX, isSt ? 0.7f : 0.2f,
                                       eng::Ease::EaseOutCirc);
    tw.OnUpdateFloat([self](float v) {
        if (GameCameraController* c = self.Get()) {
            c->m_RotX = v;
            CameraStageLink::Get().CameraRotChanged();
        }
    });
    m_RotXTween = &tw;
}

// Returns the tilt at once, without a tween; a running one is stopped first, or it would overwrite
// the angle.
void GameCameraController::SetDropCamera() {
    StopTween(m_RotXTween);
    m_RotX = m_StRotX;
    CameraStageLink::Get().CameraRotChanged();
}

// Eases sideways offset and swing to 0 together, which brings the camera straight behind the
// target. Distance, tilt and height are left alone.
void GameCameraController::SetGoalCamera() {
    StopTween(m_HorizontalTween);
    StopTween(m_RotYTween);
    eng::Handle<GameCameraController> self(this);
    m_HorizontalTween = &eng::Tween::Value(GetGameObject(), m_AddHorizontalDist, 0, 1.5f, eng::Ease::EaseOutCirc)
                             .OnUpdateFloat([self](float v) {
                                 if (GameCameraController* c = self.Get()) c->m_AddHorizontalDist = v;
                             });
    m_RotYTween = &eng::Tween::Value(GetGameObject(), m_RotY, 0, 1.5f, eng::Ease::EaseOutCirc)
                       .OnUpdateFloat([self](float v) {
                           if (GameCameraController* c = self.Get()) c->m_RotY = v;
                       });
}

void GameCameraController::SetGoalCamera2(float toDist, eng::Vec3 pos, float time) {
    if (GameCameraMoveCtrl* mover = m_MoveCtrl.Get()) {
        mover->SetTweenMove(true);
        mover->SetPopUpMove(pos, time);
    }
    // The victory close-up owns the distance from here: a pull-back still
    // running from the goal entry would otherwise keep writing its own values
    // over it, and the later stop of that pull-back must not stop this one.
    StopTween(m_DistTween);
    m_IsChangeDist = false;
    StopTween(m_HeightTween);
    eng::Handle<GameCameraController> self(this);
    m_DistTween = &eng::Tween::Value(GetGameObject(), m_Dist, toDist, time, eng::Ease::EaseOutQuad)
                       .OnUpdateFloat([self](float v) {
                           if (GameCameraController* c = self.Get()) c->m_Dist = v;
                       });
    // The rise is relative to the current height, so a second call without a reset would add
    // another 0.5.
    m_HeightTween = &eng::Tween::Value(GetGameObject(), m_AddHeightDist, m_AddHeightDist + 0.5f, time, eng::Ease::EaseOutQuad)
                         .OnUpdateFloat([self](float v) {
                             if (GameCameraController* c = self.Get()) c->m_AddHeightDist = v;
                         });
    // Tells SetCameraMoveStop that m_DistTween now belongs to the close-up; ResetCameraParam
    // clears it.
    m_IsCloseUp = true;
}

void GameCameraController::SetDist(float dist, eng::Vec3 /*pos*/, bool isMoving, float time) {
    if (!isMoving) m_Dist = dist;
    else if (m_Dist != dist) SetChangeDist(dist, time);
}

// A moving return also tells the mover to pop out, but not when the distance is already the saved
// one.
void GameCameraController::SetStDist(bool isMoving) {
    if (!isMoving) {
        m_Dist = m_StDist;
    } else if (m_Dist != m_StDist) {
        SetChangeDist(m_StDist, 0.2f);
        if (GameCameraMoveCtrl* mover = m_MoveCtrl.Get()) mover->SetCameraPopout();
    }
}

void GameCameraController::SetCameraMove(eng::GameObject* player) {
    eng::GameObject* target = m_Target.Get();
    if (!target) return;
    // Old movers are destroyed before the new one is added, so two don't steer the same target.
    // m_MoveCtrl then points to the new one, which the forwarding calls below use.
    for (GameCameraMoveCtrl* old : target->GetComponents<GameCameraMoveCtrl>()) eng::GameObject::Destroy(old);
    GameCameraMoveCtrl* mover = &target->AddComponent<GameCameraMoveCtrl>();
    m_MoveCtrl = mover;
    mover->SetInfo(player);
    if (eng::GameObject* canvas = CameraStageLink::Get().GetAppCanvas())
        if (eng::Transform* setting = canvas->GetTransform().Find("CameraSetting"))
            m_DbgText = setting->GetGameObject().GetComponentInChildren<eng::Text>(true);
}

void GameCameraController::SetCameraCtrlSetStart() {
    if (GameCameraMoveCtrl* mover = m_MoveCtrl.Get()) mover->SetStartInfo();
}
void GameCameraController::ResetCameraMoveTarget() {
    if (GameCameraMoveCtrl* mover = m_MoveCtrl.Get()) mover->SetReset();
}
void GameCameraController::StopCameraMoveTarget() {
    if (GameCameraMoveCtrl* mover = m_MoveCtrl.Get()) mover->SetProcEnd();
}
void GameCameraController::SetIsCameraMoveX(bool isLock) {
    if (GameCameraMoveCtrl* mover = m_MoveCtrl.Get()) mover->SetIsLockMoveX(isLock);
}
void GameCameraController::SetIsCameraMoveY(bool isLock) {
    if (GameCameraMoveCtrl* mover = m_MoveCtrl.Get()) mover->SetIsLockMoveY(isLock);
}
// The flag switches LateUpdate to turning towards the player from a fixed place, until
// ResetCameraParam clears it.
void GameCameraController::SetGameOverCam() {
    m_IsGameOverCam = true;
    if (GameCameraMoveCtrl* mover = m_MoveCtrl.Get()) mover->SetGameOverInfo();
}
// Unlike SetGameOverCam this leaves the flag alone, so the orbit goes on being placed.
void GameCameraController::SetGoalGameOverCam() {
    if (GameCameraMoveCtrl* mover = m_MoveCtrl.Get()) mover->SetGoalEnd();
}

void GameCameraController::SetCameraMoveStop() {
    if (GameCameraMoveCtrl* mover = m_MoveCtrl.Get()) mover->SetUpdate(false);
    // Stops the goal pull-back; once the victory close-up has taken the
    // distance over, there is nothing of the pull-back left to stop.
    if (!m_IsCloseUp) StopTween(m_DistTween);
    m_IsChangeDist = false;
}

void GameCameraController::SetDbgText(const std::string& text) {
    if (eng::Text* t = m_DbgText.Get()) t->SetText(text);
}

// Works out the normal orbit position first and keeps it as the place SetTutorial2 returns to,
// then moves the camera to the tutorial's start. m_IsTutorial is set after the reset and stops
// LateUpdate from overwriting that.
void GameCameraController::SetTutorial(float stageAddPosZ) {
    m_StageAddPosZ = stageAddPosZ;
    ResetCameraParam();
    if (eng::GameObject* target = m_Target.Get()) m_TargetPos = target->GetTransform().GetPosition();
    CalcEyePos();
    m_IsTutorial = true;
    m_IsTutorial1End = m_IsTutorial2End = false;
    // Has to be read before the next line moves the camera away.
    m_TutorialStPos = GetTransform().GetPosition();
    GetTransform().SetPosition({0, 3, stageAddPosZ + 5});
    GetTransform().SetLocalRotation(eng::Quat::Identity());
}

// Flies 30 units back along z: with m_StageAddPosZ at 100, from 105 to 75. The end flag is set on
// arrival.
void GameCameraController::SetTutorial1() {
    eng::Handle<GameCameraController> self(this);
    eng::Tween::Move(GetGameObject(), {0, 3, m_StageAddPosZ - 25}, 0.8f, eng::Ease::EaseOutCirc).OnComplete([self] {
        if (GameCameraController* c = self.Get()) c->m_IsTutorial1End = true;
    });
}

// Moves back to the saved orbit position while tilting from level to m_StRotX, both over 0.4 s
// with the same easing so that they arrive together.
void GameCameraController::SetTutorial2() {
    eng::Handle<GameCameraController> self(this);
    eng::Tween::Move(GetGameObject(), m_TutorialStPos, 0.4f, eng::Ease::EaseOutCirc);
    eng::Tween::Value(GetGameObject(), eng::Vec3{}, eng::Vec3{m_StRotX, 0, 0}, 0.4f, eng::Ease::EaseOutCirc)
        .OnUpdateVector([self](eng::Vec3 e) {
            if (GameCameraController* c = self.Get()) c->GetTransform().SetLocalEulerAngles(e);
        })
        .OnComplete([self] {
            if (GameCameraController* c = self.Get()) {
                // Hands the transform back to LateUpdate, which resumes the orbit from its next
                // call.
                c->m_IsTutorial = false;
                c->m_IsTutorial2End = true;
            }
        });
}

GameCameraMoveCtrl* GameCameraController::GetMoveCtrl() const { return m_MoveCtrl.Get(); }

} // namespace game
