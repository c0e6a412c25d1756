#pragma once
// Sets the simulation speed of every particle system below its object: an
// aid for tuning effects. Its speed setting (from a data file, or SetSpeed
// while running) is applied when it starts and whenever it changes. Placed
// on an effect's object; main thread.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class ParticleSystem;
}

namespace game {

class ParticleSpeedChanger : public eng::Component {
    ENG_COMPONENT(ParticleSpeedChanger)
public:
    static void Describe(eng::TypeBuilder<ParticleSpeedChanger>& t);

    static void ChangeSpeed(eng::ParticleSystem& system, float speed);
    // The running counterpart of changing the setting: applies speed to every listed system.
    void SetSpeed(float speed);

    void Start() override;
    bool WantsUpdates() const override { return false; }

    std::vector<eng::Handle<eng::ParticleSystem>> _particleSystems;
    float _spped = 1;
};

} // namespace game
