#pragma once
// Grows (or shrinks) its object's scale linearly to an end scale over a time,
// after an optional delay, then removes itself. Attach, call SetScaleAdd,
// forget. Main thread; Update.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class CmnScaleAdd : public eng::Component {
    ENG_COMPONENT(CmnScaleAdd)
public:
    enum Proc { None = 0, DelayTime = 1, ScaleAdd = 2, End = 3 };

    static void Describe(eng::TypeBuilder<CmnScaleAdd>& t);

    // Start scale: the current one, or (1, 1, 1) x _startScale when that is above 0.
    void SetScaleAdd(float _time, eng::Vec3 _endScale, float _delayTime = 0, float _startScale = 0);
    eng::Vec3 GetEndScale() const { return m_EndScale; }

    void Update() override;

    Proc m_Proc = None;
    float m_Time = 0;
    float m_DelayTime = 0;
    float m_EndTime = 0;
    eng::Vec3 m_StartScale{0, 0, 0};
    eng::Vec3 m_AddScale{0, 0, 0};
    eng::Vec3 m_EndScale{0, 0, 0};
};

} // namespace game
