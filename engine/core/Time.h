#pragma once
// The clocks of the frame loop. The world sets them; everyone reads them.
// Inside the fixed phase DeltaTime reads the fixed step (0.02 s) and Now the
// fixed time. Accumulated clocks are doubles. Main thread only.
#include <cstdint>

namespace eng {

class Time {
public:
    // Scaled seconds of this frame (the fixed step inside the fixed phase).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    // Scaled seconds since the world started (fixed time inside the fixed phase).
    static double Now();
    static double UnscaledNow();
    static float FixedDeltaTime() { return 0.02f; }
    static double FixedTime();
    static float GetTimeScale();
    static void SetTimeScale(float scale);
    // Frames begun since the world started; the first frame is 1.
    static std::int64_t FrameCount();
    static bool InFixedStep();
    // The frame rate the runner aims for (the window paces to it).
    static int GetTargetFrameRate();
    static void SetTargetFrameRate(int fps);

private:
    friend class World;
    struct State {
        double now = 0, unscaledNow = 0, fixedTime = 0;
        float delta = 0, unscaledDelta = 0, timeScale = 1;
        std::int64_t frameCount = 0;
        bool inFixed = false;
        int targetFrameRate = 60;
    };
    static State& S();
};

} // namespace eng
