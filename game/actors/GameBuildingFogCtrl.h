#pragma once
// Fades a skyline building with its flat distance from the runner: opaque
// within 300 units, alpha falling linearly to 0 at 1600 (and below 0
// beyond, which draws nothing). Works on its own copy of the material of the
// mesh in its children, whose render queue orders the row. Added by the
// stage builder (GameBuildingMoveCtrl::SetUpBuilding); main thread, Update.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Material;
}

namespace game {

class GameBuildingFogCtrl : public eng::Component {
    ENG_COMPONENT(GameBuildingFogCtrl)
public:
    static constexpr float CheckDist = 1300;
    static constexpr float OpaqueDist = 300;

    static void Describe(eng::TypeBuilder<GameBuildingFogCtrl>& t);

    void ChangeMaterialColor();
    void SetRendererQueue(int num);
    void AddRendereQueue(int num);
    // The alpha at a flat distance d: min(1 - f, 1) with f = 0 within 300, else (d - 300) / 1300.
    static float AlphaAt(float d);

    const std::shared_ptr<eng::Material>& GetMyMaterial() const { return m_MyMaterial; }

    void Start() override;
    void Update() override;

    std::shared_ptr<eng::Material> m_MyMaterial;
    eng::Color m_MyMaterialColor = eng::Color::Black();
    eng::Vec3 m_TempMyPos{0, 0, 0};
    eng::Vec3 m_TempPlayerPos{0, 0, 0};
    int m_RendererQueue = 3000;

private:
    bool TakeMaterial();
};

} // namespace game
