#pragma once
// Carries the near stage camera's target object along with the player: it
// keeps its distance ahead of her in z and, per axis, either holds its own x
// and y or takes hers; it glides for the pop-up and pop-out moves and carries
// the wind streaks. Added at run time by GameCameraController::SetCameraMove.
// It follows her where she is drawn: its LateUpdate runs after every actor's
// (they draw themselves between the physics steps there) and before the
// cameras are placed (GameCameraController::UpdateOrder).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {
class GameObject;
class Tween;
} // namespace eng

namespace game {
class GameCameraMoveCtrl : public eng::Component {
    ENG_COMPONENT(GameCameraMoveCtrl)
public:
    static constexpr float CheckUnderPosZ = 13.1f, CheckTopPosZ = 0, CheckRightPosX = 5, CheckLeftPosX = 5;
    // Start delays of the seven wind streaks, in creation order.
    static inline const float WindDelays[7] = {0, 0.7f, 1.2f, 1.8f, 2.5f, 3, 5};
    // After the actors, before the cameras.
    static constexpr int UpdateOrder = 1;

    static void Describe(eng::TypeBuilder<GameCameraMoveCtrl>& t) { t.UpdateOrder(UpdateOrder); }

    void SetInfo(eng::GameObject* player);
    void SetStartInfo();
    void SetReset();
    void SetProcEnd();
    void SetGameOverInfo();
    void SetGoalEnd();
    void SetPopUpMove(eng::Vec3 pos, float time);
    void SetPopOutMove();
    void SetCameraPopout();
    void SetCameraMove(eng::Vec3 pos, float time);
    void SetCameraPopUp(eng::Vec3 pos);
    void SetUpdate(bool isUpdate) { m_IsUpdate = isUpdate; }
    void SetIsLockMoveX(bool isLock) { m_IsLockMoveX = !isLock; }
    void SetIsLockMoveY(bool isLock) { m_IsLockMoveY = !isLock; }
    void SetTweenMove(bool on) { m_IsTweenMove = on; }
    // Stops the glide tween, if one runs.
    void StopMoveTween();

    bool IsUpdate() const { return m_IsUpdate; }
    bool IsLockMoveX() const { return m_IsLockMoveX; }
    bool IsLockMoveY() const { return m_IsLockMoveY; }
    bool IsTweenMove() const { return m_IsTweenMove; }
    eng::Vec3 GetStPos() const { return m_StPos; }
    const std::vector<eng::Handle<eng::GameObject>>& GetParticleList() const { return m_ParticleList; }

    void Start() override;
    void LateUpdate() override;

private:
    bool m_IsUpdate = false;
    bool m_IsLockMoveX = true;
    bool m_IsLockMoveY = true;
    eng::Vec3 m_StPos;
    bool m_HasStPos = false;
    eng::Handle<eng::GameObject> m_Player;
    eng::Vec3 m_MoveBeforePos;
    float m_StPlayerToThisDist = 0;
    eng::Handle<eng::Tween> m_MoveHash;
    bool m_IsTweenMove = false;
    // The wind streak objects carried along (their GameParticleEndMoveAndRePlay drives them).
    std::vector<eng::Handle<eng::GameObject>> m_ParticleList;
};

} // namespace game
