#pragma once
// What the two main-game scene controllers share (MainGame runs the timed
// game's operator, MainGameTest the stage operator): found on their scene's
// "AppCanvas" root, which a slot load leaves inactive; they start when a
// screen first activates that root. The operators belong to other folders and
// are added and reached by their registered type names. Not a component type.
#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/app/ZeltSceneCtrl.h"

namespace eng {
class Camera;
}

namespace game {

class MainGameCtrl : public ZeltSceneCtrl {
public:
    enum class SelectNo { None = -1, GameStart = 0, Next = 1 };
    enum class MenuPhase { None = 0, Start, FadeInSet, FadeInWait, Update, GameOver, FadeOutSet, FadeOutWait, End };
    static inline const std::string MenuName = "MainGame";
    static inline const std::array<std::string, 2> NextSceneName = {"DbgMainMenu", "MenuTitle"};

    SelectNo m_SelectNo = SelectNo::None;
    MenuPhase m_MenuPhase = MenuPhase::None;
    eng::Handle<eng::Component> m_Audio;   // the root's audio manager
    bool m_IsGameStart = false;
    float m_ResultMoveTimer = 0;
    eng::Handle<eng::Camera> m_TitleMainCamera;
    eng::Handle<eng::GameObject> m_AppCanvas;
    eng::Handle<eng::GameObject> m_Root;
    float m_AddResultGoTime = 0;

    void SetGameOver(float addResultGoTime = 0);
    void OnClick_Button_Game_Start();
    eng::Component* GetOperator() const { return m_Operator.Get(); }

protected:
    // The scene's name; the operator's type name.
    virtual const char* SceneNameOf() const = 0;
    virtual const char* OperatorType() const = 0;
    // Activates the scene's named roots and finds the app canvas, the root and the audio manager.
    void SetUpScene(bool withLight);
    // Shows or hides the scene's camera, light (when it has one shown) and 3D root: a scene
    // handed back to the title must not go on drawing under it.
    void SetSceneShown(bool shown);
    // Adds the operator by type name (logged when that type is not registered).
    void AddOperator();
    // Switches the title's camera and low canvas off or back on.
    void SetTitleShown(bool shown);
    // Forwards a button to the operator by message.
    void Forward(const char* message, const eng::MessageArg& arg = {});
    // Hands the screen back to the title: this scene's camera, light and root
    // hidden; the title's camera and low canvas, the persistent app canvas,
    // the title controller's Initialize.
    void ReturnToTitle();

    eng::Handle<eng::Component> m_Operator;
    eng::Handle<eng::GameObject> m_SceneCamera, m_SceneLight;
};

} // namespace game
