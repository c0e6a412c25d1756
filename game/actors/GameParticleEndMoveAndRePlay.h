#pragma once
// One wind streak carried by the stage camera's target: placed at random
// ahead of and above the target, it steps sideways every 5 s by 1.3 x its
// start delay (wrapping back before x 2.5), so the streaks keep passing the
// runner at different places. It lives as long as its holder. Set up by the
// camera target mover; main thread, Update.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class ParticleSystem;
}

namespace game {

class GameParticleEndMoveAndRePlay : public eng::Component {
    ENG_COMPONENT(GameParticleEndMoveAndRePlay)
public:
    static constexpr float StepTime = 5;
    static constexpr float StepFactor = 1.3f;
    static constexpr float MaxX = 2.5f;

    static void Describe(eng::TypeBuilder<GameParticleEndMoveAndRePlay>& t);

    void SetInfo(float delayTime);
    void SetStop();
    void SetPlay();
    // The next x of a streak at x stepping by s = 1.3 x delay.
    static float NextX(float x, float delayTime);

    void Update() override;

    eng::Handle<eng::ParticleSystem> m_Particle;
    bool m_IsUpdate = false;
    float m_Timer = 0;
    float m_DelayTime = 0;
};

} // namespace game
