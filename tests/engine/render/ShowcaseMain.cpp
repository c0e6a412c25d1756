// Renders the showcase scene offscreen (or in a window with --window) and
// writes a PNG of its last frame:
//   render_showcase OUT.png [WIDTHxHEIGHT] [FRAMES] [EXTRA_OBJECTS] [--window] [--scene FILE]
//                   [platform options]
// --scene loads a scene data file instead of building the scene in code; its
// resources are searched in the folder above the file's folder.
#include <cstdlib>
#include <string>

#include "ShowcaseScene.h"
#include "engine/assets/AssetsModule.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"

// Returns 0 when the picture was written, 1 when the scene file could not be read or the picture
// not saved, and 2 for a bad argument.
int main(int argc, char** argv) {
    eng::PlatformOptions o;
    o.headless = true;
    std::string out = argc > 1 ? argv[1] : "showcase.png";
    if (argc > 2 && !eng::PlatformOptions::ParseSize(argv[2], o.width, o.height)) {
        eng::Log::Error("bad size ", argv[2]);
        return 2;
    }
    int frames = argc > 3 ? std::atoi(argv[3]) : 120;
    int extra = argc > 4 ? std::atoi(argv[4]) : 0;
    std::string sceneFile;
    // Options are read from the fifth argument on, so the four positional arguments must all be
    // given before the first option.
    for (int i = 5; i < argc; ++i) {
        std::string err;
        if (std::string(argv[i]) == "--window") {
            o.headless = false;
            continue;
        }
        if (std::string(argv[i]) == "--scene" && i + 1 < argc) {
            sceneFile = argv[++i];
            continue;
        }
        // ParseOption returns how many arguments it used. Zero means it did not know the option,
        // and a negative value means failure with the reason in `err`.
        int used = o.ParseOption(argc, argv, i, err);
        if (used <= 0) {
            eng::Log::Error(used < 0 ? err : std::string("unknown option ") + argv[i]);
            return 2;
        }
        // The loop adds one itself, so an option that used two arguments moves `i` on by only one
        // here.
        i += used - 1;
    }
    eng::World world;
    auto& platform = world.AddSystem(eng::Platform::Create(o));
    auto& render = world.AddSystem(std::make_unique<eng::RenderSystem>(platform, o));
    if (sceneFile.empty()) {
        BuildShowcase(extra);
    } else {
        eng::InitAssets();
        eng::RegisterRenderComponents();
        eng::RegisterRenderAssetLoaders();
        // Cutting the path twice gives the resource root: "data/scenes/A.json" becomes
        // "data/scenes" and then "data". The built-in asset folder follows as a second root.
        std::string dir = sceneFile.substr(0, sceneFile.find_last_of('/'));
        eng::Resources::SetRoots({dir.substr(0, dir.find_last_of('/')), FITRUN_ASSET_DIR});
        std::string text;
        std::vector<std::string> problems;
        eng::Json doc;
        eng::SceneLoader::Roots roots;
        if (!eng::Resources::ReadFile(sceneFile, text) || !eng::SceneLoader::Parse(text, sceneFile, doc, problems)) {
            eng::SceneLoader::Report(problems);
            eng::Log::Error("cannot read ", sceneFile);
            return 1;
        }
        // Problems found while building are reported but do not stop the run, unlike a file that
        // cannot be read or parsed.
        eng::SceneLoader::BuildScene(doc, sceneFile, roots, problems);
        eng::SceneLoader::Report(problems);
        eng::SceneLoader::Attach(*world.GetActiveScene(), roots);
    }
    // The step is fixed, so the picture shows a set moment in scene time however slow the machine
    // is: the default 120 frames make 2 seconds.
    for (int i = 0; i < frames; ++i) world.Frame(1.0 / 60);
    const auto& s = render.LastStats();
    eng::Log::Info("draw calls ", s.drawCalls, ", triangles ", s.triangles, ", visible ", s.visibleRenderers,
                   ", cpu ", s.cpuMs, " ms, gl ", s.glMs, " ms");
    return render.SaveScreenshot(out) ? 0 : 1;
}
