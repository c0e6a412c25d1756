#pragma once
// A development turntable: once SetInfo has given it rates, its object's
// local Euler angles gain m_AddRot x m_RotOneTime degrees per second, after
// the frame's updates. Nothing in the game adds it. Owned by its object.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class CmnTestEndlessRot : public eng::Component {
    ENG_COMPONENT(CmnTestEndlessRot)
public:
    static void Describe(eng::TypeBuilder<CmnTestEndlessRot>& t);

    // time: a factor on the rates; addRot_*: degrees per second about x, y, z.
    void SetInfo(float time, float addRot_x, float addRot_y, float addRot_z);
    void LateUpdate() override;

private:
    bool m_IsUpdate = false;
    eng::Vec3 m_AddRot{};
    float m_RotOneTime = 0;
};

} // namespace game
