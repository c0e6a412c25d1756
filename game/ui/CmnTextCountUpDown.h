#pragma once
// Counts the number in the text of its own object from a start to an end
// value over a time, in whole steps, between a front and a back text; the
// frame after the time has passed it shows the end value and removes
// itself. Attach, call SetTextCountUpDown, forget. Main thread; Update.
#include <string>

#include "game/ui/CmnTextCountBase.h"

namespace game {

class CmnTextCountUpDown : public CmnTextCountBase {
    ENG_COMPONENT(CmnTextCountUpDown)
public:
    static void Describe(eng::TypeBuilder<CmnTextCountUpDown>& t);

    void SetTextCountUpDown(float _time, float _startNum, float _endNum, std::string _frontAddText = "",
                            std::string _backAddText = "");

    float m_EndTime = 0;

private:
    void Step() override;
};

} // namespace game
