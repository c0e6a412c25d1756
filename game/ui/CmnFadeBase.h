#pragma once
// The fade of one UI graphic's alpha shared by CmnTextFadeInOut and
// CmnOneImageFadeInOut: each running frame alpha = start + t / T, then the
// final alpha, then the component (or the whole object) goes. Removed while
// running, it leaves the final alpha. Main thread; Update.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class Graphic;
}

namespace game {

class CmnFadeBase : public eng::Component {
public:
    void SetTextFadeOut(float _time, float _startNum, float _endNum, bool _isGODestroy = false);

    void Update() override;
    void OnDestroy() override;

    bool m_IsUpdate = false;
    float m_Time = 0;
    float m_EndTime = 0;
    float m_EndNum = 0;
    float m_StartNum = 0;
    bool m_IsGODestroy = false;

protected:
    // The graphic of its own object that it fades (a text or an image), taken at set-up.
    virtual eng::Graphic* FadeTarget() = 0;
    virtual void TakeTarget() = 0;
    template <class T> static void DescribeFade(eng::TypeBuilder<T>& t) {
        t.Setting("m_IsUpdate", static_cast<bool T::*>(&CmnFadeBase::m_IsUpdate))
            .Setting("m_Time", static_cast<float T::*>(&CmnFadeBase::m_Time))
            .Setting("m_EndTime", static_cast<float T::*>(&CmnFadeBase::m_EndTime))
            .Setting("m_EndNum", static_cast<float T::*>(&CmnFadeBase::m_EndNum))
            .Setting("m_StartNum", static_cast<float T::*>(&CmnFadeBase::m_StartNum))
            .Setting("m_IsGODestroy", static_cast<bool T::*>(&CmnFadeBase::m_IsGODestroy));
    }

private:
    bool m_Finished = false;
};

} // namespace game
