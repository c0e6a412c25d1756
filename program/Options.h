#pragma once
// The fitrun command line: parsed once at start-up into plain values, from
// the one table of options that --help also lists (Options.cpp).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct Options {
    bool headless = false;
    bool noRender = false;
    bool fullscreen = false;
    bool debugPhysics = false;
    bool debugOverlay = false;
    int msaa = -1;                       // samples per pixel; 0 or 1: off; -1: the renderer's default
    bool vsync = true;
    double fps = 60.0;
    std::int64_t frames = -1;            // -1: run until quit
    std::optional<std::uint64_t> seed;   // unset: from the clock
    int width = 1080, height = 2340;
    std::string dataDir;
    std::string scene;
    std::string assetsDir;               // --assets: content read ahead of the built-in folder
    std::string reportFile;
    std::string logFile;
    std::string profileFile;             // --profile: Chrome trace of the run's profile scopes
    std::string eventsFile;              // --events: the game's event log
    std::string inputFile;               // --input: touches to feed, by frame
    std::string recordFile;              // --record: where to write this run's touches
    struct Shot {
        std::string path;
        std::int64_t frame = -1;         // -1: the last frame
    };
    std::vector<Shot> screenshots;       // every --screenshot, in order
    int drawEvery = 1;                   // --draw-every: headless runs draw every Nth frame
    bool help = false;
    // The bot (--autoplay POLICY: greedy, random or idle; empty: none) and
    // the number of ended stages after which the run quits (--stages N; -1: no limit).
    std::string autoplay;
    std::int64_t stages = -1;
    // --stage-map FILE.png: draw the course of stage --stage N (1-based) top-down, then exit.
    std::string stageMap;
    std::optional<int> stage;
};

struct ParseResult {
    Options options;
    std::string error;   // non-empty: print usage and exit 2
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

} // namespace game
