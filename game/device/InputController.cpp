#include "game/device/InputController.h"

#include "engine/platform/Input.h"

namespace game {

InputController::TouchInfo InputController::GetTouch(bool maltiTapOn) {
    const int count = eng::Input::TouchCount();
    if (count <= 0) return None;
    if (maltiTapOn && count != 1) {
        if (count != 2) return None;
        const bool began = eng::Input::GetTouch(0).phase == eng::TouchPhase::Began ||
                           eng::Input::GetTouch(1).phase == eng::TouchPhase::Began;
        return began ? PinchInOutBegan : PinchInOutMoved;
    }
    return static_cast<TouchInfo>(static_cast<int>(eng::Input::GetTouch(0).phase));
}

eng::Vec3 InputController::GetTouchPosition(int _touchCount) {
    // An index past the touches reads as no touch rather than as a default touch at the corner.
    if (_touchCount < 0 || _touchCount >= eng::Input::TouchCount()) return {0, 0, 0};
    const eng::Vec2 p = eng::Input::GetTouch(_touchCount).position;
    return {p.x, p.y, 0};
}

} // namespace game
