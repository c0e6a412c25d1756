#pragma once
// The main loop of the main-game scene: loads the title overlay beside the
// scene, has a stage builder create the stage, waits while the title shows,
// starts the run, routes the touch to the player every frame of a run, shows
// the clear or game-over overlay and, on the player's tap, rebuilds a fresh
// stage under a transition and returns to the title. A component on the
// scene's "AppCanvas", added by the scene controller; it owns the current
// builder (a component on the same object). Main thread only.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace eng {
class GameObject;
class Text;
class Image;
class Slider;
class Material;
class Sprite;
class Camera;
} // namespace eng

namespace game {
class MainGameTestObjOpe;
class GameCameraController;

class MainGameTestOpe : public eng::Component {
    ENG_COMPONENT(MainGameTestOpe)
public:
    // Colours of the pin count and the grade text, by grade index 0..6 (GOOD..PERFECT).
    static inline const std::vector<eng::Color> FitEffTextColors = {
        eng::Color::Bytes(0, 0, 0),       eng::Color::Bytes(0, 112, 192),  eng::Color::Bytes(188, 215, 237),
        eng::Color::Bytes(0, 176, 79),    eng::Color::Bytes(231, 208, 5),  eng::Color::Bytes(255, 191, 0),
        eng::Color::Bytes(255, 0, 0)};
    // Colours of the fit-point displays of the player and the mobs, by colour band 0..6.
    static inline const std::vector<eng::Color> FitTextColors = {
        eng::Color::Bytes(0, 0, 0),       eng::Color::Bytes(48, 148, 248), eng::Color::Bytes(160, 202, 255),
        eng::Color::Bytes(52, 255, 172),  eng::Color::Bytes(226, 255, 71), eng::Color::Bytes(255, 222, 49),
        eng::Color::Bytes(255, 69, 64)};

    enum class TextNo { Time = 0, Start, Tutorial, Clear_Title, Clear_Text, DebugThrowProcText, Clear_Pin, Clear_GradeText,
                        Clear_LevelNum, Clear_TitleGrade, Clear_Reason, Max };
    enum class ImageNo { Start = 0, Clear, GameOver, Finish, BlackBG, Max };
    enum class GoNo { ResetBtn = 0, ClearResetBtn, PinText, ClearGradeText, StageProgress, Max };

    // A run a touch starts begins this long after the touch (the two frames it
    // takes the title to hand over at 60 fps), at every frame rate.
    static constexpr double StartTouchDelay = 2.0 / 60;
    // After a stage the tutorial step (0.1 s and three frames) lies between the
    // touch and the run; with the frames that hand over to and from it, it takes
    // at most this long at 30 fps, the slowest rate the game is made for. The
    // run begins this much later after such a touch, at every frame rate, so she
    // starts from rest at the same game time however fast the frames come.
    static constexpr double TutorialRunDelay = 0.35;

    static void Describe(eng::TypeBuilder<MainGameTestOpe>& t);

    // --- stage endings (called by the player controller, directly or through the registry) ---
    // Ends the stage as cleared; acts whether or not a run is in progress, but once per stage.
    void SetGameClear();
    // Ends the run as lost; ignored outside a run. The overlay follows waitTime seconds later.
    void SetGameOver_WaitTime(float waitTime);
    // Why the run is being lost, in one line ("11 vs 13"): the failed overlay shows it.
    void SetFailReason(std::string reason) { m_FailReason = std::move(reason); }
    // The end overlay's button: after a clear the result screen for the
    // stage's pins (the next stage follows when it hands back), after a loss
    // straight on to the next stage (a reset when nothing ended).
    void SetEnd();
    // The result screen is done: the next stage is built under the transition, which closes the screen.
    void OnResultEnd();
    // Restarts the current stage (isTitle: under a transition, back through the title).
    void SetAllReset(bool isTitle = false);
    // Shows (true) or hides (false) the title overlay's canvases.
    void SetReturnScene(bool flag);

    // --- outcome presentation ---
    // Locks the pins and counts the knocked ones up on screen (isSkip: final value at once,
    // and the player reports the clear herself).
    void SetPinCountUp(bool isSkip = false);
    void SetClearGradeText(const std::string& text, int colIndex, bool isPerfect = false);
    void SetClearGradeTextRainbow();
    // The grade text object "GradeText", which the player shows and animates.
    eng::GameObject* GetClearGradeText() const;

    // --- forwarders to the current stage builder ---
    void ActiveNextStage();
    void SetMoveNextStage();
    void SetSlopeFallFoodMove();
    eng::GameObject* GetNextStage(int no) const;
    int GetBreakPinNum() const;
    std::vector<std::shared_ptr<eng::Material>> GetEnemyMaterial() const;
    std::vector<std::shared_ptr<eng::Sprite>> GetFaceIconList() const;
    MainGameTestObjOpe* GetObjOperator() const;

    // --- accessors ---
    eng::GameObject* GetRootTransform() const { return m_Root.Get(); }
    eng::GameObject* GetAppCanvasTransform() const { return m_AppCanvas.Get(); }
    const std::vector<eng::Handle<eng::Text>>& GetTextsList() const { return m_Texts; }
    const std::vector<eng::Handle<eng::Image>>& GetImagesList() const { return m_Images; }
    const std::vector<eng::Color>& GetFitEffColor() const { return FitEffTextColors; }
    const std::vector<eng::Color>& GetFitColor() const { return FitTextColors; }
    bool IsGame() const { return m_IsGame; }
    bool IsEndWait() const { return m_IsEndWait; }
    bool IsGameClear() const { return m_IsGameClear; }
    bool IsGameOver() const { return m_IsGameOver; }
    bool IsTitleSceneActive() const { return m_IsTitleSceneActive; }
    // The title is shown and waits for the player (a stage is built behind it).
    bool IsTitleWaiting() const { return m_IsTitleWaiting; }
    // A stage is being rebuilt under the transition cover.
    bool IsRebuilding() const { return m_IsRebuilding; }
    // The result screen of the cleared stage is shown (from the end overlay's button until it hands back).
    bool IsResultShown() const { return m_IsResultShown; }
    // The score a cleared stage's result shows: 100 a knocked pin.
    static constexpr int ScorePerPin = 100;

    // --- debug panel and camera slider ---
    void CameraRotSliderChange();
    void OnValueChanged_RotateX();
    void DebugSetDebugButtonChange();
    void DebugSetEnd();
    void DebugChangeIsAreaCheckDisp() { m_DebugIsAreaCheckDisp = !m_DebugIsAreaCheckDisp; }
    bool DebugIsAreaCheckDisp() const { return m_DebugIsAreaCheckDisp; }
    void DebugChangeThrowProc();
    eng::GameObject* DebugGetRootTransform() const { return GetRootTransform(); }

    // --- step-wise routines (named, so transitions and the scene controller can run them) ---
    eng::Routine ProcEnd();
    eng::Routine ProcNextStage();
    eng::Routine ProcAllResetCoroutine();

    // Text of a stage number as the end overlay and the title write it: "01".."99".
    static std::string StageNoText(int stageNo);
    // The pin counter's text for n knocked pins: "{0, 3} / 100".
    static std::string PinCountText(int n);
    // Grade index 0..6 of a count of knocked pins.
    static int PinGradeIndex(int n);

    void Start() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

private:
    eng::Routine StartProc();
    eng::Routine ResourceLoad();
    eng::Routine TitleWait();
    eng::Routine IsGameStart(bool isStartEff);
    eng::Routine OpeProc();
    eng::Routine Tutorial();
    eng::Routine TutorialCameraProc();
    eng::Routine ProcNextStageStart();
    eng::Routine ProcReset(bool isTitle);
    eng::Routine ProcPinCountUp(bool isSkip);
    eng::Routine ClearText();
    eng::Routine GameOverText(float waitTime);
    // The title's music under the end overlay once its jingle is done.
    eng::Routine TitleMusicAfterJingle(int serial);

    void SetClearAndGameOverUI(bool flag);
    void SetNextStage();
    void ProcResetStart(bool isTitle);
    void CreateObjOperator();
    void SetEndedTexts(bool cleared);
    eng::Text* TextAt(TextNo no) const;
    eng::GameObject* GoAt(GoNo no) const;
    void SetGoActive(GoNo no, bool active) const;
    void SetImageEnabled(ImageNo no, bool enabled) const;

    bool m_IsGame = false;
    eng::Handle<eng::GameObject> m_Root;
    eng::Handle<eng::GameObject> m_AppCanvas;
    std::vector<eng::Handle<eng::Text>> m_Texts;
    std::vector<eng::Handle<eng::Image>> m_Images;
    std::vector<eng::Handle<eng::GameObject>> m_Gos;
    eng::Handle<eng::GameObject> m_BlackBG;
    eng::Handle<MainGameTestObjOpe> m_ObjOperator;
    eng::Handle<eng::GameObject> m_ClearObj;
    bool m_IsEndWait = false;
    bool m_IsGameOver = false;
    bool m_IsReturnSceneTransition = false;
    bool m_IsGameClear = false;
    bool m_IsTutorialProcEnd = false;
    bool m_DebugIsAreaCheckDisp = false;
    eng::Handle<GameCameraController> m_CameraCtrl;
    eng::Handle<eng::Slider> m_CameraRotMoveSlider;
    bool m_IsTitleSceneActive = true;
    bool m_IsDebugProc = false;
    int m_DebugProcNo = 1;
    // One ending per stage: set by the first clear or game over, cleared when a run starts.
    bool m_IsStageEnded = false;
    bool m_IsRebuilding = false;
    bool m_IsResultShown = false;
    bool m_IsResultToClose = false;   // handed back; the next rebuild closes it under the cover
    float m_TimeScaleBeforeResult = 1;   // the stage is paused behind its result screen
    bool m_IsTitleWaiting = false;
    // When the coming run begins (game seconds): a fixed time after the touch
    // that left the title; below 0 when no touch started it (she runs from the start frame).
    double m_RunStartTime = -1;
    // Bumped by every run start, so an ending's delayed overlay never lands on a later stage.
    int m_StageSerial = 0;
    // Why the stage was lost, for the failed overlay's reason line ("" when not told).
    std::string m_FailReason;
    // The pins down in the lane when counting closed (the pins event's "down").
    int m_PinsDownAtLock = 0;
    // How often the rebuild routines began (to tell whether a transition ran them).
    int m_ProcNextStageStarts = 0;
    int m_ProcAllResetStarts = 0;
    eng::Color m_StageCameraBackground;
};

} // namespace game
