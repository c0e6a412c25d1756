#pragma once
// The motion that she and the mobs share: their run is moved in the physics
// steps (so every frame rate meets the triggers at the same places) and drawn
// ahead by the part of the next step already elapsed, so it looks smooth
// between steps. LateUpdate draws ahead; the next Update or step puts the body
// back where the last step left it, unless someone placed it since (a reset, a
// landing, a throw), whose placement is kept.
#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

class DrawnAhead {
public:
    // Which position the motion is written in (the runner moves in the world,
    // a mob in its set's space).
    enum class Space { World, Local };
    explicit DrawnAhead(Space space) : m_Space(space) {}

    // The part of the next physics step already elapsed in this frame (0 up to one step).
    static float AheadTime() {
        return float(std::clamp(eng::Time::Now() - eng::Time::FixedTime(), 0.0, double(eng::Time::FixedDeltaTime())));
    }

    // Draws tr ahead when part of the next step has elapsed: advance(ahead)
    // moves it from where the last step left it.
    template <class Advance>
    void Draw(eng::Transform& tr, Advance&& advance) {
        const float ahead = AheadTime();
        if (ahead <= 0) return;
        m_SteppedPos = Get(tr);
        advance(ahead);
        m_DrawnPos = Get(tr);
        m_IsDrawnAhead = true;
    }

    // Puts tr back where the last step left it if it is still where it was drawn.
    void Restore(eng::Transform& tr) {
        if (!m_IsDrawnAhead) return;
        m_IsDrawnAhead = false;
        if (Get(tr) != m_DrawnPos) return;
        if (m_Space == Space::World) tr.SetPosition(m_SteppedPos);
        else tr.SetLocalPosition(m_SteppedPos);
    }

private:
    eng::Vec3 Get(const eng::Transform& tr) const {
        return m_Space == Space::World ? tr.GetPosition() : tr.GetLocalPosition();
    }

    Space m_Space;
    eng::Vec3 m_SteppedPos{};
    eng::Vec3 m_DrawnPos{};
    bool m_IsDrawnAhead = false;
};

} // namespace game
