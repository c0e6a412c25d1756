#pragma once
// Reads this frame's touches for the game: one finger's phase, or a two-finger
// pinch, and touch positions in pixels. Static; main thread only; reads the
// input frozen at the start of the frame, so any phase of the frame sees the same.
#include "engine/core/Math.h"

namespace game {

class InputController {
public:
    enum TouchMode { Move = 0, PinchInOut = 1 };
    // 0..4 equal the device's touch phases.
    enum TouchInfo {
        Began = 0,
        Moved = 1,
        Stationary = 2,
        Ended = 3,
        Canceled = 4,
        PinchInOutBegan = 5,
        PinchInOutMoved = 6,   // the two-finger "PinchInOut" reading (the name is taken by TouchMode)
        None = 99,
    };

    // No touch: None. With maltiTapOn and a touch count other than 1: two
    // touches read PinchInOutBegan when either has just begun, else
    // PinchInOutMoved; three or more read None. Otherwise the first touch's phase.
    static TouchInfo GetTouch(bool maltiTapOn = true);
    // Screen position in pixels (origin bottom left) of touch _touchCount as
    // (x, y, 0); (0, 0, 0) when there is no such touch.
    static eng::Vec3 GetTouchPosition(int _touchCount = 0);
    // A reading after which the finger is no longer down (ended, or cancelled
    // by the system: focus lost, app paused). Readers that track a held finger
    // must treat both as a release.
    static bool IsReleased(TouchInfo info) { return info == Ended || info == Canceled; }
};

} // namespace game
