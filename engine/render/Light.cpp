/*
 * Tracks the enabled lights and environments through one pair of templates. OnEnable appends to
 * the list, OnDisable and the destructor remove, and Main returns the front entry, so the next one
 * enabled takes over when the current one goes.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {
namespace {
// Each T has its own static list, so lights and environments never mix.
template <class T> std::vector<T*>& Registry() {
    static std::vector<T*> r;
    return r;
}
template <class T> void Remove(T* t) {
    auto& r = Registry<T>();
    r.erase(std::remove(r.begin(), r.end(), t), r.end());
}
} // namespace

void Light::Describe(TypeBuilder<Light>& t) {
    t.Setting("m_Color", &Light::m_Color).Setting("m_Intensity", &Light::m_Intensity);
}
Light* Light::Main() { return Registry<Light>().empty() ? nullptr : Registry<Light>().front(); }
Vec3 Light::Direction() const { return GetTransform().Forward(); }
// After an OnDisable this finds nothing to erase and has no effect.
Light::~Light() { Remove(this); }
// Enabling again goes to the back: with A and then B enabled, switching A off and on makes B the
// main light.
void Light::OnEnable() { Registry<Light>().push_back(this); }
void Light::OnDisable() { Remove(this); }

void RenderEnvironment::Describe(TypeBuilder<RenderEnvironment>& t) {
    t.Setting("m_AmbientSky", &RenderEnvironment::m_AmbientSky)
        .Setting("m_AmbientGround", &RenderEnvironment::m_AmbientGround)
        .Setting("m_AmbientIntensity", &RenderEnvironment::m_AmbientIntensity)
        .Setting("m_Fog", &RenderEnvironment::m_Fog)
        .Setting("m_FogColor", &RenderEnvironment::m_FogColor)
        .Setting("m_FogStart", &RenderEnvironment::m_FogStart)
        .Setting("m_FogEnd", &RenderEnvironment::m_FogEnd);
}
RenderEnvironment* RenderEnvironment::Main() {
    return Registry<RenderEnvironment>().empty() ? nullptr : Registry<RenderEnvironment>().front();
}
RenderEnvironment::~RenderEnvironment() { Remove(this); }
void RenderEnvironment::OnEnable() { Registry<RenderEnvironment>().push_back(this); }
void RenderEnvironment::OnDisable() { Remove(this); }

} // namespace eng
