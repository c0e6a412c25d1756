/*
 * Moves its own transform in one of two ways: a per-frame follow of the player in LateUpdate, or a
 * tween that writes the position directly. SetInfo records the player and the z gap and turns the
 * follow on through m_IsUpdate; it does nothing until then. A running tween in m_MoveHash suspends
 * the follow, and each new glide first stops the last, so one writer places the object at a time.
 * The streak handles in m_ParticleList are checked at each use, since a streak may be gone.
 */
#include "game/camera/GameCameraMoveCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/camera/CameraStageLink.h"

namespace game {

void GameCameraMoveCtrl::SetInfo(eng::GameObject* player) {
    m_Player = player;
    const eng::Vec3 here = GetTransform().GetPosition();
    // The gap is signed and fixed here: with this object at z 4 and the player at z 1 it is 3, so
    // at player z 10 LateUpdate puts this object at z 13.
    m_StPlayerToThisDist = player ? here.z - player->GetTransform().GetPosition().z : 0.0f;
    m_ParticleList.clear();
    for (float delay : WindDelays) {
        eng::GameObject* streak = CameraStageLink::Get().CreateWindStreak(GetTransform(), delay);
        if (!streak) continue;
        m_ParticleList.emplace_back(streak);
    }
    m_IsUpdate = true;
}

void GameCameraMoveCtrl::Start() {
    // Start and SetReset can come in either order; the first to run records the home position, and
    // the flag keeps a moved position from replacing it.
    if (!m_HasStPos) {
        m_StPos = GetTransform().GetPosition();
        m_HasStPos = true;
    }
}

void GameCameraMoveCtrl::LateUpdate() {
    // A glide, while it runs, places the target itself.
    if (!m_IsUpdate || (m_MoveHash && !m_MoveHash->IsDone())) return;
    eng::GameObject* player = m_Player.Get();
    if (!player) return;
    const eng::Vec3 own = GetTransform().GetPosition();
    const eng::Vec3 p = player->GetTransform().GetPosition();
    GetTransform().SetPosition({m_IsLockMoveX ? own.x : p.x, m_IsLockMoveY ? own.y : p.y, p.z + m_StPlayerToThisDist});
}

void GameCameraMoveCtrl::SetStartInfo() {
    for (auto& s : m_ParticleList)
        if (eng::GameObject* go = s.Get()) CameraStageLink::Get().RestartWindStreak(*go);
}

void GameCameraMoveCtrl::SetReset() {
    if (!m_HasStPos) {
        m_StPos = GetTransform().GetPosition();
        m_HasStPos = true;
    }
    // Must precede the placement, or a running glide would move the object off its home again.
    StopMoveTween();
    GetTransform().SetPosition(m_StPos);
    for (auto& s : m_ParticleList)
        if (eng::GameObject* go = s.Get()) CameraStageLink::Get().StopWindStreak(*go);
}

void GameCameraMoveCtrl::SetProcEnd() {
    m_IsUpdate = false;
    for (auto& s : m_ParticleList)
        if (eng::GameObject* go = s.Get()) eng::GameObject::Destroy(go);
    m_ParticleList.clear();
}

void GameCameraMoveCtrl::SetGameOverInfo() {
    eng::Transform* parent = GetTransform().GetParent();
    // Streaks now hang beside this object, not under it, and stay listed so later stop or destroy
    // calls still reach them.
    for (auto& s : m_ParticleList)
        if (eng::GameObject* go = s.Get()) go->GetTransform().SetParent(parent, true);
}

void GameCameraMoveCtrl::SetGoalEnd() {
    m_IsUpdate = false;
    for (auto& s : m_ParticleList)
        if (eng::GameObject* go = s.Get()) CameraStageLink::Get().StopWindStreak(*go);
}

void GameCameraMoveCtrl::StopMoveTween() {
    if (eng::Tween* t = m_MoveHash.Get(); t && !t->IsDone()) {
        t->Stop();
        m_IsTweenMove = false;
    }
    m_MoveHash.Reset();
}

void GameCameraMoveCtrl::SetPopUpMove(eng::Vec3 pos, float time) {
    StopMoveTween();
    // The callbacks hold a handle, not this, because the component may be destroyed while the
    // tween lives.
    eng::Handle<GameCameraMoveCtrl> self(this);
    eng::Tween& tw = eng::Tween::Value(GetGameObject(), GetTransform().GetPosition(), pos, time, eng::Ease::EaseOutQuad);
    tw.OnUpdateVector([self](eng::Vec3 v) {
          if (GameCameraMoveCtrl* m = self.Get()) m->GetTransform().SetPosition(v);
      })
        .OnComplete([self] {
            if (GameCameraMoveCtrl* m = self.Get()) m->m_IsTweenMove = false;
        });
    m_MoveHash = &tw;
}

void GameCameraMoveCtrl::SetPopOutMove() {
    StopMoveTween();
    eng::GameObject* player = m_Player.Get();
    const float px = player ? player->GetTransform().GetPosition().x : 0.0f;
    eng::Handle<GameCameraMoveCtrl> self(this);
    eng::Tween& tw = eng::Tween::Value(GetGameObject(), GetTransform().GetPosition(), m_StPos + eng::Vec3{px, 0, 0}, 0.45f,
                                       eng::Ease::EaseOutCirc);
    tw.OnUpdateVector([self](eng::Vec3 v) {
          GameCameraMoveCtrl* m = self.Get();
          if (!m) return;
          // Follows a sideways move of the player made during the glide.
          eng::GameObject* pl = m->m_Player.Get();
          // Adds her x shift since m_MoveBeforePos. With home x 0 and her x 2 at the start, v.x
          // ends at 2; if she has moved to 3, the result is 3 - 2 + 2 = 3.
          const float x = pl ? pl->GetTransform().GetPosition().x - m->m_MoveBeforePos.x + v.x : v.x;
          m->GetTransform().SetPosition({x, v.y, v.z});
      })
        .OnComplete([self] {
            if (GameCameraMoveCtrl* m = self.Get()) m->m_IsUpdate = true;
        });
    m_MoveHash = &tw;
}

void GameCameraMoveCtrl::SetCameraPopout() {
    SetPopOutMove();
    if (eng::GameObject* player = m_Player.Get()) m_MoveBeforePos = player->GetTransform().GetPosition();
}

void GameCameraMoveCtrl::SetCameraMove(eng::Vec3 pos, float time) {
    m_IsTweenMove = true;
    SetPopUpMove(pos, time);
}

void GameCameraMoveCtrl::SetCameraPopUp(eng::Vec3 pos) {
    if (!m_IsTweenMove && pos.x != GetTransform().GetPosition().x) {
        m_IsTweenMove = true;
        m_IsUpdate = false;
    }
}

} // namespace game
