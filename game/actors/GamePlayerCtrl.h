#pragma once
// The runner: her action state, fit point, body shape, fit gauge and grade; her
// run and steering, every contact she makes, the slope roll, the goal run and
// the end of the stage. The stage builder adds it to the "Player" copy of the
// character template and owns that object; everything else reaches it through
// the registry. Touch calls come from the operator's routine after Update.
//
// One class, its member functions in files by rule:
//   GamePlayerCtrl.cpp          tables, set-up and reset, the frame and step
//                               hooks with her run, contacts by tag, helpers
//   GamePlayerCtrlFit.cpp       fit point, body shape, the gauge, food
//   GamePlayerCtrlDuel.cpp      the duel with a mob: bouts, their drain, defeat
//   GamePlayerCtrlSteering.cpp  touches, sideways easing, the partition walls
//   GamePlayerCtrlSlope.cpp     the roll, glass panes, holes (their tables), the
//                               drop, the landing and its face icon
//   GamePlayerCtrlGoal.cpp      the goal run, the pins, the stage's clear
#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/actors/DrawnAhead.h"

namespace eng {
class Animator;
class CapsuleCollider;
class Collider;
class Image;
class Rigidbody;
class SkinnedMeshRenderer;
class Text;
} // namespace eng

namespace game {

class ActorStageLink;
class CmnFloatText;
class GameEnemyCtrl;

class GamePlayerCtrl : public eng::Component {
    ENG_COMPONENT(GamePlayerCtrl)
public:
    static constexpr float DefaultMaxMoveSpeed = 11.25f;
    static constexpr float RLMoveSpped = 6.75f;
    static constexpr float SlopeStSpeed = 8.0f;
    static constexpr float SlopeMaxSpeed = 16.0f;
    static constexpr int FitMaxPoint = 99;
    static constexpr float PushingTime = 0.49f;
    static constexpr float BoinAngle = -20.0f;
    static constexpr int StartFitPoint = 20;

    enum ActionProc { None = 0, Idle = 1, Run = 2, Push = 3, Roll = 4, Fall = 5, GoalIn = 6, Dead = 7 };
    enum class AnimationTransitionId {
        None = 0, isRun, isDead, isSit, isExtraRoll, isExtraLanding, isGoal, isDanceAwesome, isDanceGrade2,
        isDanceGrade3, isVictory,
    };
    enum FitId { FitId_LowLow = 0, FitId_Low = 1, FitId_Normal = 2, FitId_High = 3, FitId_HighHigh = 4 };
    enum class FaceType {
        None = -1, GOOD = 0, NICE, GREAT, MARVELOUS, EXCELLENT, AWESOME, PERFECT, FaceTypeMax,
    };

    // The parameter name of an animation id ("" for None).
    static const char* AnimName(AnimationTransitionId id);
    // The grade of a count of knocked pins (100 PERFECT ... 0-10 GOOD).
    static FaceType PinGrade(int pinNum);
    // One step up the grade ladder: None to GOOD, AWESOME and above to PERFECT.
    static FaceType NextFaceType(FaceType f);
    // Hole-test allowance by fit point and reach by hole scale; she drops when nearer than their sum.
    static float FallAllowance(int fitPoint);
    static float HoleReach(float holeScaleX);

    // Set-up and commands (stage builder, operator).
    void SetStart();
    // Starts the run as if it had begun at game time startTime (from the
    // first physics step beginning then or later): the steps since then are
    // made up at once, and none before it moves her.
    void SetStartAt(double startTime);
    void ProcReset();
    void SetTutorial(bool isFlag) { m_IsTutorial = isFlag; }
    int GetFitPoint() const { return m_FitPoint; }
    // Sets her fit point and shapes her body and gauge to it (set-up).
    void SetFitPoint(int fit);
    void ChangeActionProc(ActionProc proc);
    void ChangeAnim(AnimationTransitionId animId);
    void ChangeFitScale();
    void ProcChangeFitScale(float fitP);
    void ChangeFitUIBack(float fitP);
    void AddFaceType() { m_MyFaceType = NextFaceType(m_MyFaceType); }
    void SetGreatTextCol(eng::Color col) { m_GreatTextCol = {col.r, col.g, col.b, 1}; }
    void SetFaceIconInfo();

    // Steering (stage builder, from the first touch), positions in screen pixels.
    void SetTouchBegin();
    void ProcMove(eng::Vec3& stTapPos, eng::Vec3 tapPos);
    void SetTouchEnd();
    void FallCheck();

    // Contacts (the body's callbacks and the push check's forwarder).
    void OnPushCheckEnter(eng::Collider& other);
    void OnPushCheckExit(eng::Collider& other);
    void ProcFoodGet(eng::GameObject& other);
    void ProcEnterFrontWall() { m_IsWallFront = true; }
    void ProcEnterWall(eng::GameObject& go);
    void ProcExitWall();
    void ProcHitEnemy(eng::GameObject& ene);
    void ProcExitEnemy(eng::GameObject& ene);
    void ProcFallFloor();
    void CreateHitEffect(float delayTime = 0);

    // Slope, goal and pins.
    void ProcSlopeArea(eng::Collider& other);
    void ProcGoalIn(eng::GameObject& goalCheck);
    bool ProcPinBreak(int pinSize);
    // A pin she has paid for meets her again: she rolls on as before it.
    void ProcPinPass();
    void SetPinStop();
    void SetTextInfo(bool isFall, int pinNum);
    void SetClearProc();

    // Hooks.
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    // Read-outs for the cameras, the operator and tests.
    ActionProc GetActionProc() const { return m_ActionProc; }
    AnimationTransitionId GetAnimId() const { return m_AnimId; }
    FaceType GetFaceType() const { return m_MyFaceType; }
    eng::GameObject* GetBodyParts() const { return m_BodyParts.Get(); }
    bool IsGoalIn() const { return m_IsGoalIn; }
    bool IsGoalFall() const { return m_IsGoalFall; }
    // Where she stood when the finger went down (the bot steers from it).
    eng::Vec3 GetPrevTapPosition() const { return m_PrevTapPosition; }
    // The goal run's sideways drift (its sign; 0 keeps her on her line).
    void SetGoalDriftX(float x) { m_GoalMoveDir.x = x; }

private:
    // Tests read and set her state through it (tests/game/actors/GamePlayerCtrlProbe.h).
    friend struct GamePlayerCtrlProbe;
    static ActorStageLink& Link();

    // State, in the order the behaviour describes it.
    ActionProc m_ActionProc = None;
    AnimationTransitionId m_AnimId = AnimationTransitionId::None;
    eng::Vec3 m_StPos{};
    eng::Quat m_MovingQuate{};
    eng::Quat m_MotoQuate{};
    eng::Handle<eng::Rigidbody> m_Rigid;
    eng::Handle<eng::Animator> m_Animator;
    eng::Handle<eng::SkinnedMeshRenderer> m_BodyMeshRenderer;
    bool m_IsReachMaxDistance = false;
    float m_NowMaxSpeed = 0;
    float m_DefaultSpeed = 0;
    eng::Vec3 m_PrevTapPosition{};
    bool m_IsTutorial = true;
    eng::Vec3 m_PrevDir{};
    eng::Handle<GameEnemyCtrl> m_PushEnemyCtrl;
    float m_WaitTimer = 0;
    int m_PushVibCnt = 0;
    int m_FitPoint = 0;
    eng::Handle<eng::Text> m_FitPointText;
    eng::Handle<eng::Image> m_FitPointBack;
    eng::Vec3 m_TargetScale{1, 1, 1};
    float m_ScaleLerpTimer = 0;
    eng::Handle<eng::GameObject> m_FallHoll;
    eng::Handle<eng::CapsuleCollider> m_Collider;
    eng::Handle<eng::GameObject> m_Slope;
    eng::Handle<eng::GameObject> m_BodyParts;
    eng::Handle<eng::GameObject> m_BodyParts2;
    bool m_IsWallStop = false;
    eng::Vec3 m_MokuTekiPos{};
    float m_MoveLerpTimer = 0;
    bool m_IsSlopeEnd = false;
    float m_AddSpeed = 0;
    float m_FoodWaitTimer = 0;
    bool m_IsFoodCheck = false;
    float m_AcsselAddRot = 0;
    eng::Vec3 m_AddRollRot{};
    float m_SlopeInPosX = 0;
    // Entering the goal re-anchors the finger: its first drag on the lane
    // counts from where it stands then (m_GoalTapOffset, the drag so far), and
    // from where she stands, not from the slope's anchor.
    bool m_IsGoalReanchor = false;
    eng::Vec3 m_GoalTapOffset{};
    bool m_IsWallFront = false;
    bool m_IsSetWallLock = false;
    bool m_IsSetWallLockDirR = false;
    float m_SetWallLockPosX = 0;
    bool m_IsGoalIn = false;
    eng::Handle<eng::GameObject> m_GoalEffect;
    float m_GoalTimer = 0;
    bool m_IsGoalFall = false;
    eng::Vec3 m_GoalMoveDir{};
    eng::Vec3 m_AddRigidVelocity{};
    FaceType m_MyFaceType = FaceType::None;
    eng::Color m_GreatTextCol = eng::Color::Black();

    // Motion of one frame by state (the roll, the duel, the goal run, the dead spin).
    void UpdateRoll(float dt);
    void UpdatePush(float dt);
    void UpdateGoalIn(float dt);
    // What decides the outcome, in the physics steps: the roll down the slope
    // (isDraw: only drawing her ahead, no hole test), the duel's bout, the goal run.
    void StepRoll(float dt, bool isDraw);
    void StepBout(float dt);
    void StepGoalRun(float dt);
    // The fit the running bout has drained so far (from its time in physics steps).
    int BoutDrain() const;
    // The run, the drop and the sideways easing over dt: whole in each physics
    // step, so every frame rate meets the triggers at the same places, and by
    // the share of a step already elapsed to draw her between steps.
    void StepMotion(float dt, bool isDraw);
    void EaseSideways(float dt);
    // Puts back where the last physics step left her if she is still where she was drawn.
    void RestoreSteppedPosition();
    void EaseBodyScale(float dt);
    // Touches wait for the steps they reach (see QueueTouch); false: apply it now.
    enum class TouchKind { Begin, Move, End };
    bool QueueTouch(TouchKind kind, eng::Vec3 stTapPos, eng::Vec3 tapPos);
    void ApplyDueTouches();
    void TouchBegin();
    void TouchMove(eng::Vec3 stTapPos, eng::Vec3 tapPos, float dt);
    void TouchEnd();
    // The duel's pieces.
    void StartBout();
    void EndBout();
    void ProcDefeat();
    // Landing on the next floor (a "FallFloor" contact in Roll or Fall).
    void ProcLanding();
    // One ending per stage: the first caller wins, later ones are refused.
    bool ClaimEnding();
    void SetFitGaugeVisible(bool visible);
    // In a duel the opponent's gauge stands just over hers and neither is
    // hidden by the bodies; after it they go back.
    void ShowDuelGauges();
    void ShowFit(int fit);
    void DestroyGoalEffect();
    void ZeroBodyPose();
    void SetVelocity(eng::Vec3 v);
    eng::GameObject* HoleHolder() const;
    // A glass pane passed on the slope: the grade goes up one step.
    void ProcGlassPane(eng::GameObject& pane);
    void LogDuelEnd(const char* result, int fit, int enemyFit);
    // The fit each side lost in a bout, floating off her head and the mob's (0: nothing shown).
    void ShowBoutLoss(GameEnemyCtrl& mob, int herLoss, int mobLoss);
    // Colours of the fit floating off the fighters: gained (eating) and lost (a bout).
    static constexpr eng::Color FitGainColour{0.72f, 1.0f, 0.24f, 1};
    static constexpr eng::Color FitLossColour{1.0f, 0.36f, 0.36f, 1};
    // The fit gained, over her while it shows; food eaten within EatFloatJoinSeconds pops it again.
    static constexpr float EatFloatJoinSeconds = 0.45f;
    eng::Handle<CmnFloatText> m_EatFloat;
    // The game time of the last pin strike's sound and buzz: none again for PinStrikeGap seconds.
    static constexpr double PinStrikeGap = 0.075;
    double m_LastStrikeTime = -1;

    eng::Routine ProcPopUp(eng::Handle<eng::GameObject> go);
    eng::Routine ProcGoalMove(eng::Handle<eng::GameObject> go, bool isSkip);
    eng::Routine SetGoalCameraDistChange();
    eng::Routine TestSetCameraMoveStop();
    eng::Routine ProcGoalPopUp(eng::Handle<eng::GameObject> go, bool isPerfect);
    eng::Routine ProcClear();

    // Set-up state that the reset puts back.
    float m_StartCapsuleRadius = 0.3f;
    int m_StartConstraints = 0;
    bool m_StartUseGravity = true;
    // Where the roll stood when the hole was last tested (the swept hole test).
    eng::Vec3 m_PrevRollPos{};
    bool m_HasPrevRollPos = false;
    // The gauge's object and its height over an unscaled body (her collider's height).
    eng::Handle<eng::GameObject> m_Gauge;
    float m_GaugeBaseY = 2.05f, m_BodyHeight = 1.6f;
    // Her x at the last two physics steps (the side she reached a wall from).
    float m_StepPrevX = 0, m_StepCurX = 0;
    bool m_HasStepX = false;
    // The finger is held and its latest target (m_MokuTekiPos.x) is followed at each physics step.
    bool m_IsSteerHeld = false;
    // Where the last physics step left her, and where she was drawn after it.
    DrawnAhead m_DrawnAhead{DrawnAhead::Space::World};
    // The bout's time counted in physics steps (what a broken-off bout costs).
    float m_BoutStepTime = 0;
    // No physics step up to this game time carries her forward (the start of the run).
    double m_RunFromTime = -1;
    // Touches read in a frame faster than 60 fps, waiting for the step they reach.
    struct PendingTouch {
        TouchKind kind;
        double at;
        eng::Vec3 stTapPos, tapPos;
        float dt;
    };
    std::deque<PendingTouch> m_PendingTouches;
    // This stage has ended (cleared or lost): no second ending starts.
    bool m_IsEnded = false;
    // The mob whose gauge stands beside hers in a duel.
    eng::Handle<GameEnemyCtrl> m_GaugeDuelMob;
    // The push check's colliders, to tell its contacts from the body's.
    eng::Handle<eng::GameObject> m_PushCheck;
};

} // namespace game
