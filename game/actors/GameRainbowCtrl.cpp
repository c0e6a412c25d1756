/*
 * Drives a raw image through a fade and then a scroll with two flags that Update reads. SetInfo
 * sets the fade flag, the end of the fade swaps it for the scroll flag, and SetProcEnd clears both
 * and hides the image. Calling SetInfo again restarts the fade from transparent.
 */
#include "game/actors/GameRainbowCtrl.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"

namespace game {

void GameRainbowCtrl::Describe(eng::TypeBuilder<GameRainbowCtrl>& t) {
    t.Setting("m_MyImage", &GameRainbowCtrl::m_MyImage);
}

void GameRainbowCtrl::Start() {
    if (!m_MyImage.Get()) m_MyImage = GetGameObject().GetComponent<eng::RawImage>();
}

void GameRainbowCtrl::SetInfo(float time) {
    m_AlphaMaxTime = time;
    m_Timer = 0;
    // SetInfo may be called before Start has run, so it looks the image up itself.
    if (!m_MyImage.Get()) m_MyImage = GetGameObject().GetComponent<eng::RawImage>();
    eng::RawImage* image = m_MyImage.Get();
    if (!image) {
        eng::Log::Warn("GameRainbowCtrl on \"", GetGameObject().GetPath(), "\": no raw image to show");
        return;
    }
    // The scroll walks across texture repeats: the texture must tile.
    if (const auto& tex = image->GetTexture()) tex->SetWrap(eng::TextureWrap::Repeat);
    // A width of 2 shows two repeats of the texture side by side, and one vertically.
    m_SetRect = {0, 0, 2, 1};
    image->SetUVRect(m_SetRect);
    image->SetColor({1, 1, 1, 0});
    image->SetEnabled(true);
    m_IsUpdate = false;
    m_IsAlphaSet = true;
}

void GameRainbowCtrl::SetProcEnd() {
    if (eng::RawImage* image = m_MyImage.Get()) image->SetEnabled(false);
    m_IsUpdate = false;
    m_IsAlphaSet = false;
}

void GameRainbowCtrl::Update() {
    eng::RawImage* image = m_MyImage.Get();
    if (!image) return;
    const float dt = eng::Time::DeltaTime();
    if (m_IsAlphaSet) {
        m_Timer += dt;
        image->SetColor({1, 1, 1, m_AlphaMaxTime > 0 ? std::min(m_Timer / m_AlphaMaxTime, 1.0f) : 1.0f});
        if (m_Timer > m_AlphaMaxTime) {
            image->SetColor({1, 1, 1, 1});
            // The scroll block below already sees this flag, so the first scroll step falls in the
            // frame that ends the fade.
            m_IsUpdate = true;
            m_IsAlphaSet = false;
        }
    }
    if (m_IsUpdate) {
        // Whole repeats change nothing on screen; dropping them keeps the offsets small for float precision.
        m_SetRect.x = std::fmod(m_SetRect.x - ScrollSpeed * dt, 1.0f);
        // fmod keeps the sign, so offsets stay between -1 and 0: at -0.98 with dt 0.02 the step
        // gives -1.04, stored as -0.04.
        m_SetRect.y = std::fmod(m_SetRect.y - ScrollSpeed * dt, 1.0f);
        image->SetUVRect(m_SetRect);
    }
}

} // namespace game
