#include "game/ui/CmnFloatText.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
// Canvas units per world unit: a font size of 60 stands about half a unit tall.
constexpr float CanvasScale = 0.01f;
const eng::Color OutlineColour{0.17f, 0.13f, 0.31f, 1};   // the dark violet of the HUD's outlines
} // namespace

CmnFloatText& CmnFloatText::CreateOn(eng::GameObject& target, eng::Vec3 offset, const std::string& text,
                                     eng::Color colour, float size) {
    CmnFloatText& ft = Create(target.GetTransform().GetPosition() + offset, text, colour, size);
    ft.m_Target = &target;
    ft.m_HasTarget = true;
    ft.m_StartPos = offset;
    ft.m_LastBase = target.GetTransform().GetPosition() + offset;
    return ft;
}

void CmnFloatText::Renew(const std::string& text) {
    if (eng::Text* t = m_Text.Get()) t->SetText(text);
    m_Time = 0;
}

eng::Vec3 CmnFloatText::BasePosition() {
    if (!m_HasTarget) return m_StartPos;
    // A rider whose target is gone stays where it was last carried.
    if (const eng::GameObject* target = m_Target.Get()) m_LastBase = target->GetTransform().GetPosition() + m_StartPos;
    return m_LastBase;
}

CmnFloatText& CmnFloatText::Create(eng::Vec3 worldPos, const std::string& text, eng::Color colour, float size) {
    eng::GameObject& root = eng::GameObject::Create("FloatText");
    root.GetTransform().SetPosition(worldPos);
    root.GetTransform().SetLocalScale(eng::Vec3::One() * (CanvasScale * size));
    root.AddComponent<eng::RectTransform>().SetSizeDelta({400, 140});
    eng::Canvas& canvas = root.AddComponent<eng::Canvas>();
    canvas.SetRenderMode(eng::CanvasRenderMode::WorldSpace);
    canvas.SetFaceCamera(true);
    canvas.SetDepthTest(false);
    canvas.SetDynamicPixelsPerUnit(3);

    eng::GameObject& label = eng::GameObject::Create("Text", &root.GetTransform());
    eng::RectTransform& rt = label.AddComponent<eng::RectTransform>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetSizeDelta({0, 0});
    eng::Text& t = label.AddComponent<eng::Text>();
    t.SetText(text);
    t.SetFontSize(64);
    t.SetAlignment(eng::TextAnchor::MiddleCenter);
    t.SetHorizontalOverflow(eng::HorizontalWrapMode::Overflow);
    t.SetColor(colour);
    t.SetRaycastTarget(false);
    eng::Shadow& outline = label.AddComponent<eng::Shadow>();
    outline.SetEffectColor(OutlineColour);
    outline.SetEffectDistance({5, 5});
    outline.SetOutline(true);

    CmnFloatText& ft = root.AddComponent<CmnFloatText>();
    ft.m_Text = &t;
    ft.m_StartPos = worldPos;
    ft.m_Size = size;
    return ft;
}

void CmnFloatText::LateUpdate() {
    m_Time += eng::Time::DeltaTime();
    const float u = std::min(m_Time / LifeTime, 1.0f);
    eng::Transform& tr = GetTransform();
    // It pops in over the first sixth (overshooting), rises easing out, and
    // shrinks away over its last 40 %. It shrinks rather than fades: the
    // outline is eight offset copies of the text, and translucent copies
    // overlapping one to eight deep read as a mosaic of dark blocks.
    const float pop = eng::EvaluateEase(eng::Ease::EaseOutBack, std::min(u * 6, 1.0f));
    const float away = u < 0.6f ? 0.0f : (u - 0.6f) / 0.4f;
    tr.SetLocalScale(eng::Vec3::One() * (CanvasScale * m_Size * (0.5f + 0.5f * pop) * (1.0f - away * away)));
    tr.SetPosition(BasePosition() + eng::Vec3{0, Rise * eng::EvaluateEase(eng::Ease::EaseOutQuad, u), 0});
    if (u >= 1) eng::GameObject::Destroy(&GetGameObject());
}

} // namespace game
