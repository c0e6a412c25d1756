#include "program/GameApp.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "engine/assets/AssetsModule.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Profile.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/DataPath.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TouchScript.h"
#include "engine/core/FileUtil.h"
#include "engine/render/RenderSystem.h"
#include "program/EngineSetup.h"
#include "game/app/EventLog.h"
#include "game/app/RunFault.h"
#include "program/Options.h"
#include "program/RunReport.h"
#include "program/RunSignals.h"
#include "game/debug/Autoplay.h"
#include "game/debug/AutoplayStages.h"
#include "game/debug/StageMap.h"
#include "game/save/SaveDataManager.h"

namespace game {

namespace {
const char* const FirstScene = "Boot";
}

int RunGame(const std::vector<std::string>& args) {
    ParseResult parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "fitrun: %s\n%s", parsed.error.c_str(), Usage().c_str());
        return 2;
    }
    const Options& opt = parsed.options;
    if (opt.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    InstallRunSignals();
    if (!opt.logFile.empty() && !eng::Log::SetFile(opt.logFile)) {
        std::fprintf(stderr, "fitrun: cannot open the log file %s\n", opt.logFile.c_str());
        return 2;
    }
    // The trace is written at exit; a path that cannot be written is refused now.
    if (!opt.profileFile.empty() && !eng::Profiler::WriteTrace(opt.profileFile)) {
        std::fprintf(stderr, "fitrun: --profile: cannot write %s\n", opt.profileFile.c_str());
        return 2;
    }
    // A malformed touch script is refused before anything starts.
    std::vector<eng::ScriptedTouch> script;
    if (!opt.inputFile.empty()) {
        std::string text;
        if (!eng::ReadWholeFile(opt.inputFile, text)) {
            std::fprintf(stderr, "fitrun: --input: cannot read %s\n", opt.inputFile.c_str());
            return 2;
        }
        eng::TouchScriptResult touches = eng::ParseTouchScript(text);
        if (!touches.error.empty()) {
            std::fprintf(stderr, "fitrun: --input %s: %s\n", opt.inputFile.c_str(), touches.error.c_str());
            return 2;
        }
        for (const std::string& w : touches.warnings) eng::Log::Warn("--input ", opt.inputFile, ": ", w);
        script = std::move(touches.touches);
    }
    if (!opt.eventsFile.empty() && !EventLog::Open(opt.eventsFile)) {
        std::fprintf(stderr, "fitrun: --events: cannot write %s\n", opt.eventsFile.c_str());
        return 2;
    }

    const std::uint64_t seed =
        opt.seed ? *opt.seed : std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    eng::Random::Seed(seed);
    eng::Log::Info("random seed ", seed);
    if (!opt.dataDir.empty()) eng::DataPath::SetPersistent(opt.dataDir);
    eng::Log::Info("persistent data folder ", eng::DataPath::Persistent());
    if (!opt.assetsDir.empty()) {
        eng::Resources::AddRootFirst(opt.assetsDir);
        eng::Log::Info("content from ", opt.assetsDir, " ahead of the built-in folder");
    }

    eng::World world;
    // Headless runs, and window runs that record or replay touches, advance by a
    // fixed frame time; with loads ending at fixed frames they repeat exactly, so
    // a session recorded in a window replays headless frame for frame.
    const bool fixedStep = opt.headless || !opt.recordFile.empty() || !opt.inputFile.empty();
    eng::Resources::SetSteadyLoads(fixedStep);
    RegisterEngineModules();
    RegisterGameComponents();
    if (!opt.stageMap.empty()) {
        // The stage map builds the stage headless without rendering, draws it and exits.
        eng::PlatformOptions mapOpt;
        mapOpt.headless = mapOpt.noRender = true;
        EngineSystems mapSystems = AddEngineSystems(world, mapOpt, false, true);
        return StageMap::Run(world, opt.stageMap, opt.stage.value_or(1), seed);
    }

    eng::PlatformOptions popt;
    popt.headless = opt.headless;
    popt.noRender = opt.noRender;
    // Nothing is drawn without GL, so the only culling a simulation acts on is
    // for the renderers whose will-render listeners ask (the camera checks).
    popt.cullListenedOnly = opt.noRender;
    popt.fullscreen = opt.fullscreen;
    popt.debugOverlay = opt.debugOverlay;
    popt.width = opt.width;
    popt.height = opt.height;
    popt.msaa = opt.msaa;
    popt.vsync = opt.vsync;
    // Without a frame count, a screenshot with no @FRAME is taken at frame 60.
    std::vector<Options::Shot> shots = opt.screenshots;
    for (Options::Shot& shot : shots)
        if (shot.frame < 0) shot.frame = opt.frames > 0 ? opt.frames : 60;
    EngineSystems systems = AddEngineSystems(world, popt, opt.debugPhysics, opt.headless);
    if (systems.renderer && systems.renderer->HasGl() && !systems.renderer->Ready()) {
        std::fprintf(stderr, "fitrun: rendering cannot start at %dx%d (see the log)\n", opt.width, opt.height);
        return 1;
    }
    if (!script.empty()) systems.platform->SetTouchScript(std::move(script));
    if (!opt.recordFile.empty() && !systems.platform->StartRecording(opt.recordFile)) {
        std::fprintf(stderr, "fitrun: --record: cannot write %s\n", opt.recordFile.c_str());
        return 2;
    }
    if (!shots.empty() && (!systems.renderer || !systems.renderer->HasGl()))
        eng::Log::Warn("--screenshot needs rendering; no screenshot will be written");
    // Headless runs that want pictures draw only the frames of their screenshots.
    if (!shots.empty() && opt.headless && systems.renderer) systems.renderer->SetDrawOnlyForScreenshots(true);
    if (opt.headless && systems.renderer) systems.renderer->SetDrawEvery(opt.drawEvery);

    const std::string scene = opt.scene.empty() ? FirstScene : opt.scene;
    if (!eng::SceneManager::Exists(scene)) {
        std::fprintf(stderr, "fitrun: no scene named \"%s\"\n", scene.c_str());
        return 2;
    }
    std::shared_ptr<eng::SceneOperation> startLoad = eng::SceneManager::LoadScene(scene);
    int exitCode = 0;
    eng::Time::SetTargetFrameRate(int(opt.fps + 0.5));

    RunReport report;
    if (!opt.profileFile.empty()) eng::Profiler::Start();
    // The bot (--autoplay) feeds its touches through the scripted-touch path,
    // decided each frame from the state the previous frame left; every run
    // keeps the played stages for the report, and --stages ends it.
    std::optional<Autoplay> bot;
    if (auto policy = Autoplay::ParsePolicy(opt.autoplay)) {
        bot.emplace(*policy, seed);
        eng::Log::Info("autoplay: policy ", opt.autoplay);
    }
    AutoplayStages played;
    const double frameTime = 1.0 / opt.fps;
    const auto wallStart = std::chrono::steady_clock::now();
    auto last = wallStart;
    std::int64_t frames = 0;
    while (opt.frames < 0 || frames < opt.frames) {
        if (systems.platform->QuitRequested() || HangupRequested()) break;
        for (const Options::Shot& shot : shots)
            if (frames + 1 == shot.frame && systems.renderer) systems.renderer->RequestScreenshot(shot.path);
        double dt = frameTime;
        if (!opt.headless) {
            // Paced to the target rate; advanced by real time unless the step is fixed.
            auto now = std::chrono::steady_clock::now();
            double real = std::chrono::duration<double>(now - last).count();
            if (real < frameTime) {
                std::this_thread::sleep_for(std::chrono::duration<double>(frameTime - real));
                now = std::chrono::steady_clock::now();
                real = std::chrono::duration<double>(now - last).count();
            }
            last = now;
            if (!fixedStep) dt = real;
        }
        if (bot) {
            std::vector<eng::ScriptedTouch> touches =
                bot->Step(systems.platform->FrameWidth(), systems.platform->FrameHeight());
            if (!touches.empty()) systems.platform->SetTouchScript(std::move(touches));
        }
        world.Frame(dt);
        report.AddFrame(world.LastFrameStats());
        ++frames;
        if (RunFault::Raised()) {
            std::fprintf(stderr, "fitrun: %s\n", RunFault::First().c_str());
            exitCode = 1;
            break;
        }
        played.Observe();
        // The bot plays a cleared stage through its result screen, so the run ends with its payout saved.
        if (opt.stages > 0 && played.EndedCount(bot.has_value()) >= opt.stages) break;
        if (startLoad && startLoad->IsDone()) {
            // A headless run without its start scene tests nothing: fail it.
            if (startLoad->Failed() && opt.headless) {
                std::fprintf(stderr, "fitrun: the start scene \"%s\" could not be loaded\n", scene.c_str());
                exitCode = 1;
                startLoad.reset();
                break;
            }
            startLoad.reset();
        }
    }

    bool profileWritten = true;
    if (!opt.profileFile.empty()) {
        eng::Profiler::Stop();
        profileWritten = eng::Profiler::WriteTrace(opt.profileFile);
        if (profileWritten)
            eng::Log::Info("profile: ", eng::Profiler::EventCount(), " scopes written to ", opt.profileFile);
    }
    report.SetGameStages(played.Stages());
    if (!played.Stages().empty())
        report.SetSavedProgress({SaveDataManager::HaveCoin(), SaveDataManager::PlayerExp(),
                                 SaveDataManager::PlayerRank() + 1, SaveDataManager::GamePlayCount()});
    if (bot || opt.stages > 0) std::printf("%s\n", AutoplayStages::Summary(played.Stages()).c_str());

    RunTotals totals;
    totals.frames = frames;
    totals.simSeconds = eng::Time::Now();
    totals.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    totals.objects = world.ObjectCount();
    totals.warnings = eng::Log::WarningCount();
    totals.errors = eng::Log::ErrorCount();
    totals.seed = seed;
    if (systems.renderer) {
        totals.drawCalls = systems.renderer->LastStats().drawCalls;
        totals.triangles = systems.renderer->LastStats().triangles;
        if (systems.renderer->Costs().drawCalls.Count() > 0) totals.render = systems.renderer->Costs();
    }
    if (eng::Scene* s = world.GetActiveScene()) totals.scene = s->GetName();
    std::string why;
    if (!opt.reportFile.empty() && !report.WriteFile(opt.reportFile, totals, &why)) {
        std::fprintf(stderr, "fitrun: the report was not written: %s\n", why.c_str());
        exitCode = 1;
    }
    if (opt.headless) std::printf("%s\n", report.Summary(totals).c_str());
    systems.platform->StopRecording();
    EventLog::Close();
    if (!opt.logFile.empty() && !eng::Log::SetFile("")) {
        std::fprintf(stderr, "fitrun: the log file %s is incomplete\n", opt.logFile.c_str());
        exitCode = 1;
    }
    if (!profileWritten) exitCode = 1;
    return exitCode;
}

} // namespace game
