// Renders the showcase scene offscreen (or in a window with --window) and
// writes a PNG of its last frame:
//   render_showcase OUT.png [WIDTHxHEIGHT] [FRAMES] [EXTRA_OBJECTS] [--window] [platform options]
#include <cstdlib>
#include <string>

#include "ShowcaseScene.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"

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
    for (int i = 5; i < argc; ++i) {
        std::string err;
        if (std::string(argv[i]) == "--window") {
            o.headless = false;
            continue;
        }
        int used = o.ParseOption(argc, argv, i, err);
        if (used <= 0) {
            eng::Log::Error(used < 0 ? err : std::string("unknown option ") + argv[i]);
            return 2;
        }
        i += used - 1;
    }
    eng::World world;
    auto& platform = world.AddSystem(eng::Platform::Create(o));
    auto& render = world.AddSystem(std::make_unique<eng::RenderSystem>(platform, o));
    world.CreateScene("Showcase");
    BuildShowcase(extra);
    for (int i = 0; i < frames; ++i) world.Frame(1.0 / 60);
    const auto& s = render.LastStats();
    eng::Log::Info("draw calls ", s.drawCalls, ", triangles ", s.triangles, ", visible ", s.visibleRenderers,
                   ", cpu ", s.cpuMs, " ms, gl ", s.glMs, " ms");
    return render.SaveScreenshot(out) ? 0 : 1;
}
