#pragma once
// The one way out of the runner, the mobs and the pins to the stage around them:
// the registry and operator, the two stage cameras, the particle generator and
// the device services. The stage installs its implementation with Set() while a
// stage runs (tests install fakes); without one, Get() gives a default that logs
// each missing call once and does nothing. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {
class GameObject;
class Material;
class Sprite;
class Transform;
} // namespace eng

namespace game {

enum class CameraId { Near, Far };

// The particle generator's kinds; the value is its PtNo.
enum class ParticleKind {
    Clash = 0,
    Smoke1 = 1,
    Confetti = 2,
    Glitter = 3,
    Landing = 4,
    Wind_001 = 5,
    Wind_002 = 6,
    Glass = 7,
    GoalRoll = 8,
    Confetti_Loop = 9,
};

class ActorStageLink {
public:
    virtual ~ActorStageLink() = default;

    // The installed link, or the default one.
    static ActorStageLink& Get();
    // Installs a link (nullptr: back to the default). The caller keeps it alive while installed.
    static void Set(ActorStageLink* link);

    // Registry and operator.
    virtual eng::Color GetFitColor(int index);                     // FitTextColors[index], 0..6
    virtual std::shared_ptr<eng::Material> GetEnemyMaterial(int index);   // 0..5
    virtual eng::GameObject* GetRootObject();
    // The registry's player character (nullptr when none) and the operator's m_IsGame (a run is on).
    virtual eng::GameObject* GetPlayer();
    virtual bool IsGame();
    virtual eng::GameObject* GetNextStage(int no);
    virtual std::shared_ptr<eng::Sprite> GetFaceIcon(int faceType);      // 0..6
    virtual void ActiveNextStage();
    virtual void SetMoveNextStage();
    virtual void SetSlopeFallFoodMove();
    virtual void SetGameOver_WaitUIActive(float waitTime);
    // Why the stage is being lost, in one line for the failed overlay (before SetGameOver_WaitUIActive).
    virtual void SetFailReason(const std::string& reason);
    virtual int GetBreakPinNum();
    virtual void SetPinCountUp(bool isSkip);
    virtual eng::GameObject* GetClearGradeText();
    virtual void SetClearGradeText(const std::string& text, int colIndex, bool isPerfect);
    virtual void SetClearGradeTextRainbow();
    virtual void SetGameClear();

    // The stage cameras.
    virtual eng::Transform* GetCameraTransform(CameraId cam);
    virtual void SetIsCameraMoveX(CameraId cam, bool flag);
    virtual void SetIsCameraMoveY(CameraId cam, bool flag);
    virtual void SetGameOverCam(CameraId cam);
    virtual void SetGoalGameOverCam(CameraId cam);
    virtual void SetChangeRotX(CameraId cam, bool flag);
    // She dropped through a hole: the camera takes its running pitch at once.
    virtual void SetDropCamera(CameraId cam);
    virtual void SetGoalCamera(CameraId cam);
    virtual void SetGoalCamera2(CameraId cam, float dist, eng::Vec3 target, float time);
    virtual void SetDist(CameraId cam, float dist, eng::Vec3 offset, bool isTween, float time);
    virtual void SetCameraMoveStop(CameraId cam);

    // Effects and device services.
    // A particle effect at a world position, shown after waitTime seconds; nullptr when it cannot be made.
    virtual eng::GameObject* CreateParticle(ParticleKind kind, eng::Vec3 position, float waitTime = 0);
    virtual void VibrateSmall();
    // An effect of the audio table by id (game/data/SoundIds.h); with sound off nothing plays.
    virtual void PlaySound(const char* id);
    // A short kick of the stage cameras (a mob thrown away).
    virtual void PunchCamera();
    // Throws obj along an arc to an end point (defeat, a beaten mob).
    virtual void AddThrowMove(eng::GameObject& obj, eng::Vec3 endPos, float flightTime, float speedRate);
    // Throws obj a distance along a direction (the bounce back from the pins).
    virtual void AddThrowMoveDir(eng::GameObject& obj, eng::Vec3 dir, float distance, float flightTime,
                                 float speedRate);
    // After seconds, sets target's active flag (the timer rides on holder).
    virtual void AddTimerToActive(eng::GameObject& holder, float seconds, eng::GameObject& target, bool isActive);
    virtual void AddDestroyTimer(eng::GameObject& obj, float seconds);
    // Fades in and scrolls the rainbow overlay obj (a raw image), adding its controller when it has none.
    virtual void SetRainbow(eng::GameObject& obj, float speed);
    // Eats the food on obj: returns the fit points it gives and ends it, or -1 when obj carries no food.
    virtual int EatFood(eng::GameObject& food);

protected:
    // Logs once per name that the default was used.
    static void Missing(std::string_view what);
};

// The plain text of a face type's name, as shown to the player ("GOOD" .. "PERFECT"; "" for none).
const char* FaceTypeName(int faceType);

} // namespace game
