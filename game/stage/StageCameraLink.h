#pragma once
// The stage's side of the cameras' link (CameraStageLink): the registry's
// player, the operator's canvas and camera slider, and the wind streaks the
// near camera's target carries. Installed once, when the stage registers its
// components. Main thread only.
namespace game {

class StageCameraLink {
public:
    static void Install();
};

} // namespace game
