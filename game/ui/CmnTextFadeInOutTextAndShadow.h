#pragma once
// Fades the text on its own object together with its shadow: each running
// frame both alphas = start - t / T, then the final alpha, then the
// component (or the whole object) goes. Attach, call SetTextFadeOut, forget.
// Main thread; Update.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class Text;
class Shadow;
}

namespace game {

class CmnTextFadeInOutTextAndShadow : public eng::Component {
    ENG_COMPONENT(CmnTextFadeInOutTextAndShadow)
public:
    static void Describe(eng::TypeBuilder<CmnTextFadeInOutTextAndShadow>& t);

    void SetTextFadeOut(float _time, float _startNum, float _endNum, bool _isGODestroy = false);

    void Update() override;
    void OnDestroy() override;

    bool m_IsUpdate = false;
    float m_Time = 0;
    float m_EndTime = 0;
    eng::Handle<eng::Text> m_Text;
    eng::Handle<eng::Shadow> m_Shadow;
    float m_EndNum = 0;
    float m_StartNum = 0;
    bool m_IsGODestroy = false;

private:
    void TakeTargets();
    void SetAlphas(float a);
    bool m_Finished = false;
};

} // namespace game
