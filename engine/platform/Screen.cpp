/*
 * Keeps one frame size and safe area for the whole program in a function-local static; Set resets
 * the safe area to the full frame, so SetSafeArea must follow it.
 */
#include "engine/platform/Screen.h"

namespace eng {
namespace {
struct State {
    int width = 1080, height = 2340;
    RectInt safe{0, 0, 1080, 2340};
};
State& S() {
    static State s;
    return s;
}
} // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }
RectInt Screen::SafeArea() { return S().safe; }

void Screen::Set(int width, int height) {
    S().width = width;
    S().height = height;
    S().safe = {0, 0, width, height};
}

void Screen::SetSafeArea(RectInt area) { S().safe = area; }

} // namespace eng
