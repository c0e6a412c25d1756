/*
 * Moves a streak sideways on a timer instead of restarting it. SetInfo must run first: it takes
 * the object from its particle controller, picks a random place and arms m_IsUpdate, without which
 * Update does nothing. SetPlay and SetStop act on the system SetInfo found.
 */
#include "game/actors/GameParticleEndMoveAndRePlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/GameParticleController.h"

namespace game {

void GameParticleEndMoveAndRePlay::Describe(eng::TypeBuilder<GameParticleEndMoveAndRePlay>& t) {
    t.Setting("m_IsUpdate", &GameParticleEndMoveAndRePlay::m_IsUpdate)
        .Setting("m_DelayTime", &GameParticleEndMoveAndRePlay::m_DelayTime);
}

void GameParticleEndMoveAndRePlay::SetInfo(float delayTime) {
    m_IsUpdate = true;
    // The streak lives as long as its holder, not as long as its particles.
    if (auto* keeper = GetGameObject().GetComponent<GameParticleController>()) {
        // Switching the controller off first means its Update cannot destroy this object, whenever
        // the removal itself takes effect.
        keeper->SetEnabled(false);
        eng::GameObject::Destroy(keeper);
    }
    m_Particle = GetGameObject().GetComponentInChildren<eng::ParticleSystem>(true);
    const float a = eng::Random::Range(-3.0f, 23.0f), b = eng::Random::Range(10.0f, 41.0f),
                c = eng::Random::Range(10.0f, 16.0f);
    // Gives x from -0.3 to 2.3, y from 1 to 4.1 and z from 10 to 16.
    GetTransform().SetLocalPosition({0.1f * a, 0.1f * b, c});
    m_DelayTime = delayTime;
    if (eng::ParticleSystem* p = m_Particle.Get()) {
        p->m_StartDelay = eng::RangeFloat(delayTime);
        p->Stop();
    } else {
        eng::Log::Warn("GameParticleEndMoveAndRePlay on \"", GetGameObject().GetPath(), "\": no particle system");
    }
}

void GameParticleEndMoveAndRePlay::SetStop() {
    if (eng::ParticleSystem* p = m_Particle.Get()) p->Stop();
}

void GameParticleEndMoveAndRePlay::SetPlay() {
    if (eng::ParticleSystem* p = m_Particle.Get()) {
        p->SetTime(0);
        p->Play();
    }
}

float GameParticleEndMoveAndRePlay::NextX(float x, float delayTime) {
    // With a delay of 1 the step is 1.3: x 1.0 goes to 2.3, and the next sum, 3.6, passes 2.5, so
    // x becomes -1.7.
    const float s = StepFactor * delayTime;
    return x + s > MaxX ? s - 3 : x + s;
}

void GameParticleEndMoveAndRePlay::Update() {
    if (!m_IsUpdate) return;
    m_Timer += eng::Time::DeltaTime();
    if (m_Timer < StepTime) return;
    m_Timer = 0;
    eng::Vec3 p = GetTransform().GetLocalPosition();
    p.x = NextX(p.x, m_DelayTime);
    GetTransform().SetLocalPosition(p);
}

} // namespace game
