/*
 * Start gathers the particle systems and plays the first; Update then polls them and destroys the
 * object when none is running. SetLateCreate works by switching the component off, so it has to be
 * called before Start to hold the effect back.
 */
#include "game/actors/GameParticleController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void GameParticleController::Describe(eng::TypeBuilder<GameParticleController>& t) {
    t.Setting("m_goObj", &GameParticleController::m_goObj);
}

void GameParticleController::SetObj(eng::GameObject* go) { m_goObj = go; }

void GameParticleController::Start() {
    eng::GameObject& go = GetGameObject();
    // Ensures the list below has at least one system, even when the effect's root carries none.
    if (!go.GetComponent<eng::ParticleSystem>()) go.AddComponent<eng::ParticleSystem>();
    m_Particle.clear();
    for (eng::ParticleSystem* p : go.GetComponentsInChildren<eng::ParticleSystem>(true)) m_Particle.emplace_back(p);
    if (!m_Particle.empty())
        if (eng::ParticleSystem* first = m_Particle.front().Get()) first->Play(true);
}

void GameParticleController::Update() {
    bool allStopped = true;
    // A handle whose system is gone counts as stopped, so lost systems cannot keep the object
    // alive.
    for (const auto& h : m_Particle)
        if (const eng::ParticleSystem* p = h.Get(); p && !p->IsStopped()) {
            allStopped = false;
            break;
        }
    if (allStopped) {
        eng::GameObject::Destroy(&GetGameObject());
        return;
    }
    // If the followed object has gone, the effect stays where it last was.
    if (eng::GameObject* follow = m_goObj.Get()) GetTransform().SetPosition(follow->GetTransform().GetPosition());
}

void GameParticleController::SetLateCreate(float waitTime) { StartRoutine(LateCreate(waitTime)); }

eng::Routine GameParticleController::LateCreate(float waitTime) {
    // A disabled component gets neither Start nor Update: the effect waits unplayed.
    SetEnabled(false);
    co_await eng::WaitSeconds(waitTime);
    SetEnabled(true);
}

} // namespace game
