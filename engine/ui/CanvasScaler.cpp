/*
 * Turns a screen size into the canvas's scale factor. The setters store whatever they are given
 * and then call CountLayoutChange, so unusable values are dealt with in ComputeScale and not on
 * the way in.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

namespace eng {

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
    t.Setting("m_UiScaleMode", &CanvasScaler::m_UiScaleMode)
        .Setting("m_ReferenceResolution", &CanvasScaler::m_ReferenceResolution)
        .Setting("m_MatchWidthOrHeight", &CanvasScaler::m_MatchWidthOrHeight)
        .Setting("m_ScaleFactor", &CanvasScaler::m_ScaleFactor);
}

void CanvasScaler::SetScaleMode(CanvasScaleMode m) {
    m_UiScaleMode = m;
    CountLayoutChange();
}
void CanvasScaler::SetReferenceResolution(Vec2 r) {
    m_ReferenceResolution = r;
    CountLayoutChange();
}
void CanvasScaler::SetMatchWidthOrHeight(float match) {
    m_MatchWidthOrHeight = match;
    CountLayoutChange();
}
void CanvasScaler::SetScaleFactor(float s) {
    m_ScaleFactor = s;
    CountLayoutChange();
}

float CanvasScaler::ComputeScale(Vec2 screen) const {
    if (m_UiScaleMode == CanvasScaleMode::ConstantPixelSize) return m_ScaleFactor > 0 ? m_ScaleFactor : 1.0f;
    // The logarithms below need positive ratios, so a side of zero or less, on the screen or the
    // reference, gives a scale of 1.
    if (m_ReferenceResolution.x <= 0 || m_ReferenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    // Blending in log space makes "half way" mean the same for growing and shrinking screens.
    float logW = std::log2(screen.x / m_ReferenceResolution.x);
    float logH = std::log2(screen.y / m_ReferenceResolution.y);
    // Screen 2160x1920 against reference 1080x1920 gives logs 1 and 0; a match of 0.5 blends them
    // to 0.5, and 2^0.5 is about 1.41.
    return std::exp2(Lerp(logW, logH, Clamp01(m_MatchWidthOrHeight)));
}

} // namespace eng
