#pragma once
// A short text that pops up at a point of the world, rises and fades, then
// removes itself: the fit gained on eating, the fit lost in a bout, the pins
// falling. It makes and owns its world-space canvas (facing the camera, drawn
// over the scene) with an outlined text; it may ride along with an object (a
// runner) and be renewed with a new text while it shows (a quick run of food
// counting up in one place). Presentation only: it reads the frame time and
// draws no random numbers. Main thread; LateUpdate, after the riders moved.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace game {

class CmnFloatText : public eng::Component {
    ENG_COMPONENT(CmnFloatText)
public:
    static constexpr float LifeTime = 0.9f;   // seconds from pop to gone
    static constexpr float Rise = 1.3f;       // world units it climbs meanwhile

    // A new text at a world position; size scales it (1: about half a unit tall).
    static CmnFloatText& Create(eng::Vec3 worldPos, const std::string& text, eng::Color colour, float size = 1);
    // The same, riding offset above target's position while it shows.
    static CmnFloatText& CreateOn(eng::GameObject& target, eng::Vec3 offset, const std::string& text, eng::Color colour,
                                  float size = 1);

    // Shows text instead and pops again from the start.
    void Renew(const std::string& text);
    // Seconds since it popped (or was renewed).
    float GetAge() const { return m_Time; }
    eng::Text* GetText() const { return m_Text.Get(); }

    void LateUpdate() override;

private:
    eng::Vec3 BasePosition();

    eng::Handle<eng::Text> m_Text;
    eng::Handle<eng::GameObject> m_Target;
    bool m_HasTarget = false;
    eng::Vec3 m_StartPos;   // world position, or the offset over the target
    eng::Vec3 m_LastBase;   // where the target last carried it
    float m_Size = 1;
    float m_Time = 0;
};

} // namespace game
