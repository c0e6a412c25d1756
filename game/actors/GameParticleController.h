#pragma once
// Keeps one particle effect alive: plays its first system (with the others
// below it) before its first frame, follows an object if told to, and
// destroys the effect's object once every system has stopped. With
// SetLateCreate the effect starts only after a wait. Added by the particle
// generator to every effect it creates; main thread, Update.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace eng {
class GameObject;
class ParticleSystem;
}

namespace game {

class GameParticleController : public eng::Component {
    ENG_COMPONENT(GameParticleController)
public:
    static void Describe(eng::TypeBuilder<GameParticleController>& t);

    void SetObj(eng::GameObject* go);
    // Holds the effect back for waitTime seconds, then starts it.
    void SetLateCreate(float waitTime);

    void Start() override;
    void Update() override;

    std::vector<eng::Handle<eng::ParticleSystem>> m_Particle;
    eng::Handle<eng::GameObject> m_goObj;

private:
    eng::Routine LateCreate(float waitTime);
};

} // namespace game
