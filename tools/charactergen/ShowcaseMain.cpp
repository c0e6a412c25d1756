// fitrun-character-showcase: renders the scene "CharacterShowcase" offscreen
// (both characters in every state at fat 0 and 100) and writes a PNG:
//   fitrun-character-showcase OUT.png [WIDTHxHEIGHT] [FRAMES]
#include <cstdlib>
#include <string>

#include "engine/core/CommandLine.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/assets/AssetsModule.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "tools/charactergen/CharacterShowcasePose.h"

// Builds a headless world, fills it with the showcase scene, steps it a fixed number of frames and
// saves the last picture. The platform joins first because the render system takes a reference to
// it. Component types, asset loaders and character meshes are registered before the scene loads,
// since loading relies on them. The exit code is 0 on success, 1 if the picture cannot be saved
// and 2 for a bad size.
int main(int argc, char** argv) {
    eng::PlatformOptions o;
    o.headless = true;
    o.width = 2200;
    o.height = 1600;
    std::string out = argc > 1 ? argv[1] : "CharacterShowcase.png";
    // Runs before the platform and the render system are made, as both take their size from these
    // options.
    if (argc > 2 && !eng::CommandLine::ParseSize(argv[2], o.width, o.height)) {
        eng::Log::Error("bad size ", argv[2]);
        return 2;
    }
    // Text that is not a number gives 0, and then no frame is stepped before the picture is saved.
    int frames = argc > 3 ? std::atoi(argv[3]) : 10;

    eng::World world;
    auto& platform = world.AddSystem(eng::Platform::Create(o));
    world.AddSystem(std::make_unique<eng::UiSystem>());
    world.AddSystem(std::make_unique<eng::SceneManager>());
    world.AddSystem(std::make_unique<eng::AnimationSystem>());
    auto& render = world.AddSystem(std::make_unique<eng::RenderSystem>(platform, o));

    eng::InitAssets();
    eng::RegisterRenderComponents();
    eng::RegisterPhysicsComponents();
    eng::RegisterUiComponents();
    eng::RegisterAnimComponents();
    eng::RegisterAnimAssetLoaders();
    eng::RegisterRenderAssetLoaders();
    chargen::RegisterCharacterContent();

    eng::SceneManager::LoadScene("CharacterShowcase");
    // A fixed step keeps the animation time independent of the machine's speed: the default 10
    // frames advance the scene by 1/6 second.
    for (int i = 0; i < frames; ++i) world.Frame(1.0 / 60);
    const auto& s = render.LastStats();
    eng::Log::Info("draw calls ", s.drawCalls, ", triangles ", s.triangles, ", visible ", s.visibleRenderers);
    return render.SaveScreenshot(out) ? 0 : 1;
}
