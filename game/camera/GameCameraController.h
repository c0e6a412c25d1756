#pragma once
// Places its camera on an orbit around a look-at point (distance, pitch, yaw,
// plus a height and a sideways shift) and tweens that orbit for the slope,
// the goal, the victory and the game-over views. In chase mode the look-at
// point is the target object's position; on the near camera a
// GameCameraMoveCtrl, added to the target when the stage is built, carries
// the target along with the player. A component on each stage camera; the
// camera is placed in LateUpdate, after the actors drew themselves and the
// mover followed (its update order comes after both). Placed, it keeps its
// sight of the player: where the course's solid pieces (the renderers on
// m_SightLayers) stand between them, it comes nearer to her along that line,
// at once, and goes back out eased, so it never looks from inside a floor,
// ramp or slab nor through one.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {
class GameObject;
class Text;
class Tween;
} // namespace eng

namespace game {
class GameCameraMoveCtrl;

class GameCameraController : public eng::Component {
    ENG_COMPONENT(GameCameraController)
public:
    enum CameraMode { Free = 0, Chase = 1 };
    static constexpr float DefaultRotSpeed = 3;
    static constexpr float DistLimitMin = 0.5f;
    // After the target mover (GameCameraMoveCtrl::UpdateOrder).
    static constexpr int UpdateOrder = 2;
    // How high over her feet the camera keeps its sight of her.
    static constexpr float SightHeight = 0.5f;
    // Only slabs this long two ways block that sight (floors, ramps, decks; not pins or food).
    static constexpr float SightMinSpan = 1.5f;

    static void Describe(eng::TypeBuilder<GameCameraController>& t);

    void CalcEyePos();
    void ResetCameraParam();
    void SetCameraMove(eng::GameObject* player);
    void SetCameraCtrlSetStart();
    void ResetCameraMoveTarget();
    void StopCameraMoveTarget();
    void SetChangeDist(float toDist, float time = 0.2f);
    // A short kick: the orbit closes in by amount and eases back, over time
    // seconds, through the distance's tween handle; skipped while another
    // tween moves the distance (a close-up or pull-back owns it).
    void SetPunch(float amount = 0.6f, float time = 0.25f);
    void SetChangeRotX(bool isSt);
    // She dropped through the floor below the camera: back to the running
    // pitch at once (a tween would sweep the camera through the deck she fell
    // through) and stays so down to the landing.
    void SetDropCamera();
    void SetGoalCamera();
    void SetGoalCamera2(float toDist, eng::Vec3 pos, float time);
    void SetDist(float dist, eng::Vec3 pos, bool isMoving = false, float time = 0.2f);
    void SetStDist(bool isMoving = false);
    float GetDist() const { return m_Dist; }
    float GetRotX() const { return m_RotX; }
    float GetRotY() const { return m_RotY; }
    eng::GameObject* GetTarget() const { return m_Target.Get(); }
    void SetTarget(eng::GameObject* go) { m_Target = go; }
    void ResetTarget() { m_Target.Reset(); }
    void SetCametaMode(CameraMode mode) { m_CameraMode = mode; }
    // Slider 0..1 <-> pitch 5..80 degrees.
    void SetRotXValue(float value) { m_RotX = 5 + value * 75; }
    float GetRotXValue() const { return (m_RotX - 5) / 75; }
    void SetIsCameraMoveX(bool isLock);
    void SetIsCameraMoveY(bool isLock);
    void SetGameOverCam();
    void SetGoalGameOverCam();
    void SetCameraMoveStop();
    void SetDbgText(const std::string& text);
    void SetTutorial(float stageAddPosZ);
    void SetTutorial1();
    void SetTutorial2();
    bool IsTutorial1End() const { return m_IsTutorial1End; }
    bool IsTutorial2End() const { return m_IsTutorial2End; }
    GameCameraMoveCtrl* GetMoveCtrl() const;
    bool IsChangeDist() const { return m_IsChangeDist; }
    bool IsGameOverCam() const { return m_IsGameOverCam; }
    eng::Vec3 GetTargetPos() const { return m_TargetPos; }

    void Start() override;
    void LateUpdate() override;

    // Scene settings.
    float m_MoveSpeed = 0.5f;
    float m_Dist = 12;
    float m_AddHeightDist = 0;
    float m_AddHorizontalDist = 0;
    float m_RotX = 15;
    float m_RotY = 0;
    CameraMode m_CameraMode = Chase;
    eng::Handle<eng::GameObject> m_Target;
    eng::Vec3 DefaultTargetPos{0, 0.5f, 0};
    // The layers (bit per layer) whose solid renderers block the camera's sight of her.
    int m_SightLayers = 1;

private:
    void StopTween(eng::Handle<eng::Tween>& tween);
    void StopAllOrbitTweens();
    // Comes nearer to her where the course stands in the way (see the top).
    void KeepSight(float dt);

    float m_StDist = 0, m_StRotX = 0, m_StRotY = 0, m_StMoveSpeed = 0, m_StAddHorizontalDist = 0, m_StAddHeightDist = 0;
    eng::Vec3 m_TargetPos;
    eng::Vec3 m_EyePos;
    eng::Vec3 m_OffsetHeight;
    bool m_IsChangeDist = false;
    float m_ChangeEndDist = 0;
    bool m_IsTutorial = false, m_IsTutorial1End = false, m_IsTutorial2End = false;
    eng::Vec3 m_TutorialStPos;
    float m_StageAddPosZ = 0;
    eng::Handle<GameCameraMoveCtrl> m_MoveCtrl;
    eng::Handle<eng::Text> m_DbgText;
    bool m_IsGameOverCam = false;
    bool m_Started = false;
    // The victory close-up has taken the distance over from the goal pull-back.
    bool m_IsCloseUp = false;
    // The share of the way from her to the placed camera it stands at (1: all the way).
    float m_SightShare = 1;
    // The running tween of each orbit value (empty when none).
    eng::Handle<eng::Tween> m_DistTween, m_RotXTween, m_HorizontalTween, m_RotYTween, m_HeightTween;
};

} // namespace game
