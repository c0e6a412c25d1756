#pragma once
// The main-game scene controller of "MainGame" (slot 3, the timed game): on
// the scene's "AppCanvas" root; adds the timed game's operator "GameOperator"
// and, a while after the operator's game over, hands the screen back to the
// title without a transition.
#include "game/app/MainGameCtrl.h"

namespace game {

class MainGame : public MainGameCtrl {
    ENG_COMPONENT(MainGame)
public:
    static constexpr float GameOverToResultTime = 1.0f;

    static void Describe(eng::TypeBuilder<MainGame>& t);
    void Initialize();
    void Start() override;
    void Update() override;

    void OnClick_Button_DebugButtonOnOff() { Forward("DebugSetDebugButtonChange"); }
    void OnClick_Button_Game_End() { Forward("DebugSetEnd"); }

protected:
    const char* SceneNameOf() const override { return "MainGame"; }
    const char* OperatorType() const override { return "GameOperator"; }
};

} // namespace game
