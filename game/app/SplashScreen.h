#pragma once
// The splash screen's controller ("スプラッシュスクリーン"): shows the logo
// "Image_Logo" (enlarged on screens wider than 9:16) for m_TimerMax seconds
// between a fade in and a fade out, then changes to "MenuTitle" through the
// history. On a root object of "SplashScreen"; scenes loaded on their own.
#include <array>
#include <string>

#include "engine/core/Handle.h"
#include "game/app/ZeltSceneCtrl.h"

namespace eng {
class Image;
}

namespace game {

class SplashScreen : public ZeltSceneCtrl {
    ENG_COMPONENT(SplashScreen)
public:
    enum class SelectNo { None = -1, PrivacyPolicy = 0, Title = 1 };
    enum class MenuPhase { None = 0, Start, FadeInSet, FadeInWait, Update, FadeOutSet, FadeOutWait, End };
    static inline const std::string MenuName = "スプラッシュスクリーン";
    static inline const std::array<std::string, 2> NextSceneName = {"PrivacyPolicy", "MenuTitle"};
    static constexpr float m_TimerMax = 3.0f;

    SelectNo m_SelectNo = SelectNo::None;
    MenuPhase m_MenuPhase = MenuPhase::None;
    float m_Timer = 0;
    eng::Handle<eng::Image> m_Logo;
    int m_LogoCountMax = 1;
    int m_LogoCount = 0;

    // The logo's enlargement on a screen of this size (1 when not wider than 9:16).
    static float LogoScale(int screenWidth, int screenHeight);

    void Start() override;
    void Update() override;

private:
    eng::Routine StartProc();
};

} // namespace game
