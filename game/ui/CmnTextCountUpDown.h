#pragma once
// Counts the number in the text of its own object from a start to an end
// value over a time, in whole steps, between a front and a back text; the
// frame after the time has passed it shows the end value and removes
// itself. Attach, call SetTextCountUpDown, forget. Main thread; Update.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class Text;
}

namespace game {

class CmnTextCountUpDown : public eng::Component {
    ENG_COMPONENT(CmnTextCountUpDown)
public:
    static void Describe(eng::TypeBuilder<CmnTextCountUpDown>& t);

    void SetTextCountUpDown(float _time, float _startNum, float _endNum, std::string _frontAddText = "",
                            std::string _backAddText = "");

    void Update() override;

    bool m_IsUpdate = false;
    float m_Time = 0;
    float m_EndTime = 0;
    eng::Handle<eng::Text> m_Text;
    float m_StartNum = 0;
    float m_EndNum = 0;
    std::string m_FrontAddText;
    std::string m_BackAddText;
    float m_AddNum = 0;

private:
    void Show(float v);
};

} // namespace game
