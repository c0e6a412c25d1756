#pragma once
// This frame's input, frozen by the platform at the start of the frame:
// touches (SDL finger events, and the left mouse button as one more finger)
// with phases, mouse buttons and keys. Positions are in frame pixels with
// the origin at the bottom left. Main thread only; read anywhere in the frame.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/TouchScript.h"

union SDL_Event;

namespace eng {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    std::int64_t fingerId = 0;   // stable while the finger is down
    Vec2 position;               // pixels, origin bottom left
    Vec2 deltaPosition;          // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

enum class Key {
    None, Space, Escape, Return, Backspace, Tab, Left, Right, Up, Down,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Count
};

// How window coordinates (points, origin top left) map to frame pixels: the
// frame is shown in the view rectangle of the window (letterboxed).
struct InputMapping {
    float windowW = 1080, windowH = 2340;                    // window size in points
    float viewX = 0, viewY = 0, viewW = 1080, viewH = 2340;  // where the frame is shown, in points
    float frameW = 1080, frameH = 2340;                      // frame size in pixels
    // A window point to frame pixels (origin bottom left).
    Vec2 ToFrame(float px, float py) const {
        return {(px - viewX) / viewW * frameW, frameH - (py - viewY) / viewH * frameH};
    }
};

class Input {
public:
    // Touches in the order they began; Ended and Canceled ones are reported
    // for one frame, then dropped.
    static int TouchCount();
    // Touch i (0 <= i < TouchCount()); outside: a default touch with a warning.
    static Touch GetTouch(int index);
    static bool GetMouseButton(MouseButton b);
    static bool GetMouseButtonDown(MouseButton b);   // pressed this frame
    static bool GetMouseButtonUp(MouseButton b);     // released this frame
    static Vec2 MousePosition();
    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);
    static bool GetKeyUp(Key k);

    // Platform side: the event pump. BeginFrame ages last frame's state, then
    // each event of the frame is handled, then EndFrame freezes the result.
    static void BeginFrame();
    static void HandleEvent(const SDL_Event& e, const InputMapping& map);
    static void EndFrame();
    // A touch event of a script (--input), between BeginFrame and EndFrame:
    // the same handling as a finger's event, at a position in frame pixels.
    static void HandleScripted(ScriptPhase phase, Vec2 framePixels);
    // Every touch ends as Canceled this frame (focus lost, app paused).
    static void CancelAllTouches();
    static void Reset();
};

} // namespace eng
