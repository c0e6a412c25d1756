#include "program/GameApp.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "engine/assets/AssetsModule.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/FileUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Profile.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/DataPath.h"
#include "engine/platform/HostLoop.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TouchScript.h"
#include "engine/render/RenderSystem.h"
#include "game/app/EventLog.h"
#include "game/app/RunFault.h"
#include "game/debug/Autoplay.h"
#include "game/debug/AutoplayStages.h"
#include "game/debug/StageMap.h"
#include "game/save/SaveDataManager.h"
#include "program/EngineSetup.h"
#include "program/Options.h"
#include "program/RunReport.h"
#include "program/RunSignals.h"

namespace game {

namespace {

const char* const FirstScene = "Boot";
// A touch file is a few lines a second of play; past this it is no touch file.
constexpr std::uintmax_t MaxTouchFileBytes = 64u << 20;

void Say(const std::string& what) { std::fprintf(stderr, "fitrun: %s\n", what.c_str()); }

// The files the run reads or writes, opened or checked before the game
// starts (the log, the profile's path, the touch script, the event log): ""
// when all are ready, else what is wrong with which (exit status 2).
std::string OpenOutputs(const Options& opt, std::vector<eng::ScriptedTouch>& script) {
    if (!opt.logFile.empty() && !eng::Log::SetFile(opt.logFile)) return "cannot open the log file " + opt.logFile;
    // The trace is written at exit; a path that cannot be written is refused now.
    if (!opt.profileFile.empty() && !eng::Profiler::WriteTrace(opt.profileFile))
        return "--profile: cannot write " + opt.profileFile;
    if (!opt.inputFile.empty()) {
        std::string text, why;
        if (!eng::ReadWholeFile(opt.inputFile, text, {MaxTouchFileBytes, "a touch file"}, &why))
            return "--input: cannot read " + why;
        eng::TouchScriptResult touches = eng::ParseTouchScript(text);
        if (!touches.error.empty()) return "--input " + opt.inputFile + ": " + touches.error;
        for (const std::string& w : touches.warnings) eng::Log::Warn("--input ", opt.inputFile, ": ", w);
        script = std::move(touches.touches);
    }
    if (!opt.eventsFile.empty() && !EventLog::Open(opt.eventsFile)) return "--events: cannot write " + opt.eventsFile;
    return "";
}

// How the platform and the renderer start for these options.
eng::PlatformOptions BuildPlatformOptions(const Options& opt) {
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
    return popt;
}

// What the frames leave for the finish.
struct FramesRun {
    std::int64_t frames = 0;
    int exitCode = 0;
    double wallSeconds = 0;
};

// Runs frames until quit, a hang-up, --frames, --stages or a run fault (a
// scene that could not be loaded, the start scene too); each frame's stats go
// to the report and each stage to played.
FramesRun RunFrames(eng::World& world, EngineSystems& systems, const Options& opt, std::uint64_t seed,
                    const std::vector<Options::Shot>& shots, const std::string& scene, RunReport& report,
                    AutoplayStages& played) {
    FramesRun run;
    // A start scene that cannot be loaded is a run fault like any other scene's.
    eng::SceneManager::LoadScene(scene);
    eng::Time::SetTargetFrameRate(int(opt.fps + 0.5));
    // Headless runs, and window runs that record or replay touches, advance by a
    // fixed frame time; with loads ending at fixed frames they repeat exactly, so
    // a session recorded in a window replays headless frame for frame.
    const bool fixedStep = opt.headless || !opt.recordFile.empty() || !opt.inputFile.empty();
    if (!opt.profileFile.empty()) eng::Profiler::Start();
    // The bot (--autoplay) feeds its touches through the scripted-touch path,
    // decided each frame from the state the previous frame left; every run
    // keeps the played stages for the report, and --stages ends it.
    std::optional<Autoplay> bot;
    if (auto policy = Autoplay::ParsePolicy(opt.autoplay)) {
        bot.emplace(*policy, seed);
        eng::Log::Info("autoplay: policy ", opt.autoplay);
    }
    const double frameTime = 1.0 / opt.fps;
    const auto wallStart = std::chrono::steady_clock::now();
    auto last = wallStart;
    while (opt.frames < 0 || run.frames < opt.frames) {
        if (systems.platform->QuitRequested() || HangupRequested()) break;
        for (const Options::Shot& shot : shots)
            if (run.frames + 1 == shot.frame && systems.renderer) systems.renderer->RequestScreenshot(shot.path);
        double dt = frameTime;
        if (!opt.headless) {
            // Paced to the target rate; advanced by real time unless the step is fixed.
            const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - last).count();
            eng::HostLoop::WaitNextFrame(frameTime - spent);
            const auto now = std::chrono::steady_clock::now();
            const double real = std::chrono::duration<double>(now - last).count();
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
        ++run.frames;
        if (RunFault::Raised()) {
            Say(RunFault::First());
            // A player at a window reads why it closes; a run that a script
            // drives (touches, the bot, a frame count) must not wait for a click.
            if (!bot && opt.inputFile.empty() && opt.frames < 0) systems.platform->ShowError("fitrun", RunFault::First());
            run.exitCode = 1;
            break;
        }
        played.Observe();
        // The bot plays a cleared stage through its result screen, so the run ends with its payout saved.
        if (opt.stages > 0 && played.EndedCount(bot.has_value()) >= opt.stages) break;
    }
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return run;
}

// Writes what the run leaves (the profile, the report, the summaries) and
// closes its outputs; every output that could not be written whole is named
// and makes the exit status 1.
int Finish(eng::World& world, EngineSystems& systems, const Options& opt, std::uint64_t seed,
           const std::vector<Options::Shot>& shots, const FramesRun& run, RunReport& report,
           const AutoplayStages& played) {
    int exitCode = run.exitCode;
    if (!opt.profileFile.empty()) {
        eng::Profiler::Stop();
        if (eng::Profiler::WriteTrace(opt.profileFile))
            eng::Log::Info("profile: ", eng::Profiler::EventCount(), " scopes written to ", opt.profileFile);
        else
            exitCode = 1;
    }
    report.SetGameStages(played.Stages());
    if (!played.Stages().empty())
        report.SetSavedProgress({SaveDataManager::HaveCoin(), SaveDataManager::PlayerExp(),
                                 SaveDataManager::PlayerRank() + 1, SaveDataManager::GamePlayCount()});
    if (!opt.autoplay.empty() || opt.stages > 0) std::printf("%s\n", AutoplayStages::Summary(played.Stages()).c_str());

    RunTotals totals;
    totals.frames = run.frames;
    totals.simSeconds = eng::Time::Now();
    totals.wallSeconds = run.wallSeconds;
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
        Say("the report was not written: " + why);
        exitCode = 1;
    }
    if (opt.headless) std::printf("%s\n", report.Summary(totals).c_str());

    // Screenshots of frames the run reached that could not be written, and
    // of frames it never reached.
    const bool drawn = systems.renderer && systems.renderer->HasGl();
    std::size_t lost = drawn ? std::size_t(systems.renderer->ScreenshotFailures()) : 0;
    for (const Options::Shot& shot : shots)
        if (shot.frame > run.frames || !drawn) ++lost;
    if (lost) {
        Say("--screenshot: " + std::to_string(lost) + " of " + std::to_string(shots.size()) +
            " screenshots were not written (see the log)");
        exitCode = 1;
    }
    if (!opt.recordFile.empty() && !systems.platform->StopRecording()) {
        Say("--record: the touches were not all written to " + opt.recordFile + " (see the log)");
        exitCode = 1;
    }
    if (!opt.eventsFile.empty() && !EventLog::Close()) {
        Say("--events: the event log " + opt.eventsFile + " is incomplete (see the log)");
        exitCode = 1;
    }
    if (!opt.logFile.empty() && !eng::Log::SetFile("")) {
        Say("the log file " + opt.logFile + " is incomplete");
        exitCode = 1;
    }
    return exitCode;
}

} // namespace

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
    std::vector<eng::ScriptedTouch> script;
    if (std::string problem = OpenOutputs(opt, script); !problem.empty()) {
        Say(problem);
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
    eng::Resources::SetSteadyLoads(opt.headless || !opt.recordFile.empty() || !opt.inputFile.empty());
    RegisterEngineModules();
    RegisterGameComponents();
    if (!opt.stageMap.empty()) {
        // The stage map builds the stage headless without rendering, draws it and exits.
        eng::PlatformOptions mapOpt;
        mapOpt.headless = mapOpt.noRender = true;
        EngineSystems mapSystems = AddEngineSystems(world, mapOpt, false, true);
        return StageMap::Run(world, opt.stageMap, opt.stage.value_or(1), seed);
    }

    // Without a frame count, a screenshot with no @FRAME is taken at frame 60.
    std::vector<Options::Shot> shots = opt.screenshots;
    for (Options::Shot& shot : shots)
        if (shot.frame < 0) shot.frame = opt.frames > 0 ? opt.frames : 60;
    EngineSystems systems = AddEngineSystems(world, BuildPlatformOptions(opt), opt.debugPhysics, opt.headless);
    if (systems.renderer && systems.renderer->HasGl() && !systems.renderer->Ready()) {
        Say("rendering cannot start at " + std::to_string(opt.width) + "x" + std::to_string(opt.height) + " (see the log)");
        return 1;
    }
    if (!script.empty()) systems.platform->SetTouchScript(std::move(script));
    if (!opt.recordFile.empty() && !systems.platform->StartRecording(opt.recordFile)) {
        Say("--record: cannot write " + opt.recordFile);
        return 2;
    }
    if (!shots.empty() && (!systems.renderer || !systems.renderer->HasGl()))
        eng::Log::Warn("--screenshot needs rendering; no screenshot will be written");
    // Headless runs that want pictures draw only the frames of their screenshots.
    if (!shots.empty() && opt.headless && systems.renderer) systems.renderer->SetDrawOnlyForScreenshots(true);
    if (opt.headless && systems.renderer) systems.renderer->SetDrawEvery(opt.drawEvery);

    const std::string scene = opt.scene.empty() ? FirstScene : opt.scene;
    if (!eng::SceneManager::Exists(scene)) {
        Say("no scene named \"" + scene + "\"");
        return 2;
    }
    RunReport report;
    AutoplayStages played;
    const FramesRun run = RunFrames(world, systems, opt, seed, shots, scene, report, played);
    return Finish(world, systems, opt, seed, shots, run, report, played);
}

} // namespace game
