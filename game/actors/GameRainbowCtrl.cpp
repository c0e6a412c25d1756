/*
 * Runs a tiling rainbow that fades in and then scrolls diagonally until it is stopped. SetInfo
 * resets the state and picks the target: a GameRainbowGlyphs on the parent text, or else the raw
 * image itself. Update then goes through two phases, first raising alpha with m_Timer, then
 * shifting m_SetRect, and passes both to Show. On the text path, Set stores the rect and alpha and
 * marks the text dirty, so that ModifyMesh can recolour the letter vertices with BandColor when
 * the mesh is rebuilt.
 */
#include "game/actors/GameRainbowCtrl.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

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
    if (!m_MyImage.Get()) m_MyImage = GetGameObject().GetComponent<eng::RawImage>();
    eng::RawImage* image = m_MyImage.Get();
    if (!image) {
        eng::Log::Warn("GameRainbowCtrl on \"", GetGameObject().GetPath(), "\": no raw image to show");
        return;
    }
    // The scroll walks across texture repeats: the texture must tile.
    if (const auto& tex = image->GetTexture()) tex->SetWrap(eng::TextureWrap::Repeat);
    m_SetRect = {0, 0, 2, 1};
    eng::Transform* parent = GetTransform().GetParent();
    eng::Text* text = parent ? parent->GetGameObject().GetComponent<eng::Text>() : nullptr;
    // Reuses a glyph component already on the text, so a second SetInfo does not stack another
    // effect on the same letters.
    if (text && !m_Glyphs.Get()) {
        GameRainbowGlyphs* glyphs = text->GetGameObject().GetComponent<GameRainbowGlyphs>();
        m_Glyphs = glyphs ? glyphs : &text->GetGameObject().AddComponent<GameRainbowGlyphs>();
    }
    if (GameRainbowGlyphs* glyphs = m_Glyphs.Get()) glyphs->SetEnabled(true);
    image->SetEnabled(!m_Glyphs.Get());
    Show(0);
    m_IsUpdate = false;
    m_IsAlphaSet = true;
}

void GameRainbowCtrl::SetProcEnd() {
    if (eng::RawImage* image = m_MyImage.Get()) image->SetEnabled(false);
    if (GameRainbowGlyphs* glyphs = m_Glyphs.Get()) glyphs->SetEnabled(false);
    m_IsUpdate = false;
    m_IsAlphaSet = false;
}

void GameRainbowCtrl::Show(float alpha) {
    if (GameRainbowGlyphs* glyphs = m_Glyphs.Get()) {
        glyphs->Set(m_SetRect, alpha);
        return;
    }
    if (eng::RawImage* image = m_MyImage.Get()) {
        image->SetUVRect(m_SetRect);
        image->SetColor({1, 1, 1, alpha});
    }
}

void GameRainbowCtrl::Update() {
    if (!m_MyImage.Get() && !m_Glyphs.Get()) return;
    const float dt = eng::Time::DeltaTime();
    if (m_IsAlphaSet) {
        m_Timer += dt;
        const bool done = m_Timer > m_AlphaMaxTime;
        // With a fade of 0.5 s and frames of 0.2 s, alpha goes 0.4, 0.8, then 1 at 0.6 s. A time
        // of 0 or less takes the 1 directly and so is never a divisor.
        Show(done || m_AlphaMaxTime <= 0 ? 1.0f : std::min(m_Timer / m_AlphaMaxTime, 1.0f));
        if (done) {
            m_IsUpdate = true;
            m_IsAlphaSet = false;
        }
    }
    // Not an else: the frame that ends the fade already takes its first scroll step.
    if (m_IsUpdate) {
        // Whole repeats change nothing on screen; dropping them keeps the offsets small for float precision.
        m_SetRect.x = std::fmod(m_SetRect.x - ScrollSpeed * dt, 1.0f);
        // fmod keeps the sign, so the offsets stay between -1 and 0: at 60 frames a second a step
        // is 0.05, and -0.98 goes to -1.03 and then -0.03.
        m_SetRect.y = std::fmod(m_SetRect.y - ScrollSpeed * dt, 1.0f);
        Show(1);
    }
}

void GameRainbowGlyphs::Set(eng::Vec4 rect, float alpha) {
    m_Rect = rect;
    m_Alpha = alpha;
    MarkTextDirty();
}

void GameRainbowGlyphs::MarkTextDirty() {
    if (eng::Text* text = GetGameObject().GetComponent<eng::Text>()) text->SetVerticesDirty();
}

eng::Color GameRainbowGlyphs::BandColor(float u, float v) {
    // Hue round once along u + v, saturation 0.55, full value.
    float h = std::fmod(u + v, 1.0f);
    // Scrolling makes u + v negative; -0.25 becomes 0.75, the same point one repeat on.
    if (h < 0) h += 1;
    const float s = 0.55f, f = h * 6 - std::floor(h * 6);
    const float p = 1 - s, q = 1 - s * f, t = 1 - s * (1 - f);
    // For h = 0.25, h * 6 is 1.5: case 1 with f = 0.5 gives {0.725, 1, 0.45}. The % 6 brings an h
    // rounded up to 1 back to case 0.
    switch (int(h * 6) % 6) {
    case 0: return {1, t, p, 1};
    case 1: return {q, 1, p, 1};
    case 2: return {p, 1, t, 1};
    case 3: return {p, q, 1, 1};
    case 4: return {t, p, 1, 1};
    default: return {1, p, q, 1};
    }
}

void GameRainbowGlyphs::ModifyMesh(std::vector<eng::DrawVertex>& vertices) {
    eng::Text* text = GetGameObject().GetComponent<eng::Text>();
    if (!text || m_Alpha <= 0) return;
    const eng::UiRect r = text->GetRectTransform().GetRect();
    if (r.width <= 0 || r.height <= 0) return;
    const eng::Color own = text->GetColor();
    auto isLetter = [&own](const eng::Color& c) {
        return std::abs(c.r - own.r) < 0.01f && std::abs(c.g - own.g) < 0.01f && std::abs(c.b - own.b) < 0.01f;
    };
    for (eng::DrawVertex& vx : vertices) {
        if (!isLetter(vx.color)) continue;
        // With m_Rect {0, 0, 2, 1} the middle of the text gets u = 1 and v = 0.5.
        const float u = m_Rect.x + m_Rect.z * (vx.position.x - r.x) / r.width;
        const float v = m_Rect.y + m_Rect.w * (vx.position.y - r.y) / r.height;
        const eng::Color band = BandColor(u, v);
        vx.color = {vx.color.r + (band.r - vx.color.r) * m_Alpha, vx.color.g + (band.g - vx.color.g) * m_Alpha,
                    vx.color.b + (band.b - vx.color.b) * m_Alpha, vx.color.a};
    }
}

} // namespace game
