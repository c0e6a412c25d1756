// Renders the showcase scene offscreen (or in a window with --window) and
// writes a PNG of its last frame:
//   render_showcase OUT.png [WIDTHxHEIGHT] [FRAMES] [EXTRA_OBJECTS] [--window] [--scene FILE]
//                   [--no-render] [--cull-listened-only] [--fullscreen] [--debug-overlay] [--no-vsync] [--msaa N]
// --scene loads a scene data file instead of building the scene in code; its
// resources are searched in the folder above the file's folder.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "ShowcaseScene.h"
#include "engine/core/CommandLine.h"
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

int main(int argc, char** argv) {
    eng::PlatformOptions o;
    o.headless = true;
    std::string out = argc > 1 ? argv[1] : "showcase.png";
    if (argc > 2 && !eng::CommandLine::ParseSize(argv[2], o.width, o.height)) {
        eng::Log::Error("bad size ", argv[2]);
        return 2;
    }
    int frames = argc > 3 ? std::atoi(argv[3]) : 120;
    int extra = argc > 4 ? std::atoi(argv[4]) : 0;
    std::string sceneFile;
    using eng::CommandLine;
    auto set = [](bool& flag, bool to) {
        return [&flag, to](const std::string&) {
            flag = to;
            return std::string();
        };
    };
    const CommandLine::Table table = {
        {"--window", "", "", set(o.headless, false)},
        {"--scene", "FILE", "", [&sceneFile](const std::string& v) { sceneFile = v; return std::string(); }},
        {"--no-render", "", "", set(o.noRender, true)},
        {"--cull-listened-only", "", "", set(o.cullListenedOnly, true)},
        {"--fullscreen", "", "", set(o.fullscreen, true)},
        {"--debug-overlay", "", "", set(o.debugOverlay, true)},
        {"--no-vsync", "", "", set(o.vsync, false)},
        {"--msaa", "N", "", [&o](const std::string& v) {
             if (CommandLine::ParseNumber(v, o.msaa) && o.msaa >= 0 && o.msaa <= 16) return std::string();
             return "--msaa: expected 0 to 16 samples, got \"" + v + "\"";
         }},
    };
    if (std::string err = CommandLine::Parse(table, std::vector<std::string>(argv + std::min(argc, 5), argv + argc)); !err.empty()) {
        eng::Log::Error(err);
        return 2;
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
        eng::SceneLoader::BuildScene(doc, sceneFile, roots, problems);
        eng::SceneLoader::Report(problems);
        eng::SceneLoader::Attach(*world.GetActiveScene(), roots);
    }
    // The last frame is asked for before it is drawn: in a window it may be drawn into the surface, gone once shown.
    for (int i = 0; i < frames; ++i) {
        if (i == frames - 1) render.RequestScreenshot(out);
        world.Frame(1.0 / 60);
    }
    const auto& s = render.LastStats();
    eng::Log::Info("draw calls ", s.drawCalls, ", triangles ", s.triangles, ", visible ", s.visibleRenderers,
                   ", cpu ", s.cpuMs, " ms, gl ", s.glMs, " ms");
    return frames > 0 && render.HasGl() && render.ScreenshotFailures() == 0 ? 0 : 1;
}
