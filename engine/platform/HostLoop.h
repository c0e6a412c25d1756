#pragma once
// The host's turn in the frame loop. Between two frames a window run hands
// control to the host for what is left of the frame's time: natively a sleep;
// in a page a return to the browser until its next animation frame (the
// browser draws the canvas and delivers input only then), so a page's loop
// calls it every frame, however late the frame is. Main thread.
namespace eng {

class HostLoop {
public:
    // secondsLeft: the rest of this frame's time (zero or less: none).
    static void WaitNextFrame(double secondsLeft);
};

} // namespace eng
