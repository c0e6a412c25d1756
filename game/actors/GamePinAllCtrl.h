#pragma once
// The pins' holder in the goal: lists its pins and counts those knocked out of
// the lane. Added by the stage builder to the goal's "SetRoot"; the operator
// reads the count and closes it when the count-up begins. The pins counted in
// a frame burst there with a "+N" (presentation only).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace game {

class GamePinCtrl;

class GamePinAllCtrl : public eng::Component {
    ENG_COMPONENT(GamePinAllCtrl)
public:
    void AddPinCtrl(GamePinCtrl& ctrl);
    void AddBreakPin() { ++m_BreakPinNum; }
    // A pin counted at a world position: the frame's pins burst together at its end.
    void ShowPinFall(eng::Vec3 where);
    int GetBreakPinNum() const { return m_BreakPinNum; }
    // Closes counting on every listed pin.
    void SetPinLock();
    // The pins a player sees down: tipped over past 45 degrees, or gone off
    // the lane (below its top or beyond its sides). laneTopY: the lane's world y.
    int CountDownPins(float laneTopY) const;
    bool WantsUpdates() const override { return false; }

    std::vector<eng::Handle<GamePinCtrl>> m_PinCtrlList;
    int m_BreakPinNum = 0;

private:
    static constexpr float PinFallGatherSeconds = 0.3f;
    eng::Routine ShowPinFalls();
    int m_FallingPins = 0;
    eng::Vec3 m_FallingAt{};   // the sum of their positions
};

} // namespace game
