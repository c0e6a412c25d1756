/*
 * Start collects the particle systems once and SetSpeed writes one speed to them all, so a system
 * added later keeps its own speed until Start collects again.
 */
#include "game/actors/ParticleSpeedChanger.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void ParticleSpeedChanger::Describe(eng::TypeBuilder<ParticleSpeedChanger>& t) {
    t.Setting("_spped", &ParticleSpeedChanger::_spped);
}

void ParticleSpeedChanger::ChangeSpeed(eng::ParticleSystem& system, float speed) { system.m_SimulationSpeed = speed; }

void ParticleSpeedChanger::Start() {
    _particleSystems.clear();
    for (eng::ParticleSystem* p : GetGameObject().GetComponentsInChildren<eng::ParticleSystem>(true))
        _particleSystems.emplace_back(p);
    SetSpeed(_spped);
}

// Before Start the list is empty and the speed is only stored; Start then applies it. Systems
// destroyed since are skipped.
void ParticleSpeedChanger::SetSpeed(float speed) {
    _spped = speed;
    for (const auto& h : _particleSystems)
        if (eng::ParticleSystem* p = h.Get()) ChangeSpeed(*p, speed);
}

} // namespace game
