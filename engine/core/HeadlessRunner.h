#pragma once
// A world stepped without a window at a fixed frame rate, with the engine
// systems the caller chooses: benchmarks and tools build what they need
// (physics only, or the app's whole set) and run N frames, instead of
// copying a game loop. Owns its world, so it follows the world's rules: one
// at a time, main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/World.h"

namespace eng {

class HeadlessRunner {
public:
    // fps: frames per second of game time (each frame advances 1/fps s).
    explicit HeadlessRunner(double fps = 60);

    World& GetWorld() { return m_World; }
    double Fps() const { return m_Fps; }
    std::int64_t FramesRun() const { return m_Frames; }

    // Adds a system (called in the order added, as World::AddSystem).
    template <class T, class... A> T& Add(A&&... args) {
        return m_World.AddSystem(std::make_unique<T>(std::forward<A>(args)...));
    }

    // Runs frames frames; afterFrame, when given, sees each frame's timings.
    void Run(std::int64_t frames, const std::function<void(const FrameStats&)>& afterFrame = {});
    // Runs until done() holds after a frame, at most maxFrames; the frames run.
    std::int64_t RunUntil(const std::function<bool()>& done, std::int64_t maxFrames);

private:
    World m_World;
    double m_Fps;
    std::int64_t m_Frames = 0;
};

} // namespace eng
