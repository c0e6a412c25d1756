#pragma once
// Leapfrogs a skyline building ahead of the runner: once she is more than
// 500 units past it during a run, it jumps the whole row (60 units per
// building) and its fade component's render queue moves up by the row's
// count, so later buildings still draw after earlier ones. SetStPos puts it
// back for the next stage. Added by the stage builder with SetUpBuilding,
// which reuses the pair already on a building (each stage sets the same
// scene buildings up again). Main thread, Update.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {
class GameObject;
}

namespace game {

class GameBuildingFogCtrl;

class GameBuildingMoveCtrl : public eng::Component {
    ENG_COMPONENT(GameBuildingMoveCtrl)
public:
    static constexpr float PassedDist = 500;      // she is this far past it: jump
    static constexpr float BuildingPitch = 120;   // x 0.5 per building: 60 units

    static void Describe(eng::TypeBuilder<GameBuildingMoveCtrl>& t);

    // The fade and leapfrog pair of building `index` of a row of `count`.
    // New: the fade gets render queue 3000 + index and the leapfrog
    // SetInfo(count, fade). Already there (a later stage): the same pair,
    // back at its first start position (SetStPos(index)).
    static GameBuildingMoveCtrl& SetUpBuilding(eng::GameObject& building, int count, int index);

    void SetInfo(int num, GameBuildingFogCtrl* ctrl);
    void CheckMove();
    void SetStPos(int no);
    void SetIsUpdate(bool isUpdate) { m_IsUpdate = isUpdate; }
    void SetRendererQueue(int num);
    GameBuildingFogCtrl* GetFogCtrl() const { return m_FogCtrl.Get(); }

    void Update() override;

    bool m_IsUpdate = false;
    int m_BuildingCnt = 0;
    eng::Handle<GameBuildingFogCtrl> m_FogCtrl;
    eng::Vec3 m_StPos{0, 0, 0};
    int m_RendererQueue = 3000;
};

} // namespace game
