#pragma once
// Drives the engine showcase's HUD, built from data: a right-aligned counter,
// a progress slider that advances on its own (and can be dragged), a button
// that cycles a panel's colour and counts its presses, a scrolling striped
// raw image, a radial spinner, and a gauge filling and emptying above a
// character. UiFollowTarget keeps a world-space canvas above an object found
// by name. Demonstration components; main thread.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {

class Text;
class Slider;
class Image;
class RawImage;

class UiShowcaseHud : public Component {
    ENG_COMPONENT(UiShowcaseHud)
public:
    static void Describe(TypeBuilder<UiShowcaseHud>& t);
    void Update() override;

    void OnClick_Button_Color();
    void OnProgressChanged(float value);

private:
    Handle<Text> m_CounterText;
    Handle<Slider> m_ProgressSlider;
    Handle<Text> m_ProgressText;
    Handle<Image> m_Panel;
    Handle<Text> m_PressText;
    Handle<RawImage> m_Scroller;
    Handle<Image> m_Spinner;
    Handle<Image> m_Gauge;
    Handle<Text> m_GaugeText;
    std::vector<Color> m_PanelColors;
    Vec2 m_ScrollSpeed{0.1f, 0.05f};
    float m_ProgressPerSecond = 0.05f;
    float m_CounterPerSecond = 37.0f;

    float m_Counter = 0;
    int m_Presses = 0;
    float m_Time = 0;
};

class UiFollowTarget : public Component {
    ENG_COMPONENT(UiFollowTarget)
public:
    static void Describe(TypeBuilder<UiFollowTarget>& t);
    void LateUpdate() override;

private:
    Handle<GameObject> m_Target;
    std::string m_TargetName;   // found by name while m_Target is empty
    Vec3 m_Offset{0, 2.2f, 0};
};

} // namespace eng
