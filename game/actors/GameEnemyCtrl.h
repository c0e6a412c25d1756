#pragma once
// One mob: stands facing the runner with its fit point over its head, runs at
// her when its group is started, braces and wobbles in a push duel and is thrown
// away when beaten. The stage builder adds it to each mob copy and owns the
// object; the runner drives the duel through SetPushing/ChangeFit/SetFit/SetJump.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/actors/DrawnAhead.h"

namespace eng {
class Animator;
class GameObject;
class Image;
class Rigidbody;
class SkinnedMeshRenderer;
class Text;
} // namespace eng

namespace game {

// How tall a fit gauge (a world-space canvas, or an object holding one) stands
// in the world: its rect's height times its scale; 0 without a canvas.
float GaugeHeight(const eng::GameObject& gauge);
// The height of a fit gauge set baseY over the feet of a body `bodyHeight`
// tall at rest, once the body has grown by `scale`: it keeps its distance
// over the head.
float GaugeY(float baseY, float bodyHeight, float scale);

class GameEnemyCtrl : public eng::Component {
    ENG_COMPONENT(GameEnemyCtrl)
public:
    static constexpr float DefaultMaxMoveSpeed = 2.0f;
    static constexpr float ResetPosZ = 30.0f;
    static constexpr int FitMaxPoint = 99;

    enum ActionProc { None = 0, Idle = 1, Run = 2, Push = 3, Roll = 4, Dead = 5 };
    enum class AnimationTransitionId { None = 0, isRun, isPunchi, isDead, isThrow, isSit };

    static const char* AnimName(AnimationTransitionId id);
    // The colour band of a fit value: 0 (fit 0-10) .. 5 (51 and above).
    static int FitBand(float fitP);

    void SetInfo(int fitPoint);
    void ProcReset();
    void SetStart();
    void SetPushing();
    void SetBoinBoin(eng::Vec3 rotEuler);
    void ChangeFit(int fitPoint);
    void SetFit(int fitPoint);
    void SetJump();
    void DisableFitUI();
    // In a duel its gauge stands at worldY, just over hers (which is nearer
    // the camera), and is not hidden by the bodies; off puts it back.
    void SetDuelGauge(bool on, float worldY = 0);
    // How tall its gauge stands in the world (0 without one).
    float GetGaugeHeight() const;
    void ProcChangeFitScale(float fitP, bool isSet);
    void ChangeMaterial(float fitP);
    void ChangeAnim(AnimationTransitionId animId);
    int GetFitPoint() const { return m_FitPoint; }
    int GetStageNo() const { return m_StageNo; }
    void SetStageNo(int no) { m_StageNo = no; }
    void SetTutorial(bool isFlag) { m_IsTutorial = isFlag; }
    ActionProc GetActionProc() const { return m_ActionProc; }
    // Thrown away (or otherwise out of play): no duel may start with it.
    bool IsOut() const { return m_ActionProc == Dead; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    ActionProc m_ActionProc = None;
    AnimationTransitionId m_AnimId = AnimationTransitionId::None;
    eng::Vec3 m_StPos{};
    float m_StFitP = 0;
    eng::Quat m_MovingQuate{};
    eng::Quat m_MotoQuate{};
    eng::Handle<eng::Rigidbody> m_Rigid;
    eng::Handle<eng::Animator> m_Animator;
    eng::Handle<eng::SkinnedMeshRenderer> m_BodyMeshRenderer;
    float m_NowMaxSpeed = 0;
    float m_DefaultSpeed = 0;
    eng::Vec3 m_PrevTapPosition{};
    bool m_IsTutorial = true;
    eng::Vec3 m_PrevDir{};
    int m_FitPoint = 0;
    eng::Handle<eng::Text> m_FitPointText;
    int m_FitColorIndex = -1;
    eng::Handle<eng::Image> m_FitPointBack;
    eng::Vec3 m_TargetScale{1, 1, 1};
    float m_ScaleLerpTimer = 1;
    eng::Handle<eng::GameObject> m_BodyParts;
    int m_StageNo = 0;

private:
    void FindParts();
    // In a duel the gauge's height (local), just over hers.
    bool m_IsDuelGauge = false;
    float m_DuelGaugeY = 0;
    // The gauge's object and its height over an unscaled body.
    eng::Handle<eng::GameObject> m_Gauge;
    float m_GaugeBaseY = 2.05f;
    float m_BodyHeight = 1.8f;   // its collider's, at rest
    void ShowFit(int fit);
    // Its run is stepped with the physics (so every frame rate meets it at the
    // same places) and drawn ahead by the part of the next step already elapsed.
    void RestoreSteppedPosition();
    DrawnAhead m_DrawnAhead{DrawnAhead::Space::Local};
};

} // namespace game
