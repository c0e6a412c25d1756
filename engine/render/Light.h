#pragma once
// Scene lighting: one directional light (the first enabled Light; it shines
// along its object's +z) and the environment: hemisphere ambient light and
// distance fog. Without either component the renderer uses bright defaults.
// Registered while enabled; main thread only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Light : public Component {
    ENG_COMPONENT(Light)
public:
    static void Describe(TypeBuilder<Light>& t);
    ~Light() override;
    // The first enabled light on an active object; nullptr if none.
    static Light* Main();
    Vec3 Direction() const;

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdates() const override { return false; }

    Color m_Color = Color(1.0f, 0.97f, 0.92f);
    float m_Intensity = 0.65f;
};

class RenderEnvironment : public Component {
    ENG_COMPONENT(RenderEnvironment)
public:
    static void Describe(TypeBuilder<RenderEnvironment>& t);
    ~RenderEnvironment() override;
    static RenderEnvironment* Main();

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdates() const override { return false; }

    Color m_AmbientSky = Color(0.44f, 0.48f, 0.58f);      // light from above
    Color m_AmbientGround = Color(0.34f, 0.31f, 0.30f);   // light from below
    float m_AmbientIntensity = 1.0f;
    bool m_Fog = false;
    Color m_FogColor = Color::Bytes(122, 200, 255);
    float m_FogStart = 30.0f;
    float m_FogEnd = 120.0f;
};

} // namespace eng
