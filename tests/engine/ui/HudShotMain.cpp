// Draws the renderer's showcase scene with the HUD of
// assets/scenes/EngineShowcaseHud.json on top and writes a PNG:
//   ui_hud_shot OUT.png [WIDTHxHEIGHT] [FRAMES] [--window] [--tap X,Y@FRAME]... [--crop X,Y,W,H]
// --window opens a real window (the mouse works) and paces to 60 fps; taps
// press and release a pointer at screen pixels (origin bottom left); --crop
// also writes OUT-crop.png, a region at full resolution (origin bottom left).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../render/ShowcaseScene.h"
#include "engine/core/CommandLine.h"
#include "engine/assets/AssetsModule.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

int main(int argc, char** argv) {
    eng::PlatformOptions o;
    o.headless = true;
    std::string out = "hud.png";
    int frames = 120;
    struct Tap {
        eng::Vec2 at;
        int frame;
    };
    std::vector<Tap> taps;
    std::vector<std::string> positional;
    int crop[4] = {0, 0, 0, 0};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--window") {
            o.headless = false;
        } else if (a == "--tap" && i + 1 < argc) {
            Tap t{};
            if (std::sscanf(argv[++i], "%f,%f@%d", &t.at.x, &t.at.y, &t.frame) != 3) {
                eng::Log::Error("bad tap ", argv[i], " (X,Y@FRAME)");
                return 2;
            }
            taps.push_back(t);
        } else if (a == "--crop" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d,%d,%d,%d", &crop[0], &crop[1], &crop[2], &crop[3]) != 4) {
                eng::Log::Error("bad crop ", argv[i], " (X,Y,W,H)");
                return 2;
            }
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() > 0) out = positional[0];
    if (positional.size() > 1 && !eng::CommandLine::ParseSize(positional[1], o.width, o.height)) {
        eng::Log::Error("bad size ", positional[1]);
        return 2;
    }
    if (positional.size() > 2) frames = std::atoi(positional[2].c_str());

    eng::World world;
    auto& platform = world.AddSystem(eng::Platform::Create(o));
    auto& render = world.AddSystem(std::make_unique<eng::RenderSystem>(platform, o));
    world.AddSystem(std::make_unique<eng::SceneManager>());
    auto& ui = world.AddSystem(std::make_unique<eng::UiSystem>());
    eng::InitAssets();
    eng::RegisterRenderComponents();
    eng::RegisterUiComponents();
    world.CreateScene("Showcase");
    BuildShowcase();
    eng::SceneManager::LoadScene("EngineShowcaseHud", eng::LoadSceneMode::Additive);

    auto last = std::chrono::steady_clock::now();
    for (int f = 0; f < frames && !platform.QuitRequested(); ++f) {
        for (const Tap& t : taps) {
            // Down on its frame, up on the next: a tap through the event system.
            if (f == t.frame) ui.Events().UpdatePointer(99, t.at, true);
            if (f == t.frame + 1) ui.Events().UpdatePointer(99, t.at, false);
        }
        if (f == frames - 1) render.RequestScreenshot(out);
        double dt = 1.0 / 60;
        if (!o.headless) {
            std::this_thread::sleep_until(last + std::chrono::microseconds(16667));
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        world.Frame(dt);
    }
    // A window closed early: one more frame for the picture (a frame drawn into the window's surface is gone once shown).
    if (platform.QuitRequested()) {
        render.RequestScreenshot(out);
        world.Frame(1.0 / 60);
    }
    if (!render.HasGl() || render.ScreenshotFailures() > 0) return 1;
    if (crop[2] > 0 && crop[3] > 0) {
        std::vector<std::uint8_t> frame;
        int w = 0, h = 0;
        std::string readErr;
        if (!eng::PngFile::Read(out, frame, w, h, readErr)) {
            eng::Log::Error(readErr);
            return 1;
        }
        std::vector<std::uint8_t> part;
        for (int y = crop[1]; y < crop[1] + crop[3]; ++y)
            for (int x = crop[0]; x < crop[0] + crop[2]; ++x)
                for (int k = 0; k < 4; ++k)
                    part.push_back(x >= 0 && y >= 0 && x < w && y < h ? frame[(std::size_t(y) * w + x) * 4 + k] : 0);
        std::string err, file = out.substr(0, out.rfind('.')) + "-crop.png";
        if (!eng::PngFile::Write(file, part.data(), crop[2], crop[3], false, err)) {
            eng::Log::Error(err);
            return 1;
        }
    }
    return 0;
}
