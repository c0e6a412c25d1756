#pragma once
// Builds the engine side of a run: registers every engine module's component
// types and asset loaders, and adds the engine systems to the world in the
// order their hooks must run (platform input first, then scenes, UI input,
// physics, animation, audio, rendering last).
#include <memory>

#include "engine/platform/PlatformOptions.h"

namespace eng {
class World;
class Platform;
class RenderSystem;
class PhysicsDebugDrawable;
} // namespace eng

namespace game {

// Borrowed views of the systems the app talks to (the world owns them), and
// the debug drawables the app owns. Destroy before the world.
struct EngineSystems {
    eng::Platform* platform = nullptr;
    eng::RenderSystem* renderer = nullptr;   // nullptr only if the renderer could not start
    std::unique_ptr<eng::PhysicsDebugDrawable> physicsDebug;   // --debug-physics

    EngineSystems();
    EngineSystems(EngineSystems&&) noexcept;
    ~EngineSystems();
};

// Registers component types and asset loaders of every engine module (once per process).
void RegisterEngineModules();

// Adds the systems; `platform` options decide window, offscreen or no GL.
EngineSystems AddEngineSystems(eng::World& world, const eng::PlatformOptions& platform, bool debugPhysics,
                               bool silentAudio);

} // namespace game
