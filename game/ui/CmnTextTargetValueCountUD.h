#pragma once
// Counts the number in the text of its own object from a start value toward
// an end value at an accelerating rate (each frame adds 2 x elapsed x rate,
// in whole steps), between a front and a back text; it stops on the end
// value and removes itself the frame after. A rate of 0, or one that points
// away from the end, could never arrive: it goes to the end value at once.
// Attach, call SetTextCountUpDown, forget. Main thread; Update.
#include <string>

#include "game/ui/CmnTextCountBase.h"

namespace game {

class CmnTextTargetValueCountUD : public CmnTextCountBase {
    ENG_COMPONENT(CmnTextTargetValueCountUD)
public:
    static void Describe(eng::TypeBuilder<CmnTextTargetValueCountUD>& t);

    void SetTextCountUpDown(float _startNum, float _addNum, float _endNum, std::string _frontAddText = "",
                            std::string _backAddText = "");

    float m_OneAddNum = 0;

private:
    void Step() override;
};

} // namespace game
