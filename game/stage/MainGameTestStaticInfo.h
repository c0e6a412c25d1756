#pragma once
// The registry through which the objects of the main-game scene find each
// other: the stage operator, the near and far stage cameras with their
// controllers, the player character with her controller, and the title
// overlay. Static, one per process, main thread only. It owns nothing: every
// slot is a handle and reads as empty once its object has been destroyed.
#include <string>
#include <vector>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {
class Camera;
class Component;
class GameObject;
class Template;
} // namespace eng

namespace game {
class MainGameTestOpe;
class GameCameraController;
class GamePlayerCtrl;

class MainGameTestStaticInfo {
public:
    // Resource paths of templates to preload (none in this game).
    static inline std::vector<std::string> Prefabs;
    // Created by Setup; the templates of Prefabs that loaded.
    static inline std::unique_ptr<std::vector<std::shared_ptr<eng::Template>>> m_Prefabs;

    // Creates m_Prefabs once and loads every path of Prefabs (a path that loads nothing is skipped).
    static void Setup();
    static void ResetInfo() {}

    static void SetOperator(MainGameTestOpe* ope);
    static MainGameTestOpe* GetOperator();

    // Also takes the GameCameraController on the camera's object (empty when none).
    static void SetStageCamera(eng::Camera* cam);
    static eng::Camera* GetStageCamera();
    static GameCameraController* GetCameraCtrl();
    static void SetStageTooiCamera(eng::Camera* cam);
    static eng::Camera* GetStageTooiCamera();
    static GameCameraController* GetTooiCameraCtrl();

    // Also takes the GamePlayerCtrl on that object (empty when none).
    static void SetPlayer(eng::GameObject* player);
    static eng::GameObject* GetPlayer();
    // The player's controller as a handle; dereference where GamePlayerCtrl is complete.
    static eng::Handle<GamePlayerCtrl> GetPlayerCtrl();

    // The title overlay's component (the screens' MenuTitleOverRay), held as a
    // plain component: the stage only sends it a message.
    static void SetTitle(eng::Component* title);
    static eng::Component* GetTitle();

    // Forwarded to the operator's SetGameOver_WaitTime; nothing without an operator.
    static void SetGameOver_WaitUIActive(float waitTime);
    // The operator's colour tables (7 colours, grade index 0..6); the built-in
    // values when no operator is registered, so a reader never indexes nothing.
    static const std::vector<eng::Color>& GetFitColors();
    static const std::vector<eng::Color>& GetFitEffColors();
    static bool DebugIsAreaCheckDisp();
    static void DebugCreateAreaLookEffect(eng::Vec3 /*pos*/, float /*areaSize*/, bool /*isRed*/ = true) {}

    // Empties every slot (tests and a fresh main-game scene).
    static void ClearForTest();

private:
    static inline eng::Handle<MainGameTestOpe> m_GameOperator;
    static inline eng::Handle<eng::Camera> m_StageCamera;
    static inline eng::Handle<GameCameraController> m_CameraCtrl;
    static inline eng::Handle<eng::Camera> m_StageTooiCamera;
    static inline eng::Handle<GameCameraController> m_TooiCameraCtrl;
    static inline eng::Handle<eng::GameObject> m_Player;
    static inline eng::Handle<GamePlayerCtrl> m_PlayerCtrl;
    static inline eng::Handle<eng::Component> m_Title;
};

} // namespace game
