#pragma once
// The rainbow behind a grade text: a raw image of a tiling rainbow texture
// that fades in over a time and then scrolls diagonally without end, until
// the component is disabled. Placed in the scene under the grade texts;
// started by SetInfo. Main thread, Update.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {
class RawImage;
}

namespace game {

class GameRainbowCtrl : public eng::Component {
    ENG_COMPONENT(GameRainbowCtrl)
public:
    static constexpr float ScrollSpeed = 3;   // texture widths per second, on x and y

    static void Describe(eng::TypeBuilder<GameRainbowCtrl>& t);

    // Fade in over time seconds (0 or less: at once), then scroll.
    void SetInfo(float time);
    void SetProcEnd();

    void Start() override;
    void Update() override;
    void OnDisable() override { SetProcEnd(); }

    bool m_IsUpdate = false;
    bool m_IsAlphaSet = false;
    eng::Handle<eng::RawImage> m_MyImage;
    float m_Timer = 0;
    float m_AlphaMaxTime = 0;
    eng::Vec4 m_SetRect{0, 0, 0, 0};   // x, y, width, height
};

} // namespace game
