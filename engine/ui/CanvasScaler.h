#pragma once
// Sets the scale of the screen-space canvas on its object: constant (a fixed
// factor) or from a reference resolution, matching the screen's width (0),
// its height (1) or a blend between them in log space, so a layout made for
// 1080x1920 holds from 9:16 to 9:21 phones. Owned by the canvas's object.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class CanvasScaler : public Component {
    ENG_COMPONENT(CanvasScaler)
public:
    static void Describe(TypeBuilder<CanvasScaler>& t);

    // Screen pixels per canvas unit for this screen size.
    float ComputeScale(Vec2 screen) const;
    bool WantsUpdates() const override { return false; }

    // Each counts in LayoutEpoch.
    void SetScaleMode(CanvasScaleMode m);
    void SetReferenceResolution(Vec2 r);
    void SetMatchWidthOrHeight(float match);
    void SetScaleFactor(float s);   // constant mode

private:
    CanvasScaleMode m_UiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 m_ReferenceResolution{1080, 1920};
    float m_MatchWidthOrHeight = 0.0f;
    float m_ScaleFactor = 1.0f;   // constant mode
};

} // namespace eng
