#pragma once
// The template of the scene-controller pattern ("シーン制御雛型"): fades in,
// waits for a choice (the test button, or the secondary mouse button to go
// back), fades out and leaves by the scene history. Used by the test scene
// "Test_001". On a root object of its scene.
#include <array>
#include <string>

#include "game/app/ZeltSceneCtrl.h"

namespace game {

class AppBase : public ZeltSceneCtrl {
    ENG_COMPONENT(AppBase)
public:
    enum class SelectNo { None = -1, Test_001 = 0, Return = 1 };
    enum class MenuPhase { None = 0, Start, FadeInSet, FadeInWait, Update, FadeOutSet, FadeOutWait, End };
    static inline const std::string MenuName = "シーン制御雛型";
    static inline const std::array<std::string, 1> NextSceneName = {"Test_001"};

    SelectNo m_SelectNo = SelectNo::None;
    MenuPhase m_MenuPhase = MenuPhase::None;

    static void Describe(eng::TypeBuilder<AppBase>& t);
    void Start() override;
    void Update() override;
    void OnClick_Button_Test_001() { m_SelectNo = SelectNo::Test_001; }

private:
    eng::Routine StartProc();
};

} // namespace game
