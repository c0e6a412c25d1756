#pragma once
// A grade icon for the floor: copies the scene's "StageRoot/UI_Fall_Icon_001"
// under the stage's root, writes its grade name and face icon, pops it in
// with confetti and destroys it 1.5 s later. The stage flow does not use it
// (the runner shows her own icon); kept for scenes that place it. Main
// thread; SetInfo runs a step-wise routine.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace eng {
class GameObject;
}

namespace game {

class GameFallFloorCtrl : public eng::Component {
    ENG_COMPONENT(GameFallFloorCtrl)
public:
    // Its own grade list, spelled as the icons are.
    enum FaceType { GOOD = 0, NICE = 1, GREAT = 2, MARVELOUS = 3, EXELENT = 4, AWESOME = 5, FaceTypeMax = 6 };
    static const char* FaceTypeText(FaceType type);

    static void Describe(eng::TypeBuilder<GameFallFloorCtrl>& t);

    void SetInfo(eng::GameObject* player);
    bool WantsUpdates() const override { return false; }

    FaceType m_MyFaceType = GOOD;

private:
    eng::Routine PopIcon(eng::GameObject* icon);
};

} // namespace game
