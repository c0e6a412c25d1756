#pragma once
// The pseudo-loading screen ("疑似ロード画面"): a bar that fills over
// m_LoadTimeMax seconds while the title scene loads into its slot behind it,
// then shows the title. Relies on the system root being there. On a root
// object of "Load"; its scene's "AppCanvas" and "LowCanvas" roots are found at start.
#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/app/ZeltSceneCtrl.h"

namespace eng {
class Slider;
}

namespace game {

class Load : public ZeltSceneCtrl {
    ENG_COMPONENT(Load)
public:
    enum class SelectNo { None = -1, MenuTitle = 0 };
    enum class MenuPhase { None = 0, Start, FadeInSet, FadeInWait, Update, FadeOutSet, FadeOutWait, End };
    static inline const std::string MenuName = "疑似ロード画面";
    static inline const std::array<std::string, 1> NextSceneName = {"MenuTitle"};
    static constexpr float m_LoadTimeMax = 1.5f;

    SelectNo m_SelectNo = SelectNo::None;
    MenuPhase m_MenuPhase = MenuPhase::None;
    float m_LoadTimer = 0;
    eng::Handle<eng::Slider> m_LoadingBar;
    eng::Handle<eng::GameObject> m_RootCanvas;
    eng::Handle<eng::GameObject> m_LowCanvas;

    void Initialize();
    void Start() override;
    void Update() override;
};

} // namespace game
