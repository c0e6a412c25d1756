#pragma once
// What the two count widgets share (CmnTextCountUpDown: over a time;
// CmnTextTargetValueCountUD: at an accelerating rate): the number shown in the
// text of its own object between a front and a back text, from a start toward
// an end value in whole steps; once it has stopped, the next frame shows the
// end value and removes the widget. Main thread; Update.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class Text;
}

namespace game {

class CmnTextCountBase : public eng::Component {
public:
    void Update() override;

    bool m_IsUpdate = false;
    float m_Time = 0;
    eng::Handle<eng::Text> m_Text;
    float m_StartNum = 0;
    float m_EndNum = 0;
    std::string m_FrontAddText;
    std::string m_BackAddText;
    float m_AddNum = 0;

protected:
    // Takes the text of its own object and starts counting from startNum, shown at once.
    void Begin(float startNum, float endNum, std::string frontAddText, std::string backAddText);
    // One running frame: advances m_AddNum (and may clear m_IsUpdate).
    virtual void Step() = 0;
    void Show(float v);
};

} // namespace game
