// The whole flow of the game program, headless and without rendering, from
// the boot scene to the touch that starts the first stage, read from its
// event log: one timeline, in order, with the frames that are fixed by the
// flow (the boot transition, the touch) and the order of those that follow
// background loads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace {

struct Event {
    long long frame;
    std::string event, name;
    int slot = -1, stage = -1;
};

std::vector<Event> ReadEvents(const std::filesystem::path& path) {
    std::vector<Event> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        eng::Json j;
        if (!eng::ParseJson(line, j)) {
            ADD_FAILURE() << "not JSON: " << line;
            continue;
        }
        Event e{j["frame"].AsInt64(), j["event"].AsString(""), j["name"].AsString("")};
        if (const eng::Json* s = j.Find("slot")) e.slot = s->AsInt();
        if (const eng::Json* s = j.Find("stage")) e.stage = s->AsInt();
        out.push_back(e);
    }
    return out;
}

// Runs the game program headless without rendering, touching the screen at
// touchFrame (x, y as fractions from the top left), and returns its events.
std::vector<Event> RunGame(const std::string& name, const std::string& extra, int touchFrame, float x, float y,
                           int frames) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(std::getenv("TMPDIR")) / name;
    fs::create_directories(dir);
    std::ofstream(dir / "touch.txt") << touchFrame << " down " << x << " " << y << "\n"
                                     << touchFrame + 3 << " up " << x << " " << y << "\n";
    const std::string cmd = std::string(FITRUN_BIN) + " --headless --no-render --seed 7 --frames " +
                            std::to_string(frames) + " " + extra + " --data-dir " + (dir / "data").string() +
                            " --events " + (dir / "events.jsonl").string() + " --input " +
                            (dir / "touch.txt").string() + " > " + (dir / "out.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return ReadEvents(dir / "events.jsonl");
}

TEST(FlowTimelineTest, BootToTheFirstStagesTouch) {
    constexpr int TouchFrame = 900;   // late enough for the background loads on a busy machine
    const std::vector<Event> events = RunGame("flow", "", TouchFrame, 0.5f, 0.6f, TouchFrame + 20);

    struct Row {
        const char* event;
        const char* name;   // scene name, or "" for stage events
        int slot;           // -1: not a slot load
        long long frame;    // -1: set by a background load, only its order is fixed
        const char* what;
    };
    const Row timeline[] = {
        {"scene", "Boot", -1, 0, "the first scene"},
        {"scene", "MenuTitle", -1, 30, "the boot transition changes to the title at its covered step"},
        {"scene", "MainGame", 3, -1, "the title loads the timed game into slot 3"},
        {"scene", "MainGameTest", 4, -1, "the main game into slot 4"},
        {"scene", "MenuResult", 5, -1, "and the result screen into slot 5"},
        {"stage_built", "", -1, -1, "the hand-over: the main game builds stage 1 behind the overlay"},
        {"stage_start", "", -1, TouchFrame + 1, "the first touch starts the stage"},
    };
    // Every row happens exactly once; frames are fixed where the flow fixes them.
    std::map<std::string, long long> at;
    for (const Row& r : timeline) {
        int seen = 0;
        long long frame = -1;
        for (const Event& e : events)
            if (e.event == r.event && e.name == r.name && e.slot == r.slot) {
                ++seen;
                frame = e.frame;
            }
        EXPECT_EQ(seen, 1) << r.what << " (" << r.event << " " << r.name << ")";
        if (r.frame >= 0) {
            EXPECT_EQ(frame, r.frame) << r.what;
        }
        at[std::string(r.event) + r.name] = frame;
    }
    // The order that the background loads leave: slots after the title, the stage after its slot.
    for (const char* slot : {"sceneMainGame", "sceneMainGameTest", "sceneMenuResult"})
        EXPECT_GT(at[slot], at["sceneMenuTitle"]) << slot;
    EXPECT_GT(at["stage_built"], at["sceneMainGameTest"]);
    EXPECT_LT(at["stage_built"], TouchFrame) << "the stage stands before the touch";
    for (const Event& e : events)
        if (e.event == "stage_built" || e.event == "stage_start") {
            EXPECT_EQ(e.stage, 1) << e.event;
        }
    // No scene is shown twice, and no other scene comes in before the touch.
    std::string all;
    int scenes = 0;
    for (const Event& e : events) {
        all += std::to_string(e.frame) + " " + e.event + " " + e.name + "\n";
        if (e.event == "scene") ++scenes;
    }
    EXPECT_EQ(scenes, 5) << all;
}

TEST(FlowTimelineTest, TheResultScreenOnItsOwnSavesOnceAndLeavesForTheTitle) {
    // Its NEXT button (centre 390 units above the bottom of a 2340 unit canvas) is shown by frame 600.
    const std::vector<Event> events = RunGame("result", "--scene MenuResult", 600, 0.5f, 0.845f, 900);
    struct Row {
        const char* event;
        const char* name;
    };
    const Row timeline[] = {{"scene", "MenuResult"}, {"save", ""}, {"scene", "MenuTitle"}};
    std::size_t next = 0;
    int saves = 0;
    for (const Event& e : events) {
        if (e.event == "save") ++saves;
        if (next < std::size(timeline) && e.event == timeline[next].event && e.name == timeline[next].name) ++next;
    }
    EXPECT_EQ(next, std::size(timeline)) << "shown, saved, then the title";
    EXPECT_EQ(saves, 1) << "one save event per write";
}

} // namespace
