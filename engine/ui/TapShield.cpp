/*
 * Turns the hiding of an object into a short block on presses. OnEnable records the current frame;
 * OnDisable compares against it, works out the area to cover and hands that area with an expiry
 * time to the current UiSystem's events.
 */
#include "engine/ui/TapShield.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace eng {

void TapShield::Describe(TypeBuilder<TapShield>& t) {
    t.Setting("m_GraceSeconds", &TapShield::m_GraceSeconds).Setting("m_CoverScreen", &TapShield::m_CoverScreen);
}

void TapShield::OnEnable() { m_ShownFrame = Time::FrameCount(); }

void TapShield::OnDisable() {
    UiSystem* ui = UiSystem::Current();
    // A grace time of zero or less switches the shield off.
    if (!ui || m_GraceSeconds <= 0 || Time::FrameCount() == m_ShownFrame) return;
    UiRect area{0, 0, float(Screen::Width()), float(Screen::Height())};
    if (!m_CoverScreen) {
        const auto* rect = GetGameObject().GetComponent<RectTransform>();
        if (!rect) return;
        // Screen-space canvases place their objects in screen pixels.
        const UiRect& r = rect->GetRect();
        const Vec3 a = GetGameObject().GetTransform().TransformPoint({r.XMin(), r.YMin(), 0});
        const Vec3 b = GetGameObject().GetTransform().TransformPoint({r.XMax(), r.YMax(), 0});
        // Taking the minimum and the absolute difference keeps the size non-negative when a
        // mirrored scale swaps the corners: x values of 300 and 100 give a left edge of 100 and a
        // width of 200.
        area = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    ui->Events().ShieldPresses(area, Time::UnscaledNow() + double(m_GraceSeconds));
}

} // namespace eng
