/*
 * Steps its own world by a fixed 1/fps seconds a frame, for a set number of frames or until a
 * condition holds.
 */
#include "engine/core/HeadlessRunner.h"

#include "engine/core/Log.h"

namespace eng {

HeadlessRunner::HeadlessRunner(double fps) : m_Fps(fps) {
    // Written as a negation so that NaN is caught too.
    if (!(fps > 0)) {
        Log::Warn("headless runner: frame rate ", fps, " is not positive; using 60");
        m_Fps = 60;
    }
}

void HeadlessRunner::Run(std::int64_t frames, const std::function<void(const FrameStats&)>& afterFrame) {
    for (std::int64_t i = 0; i < frames; ++i) {
        m_World.Frame(1.0 / m_Fps);
        ++m_Frames;
        if (afterFrame) afterFrame(m_World.LastFrameStats());
    }
}

std::int64_t HeadlessRunner::RunUntil(const std::function<bool()>& done, std::int64_t maxFrames) {
    std::int64_t n = 0;
    while (n < maxFrames) {
        m_World.Frame(1.0 / m_Fps);
        ++m_Frames;
        ++n;
        // Tested after the frame, so at least one frame runs when maxFrames is positive.
        if (done()) break;
    }
    return n;
}

} // namespace eng
