/*
 * Registers the engine modules' types and loaders once per process, and fills a world with its
 * systems. The world owns the systems; the returned EngineSystems holds plain pointers to two of
 * them and owns the physics debug drawable, which its destructor takes out of the draw registry.
 */
#include "program/EngineSetup.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/assets/AssetsModule.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioAssets.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace game {

// Defined here, where PhysicsDebugDrawable is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
EngineSystems::EngineSystems() = default;
EngineSystems::EngineSystems(EngineSystems&&) noexcept = default;
EngineSystems::~EngineSystems() {
    // The registry was given a raw pointer, so the entry must go before the member is freed. A
    // moved-from object holds null and removes nothing.
    if (physicsDebug) eng::DrawRegistry::Remove(physicsDebug.get());
}

void RegisterEngineModules() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::InitAssets();
    eng::RegisterRenderAssetLoaders();
    eng::RegisterRenderComponents();
    eng::RegisterUiComponents();
    eng::RegisterPhysicsComponents();
    eng::RegisterAnimComponents();
    eng::RegisterAnimAssetLoaders();
    eng::RegisterAudioAssetLoaders();
    eng::RegisterAudioComponents();
}

EngineSystems AddEngineSystems(eng::World& world, const eng::PlatformOptions& options, bool debugPhysics,
                               bool silentAudio) {
    EngineSystems out;
    eng::Platform& platform = world.AddSystem(eng::Platform::Create(options));
    out.platform = &platform;
    world.AddSystem(std::make_unique<eng::SceneManager>());
    world.AddSystem(std::make_unique<eng::UiSystem>());
    eng::PhysicsWorld& physics = world.AddSystem(std::make_unique<eng::PhysicsWorld>());
    physics.SetDebugDraw(debugPhysics);
    if (debugPhysics) {
        // The drawable sits on the heap, so the address given to the registry stays valid when the
        // result is moved to the caller.
        out.physicsDebug = std::make_unique<eng::PhysicsDebugDrawable>();
        eng::DrawRegistry::Add(out.physicsDebug.get());
    }
    world.AddSystem(std::make_unique<eng::AnimationSystem>());
    world.AddSystem(std::make_unique<eng::AudioSystem>(silentAudio));
    out.renderer = &world.AddSystem(std::make_unique<eng::RenderSystem>(platform, options));
    if (options.debugOverlay) out.renderer->SetDebugOverlay(true);
    return out;
}

} // namespace game
