#pragma once
// The screen the game draws to: frame size in pixels and the safe area
// (the part not covered by notches or rounded corners; the whole frame on
// desktop). Set by the platform at start-up and when the window changes;
// main thread only.
namespace eng {

struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;   // origin bottom left
    bool operator==(const RectInt&) const = default;
};

class Screen {
public:
    static int Width();
    static int Height();
    static RectInt SafeArea();
    // Sets the size and, unless given, a safe area of the whole frame.
    static void Set(int width, int height);
    static void SetSafeArea(RectInt area);
};

} // namespace eng
