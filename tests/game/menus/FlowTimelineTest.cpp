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

TEST(FlowTimelineTest, BootToTheFirstStagesTouch) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(std::getenv("TMPDIR")) / "flow";
    fs::create_directories(dir);
    constexpr int TouchFrame = 900;   // late enough for the background loads on a busy machine
    std::ofstream(dir / "touch.txt") << TouchFrame << " down 0.5 0.6\n" << TouchFrame + 5 << " up 0.5 0.6\n";
    const std::string cmd = std::string(FITRUN_BIN) + " --headless --no-render --seed 7 --frames " +
                            std::to_string(TouchFrame + 20) + " --data-dir " + (dir / "data").string() + " --events " +
                            (dir / "events.jsonl").string() + " --input " + (dir / "touch.txt").string() + " > " +
                            (dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::vector<Event> events = ReadEvents(dir / "events.jsonl");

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

} // namespace
