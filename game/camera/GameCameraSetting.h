#pragma once
// Holds its camera at a fixed orbit around a target: the given distance from
// the world origin on the side where it stands, at the given pitch and yaw.
// Scene component; places the camera before its first frame and every frame.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace game {

class GameCameraSetting : public eng::Component {
    ENG_COMPONENT(GameCameraSetting)
public:
    static void Describe(eng::TypeBuilder<GameCameraSetting>& t);
    void Start() override { Place(); }
    void Update() override { Place(); }

    float m_Dist = 10;
    float m_RotX = 0, m_RotY = 0;
    eng::Handle<eng::GameObject> m_Target;

private:
    void Place();
};

} // namespace game
