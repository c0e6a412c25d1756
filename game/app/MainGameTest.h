#pragma once
// The main-game scene controller of "MainGameTest" (slot 4): on the scene's
// "AppCanvas" root; adds the stage operator "MainGameTestOpe", fades the scene
// in when shown and forwards its buttons to the operator. Back to the title
// it goes under a transition that resets its own scene slot.
#include <functional>

#include "game/app/MainGameCtrl.h"

namespace game {

class MainGameTest : public MainGameCtrl {
    ENG_COMPONENT(MainGameTest)
public:
    static constexpr float GameOverToResultTime = 0;
    eng::Handle<eng::GameObject> m_BackGroundCanvas;

    // Whoever places the stage's effects (the particle generator) learns the
    // scene's "Root" here when the controller starts; installed by its folder.
    using RootHandler = std::function<void(eng::GameObject* root)>;
    static void SetParticleRootHandler(RootHandler handler);

    static void Describe(eng::TypeBuilder<MainGameTest>& t);
    void Initialize();
    void SetTransitionMainGameTest();
    eng::Routine TransitionMainGameTest();

    void Start() override;
    void Update() override;

    void OnClick_Button_End() { Forward("SetEnd"); }
    void OnClick_Buttn_ResetStage() { Forward("SetAllReset", false); }
    void OnValueChanged_RotateX() { Forward("OnValueChanged_RotateX"); }
    void OnClick_Button_DebugButtonOnOff() { Forward("DebugSetDebugButtonChange"); }
    void OnClick_Button_Debug_GameEnd() { Forward("DebugSetEnd"); }
    void OnClick_Button_Debug_ChangeAreaCheckDisp() { Forward("DebugChangeIsAreaCheckDisp"); }
    void OnClick_Button_Debug_ChangeThrowProc() { Forward("DebugChangeThrowProc"); }

protected:
    const char* SceneNameOf() const override { return "MainGameTest"; }
    const char* OperatorType() const override { return "MainGameTestOpe"; }

private:
    static inline RootHandler s_RootHandler;
};

} // namespace game
