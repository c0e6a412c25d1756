// The fitrun program as scripts drive it: exit codes and messages for bad
// options and lost output, content from --assets, and a hang-up that still
// gets its report. Runs the real binary headless without rendering.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Json.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Dir = fs::path(::testing::TempDir()) /
                ("fitrun-program-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "content/scenes");
        fs::create_directories(m_Dir / "data");
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    void Content(const std::string& rel, const std::string& text) {
        fs::create_directories((m_Dir / "content" / rel).parent_path());
        std::ofstream(m_Dir / "content" / rel) << text;
    }

    // Starts fitrun with args (paths may use {dir}); stdout and stderr go to files.
    // Drawn runs render offscreen; the others have no GL at all.
    pid_t Start(std::vector<std::string> args, bool drawn = false) {
        std::vector<std::string> all{FITRUN_BINARY, "--headless", "--seed", "1", "--data-dir", (m_Dir / "data").string()};
        if (!drawn) all.insert(all.begin() + 2, "--no-render");
        for (std::string& a : args) {
            for (std::size_t at; (at = a.find("{dir}")) != std::string::npos;) a.replace(at, 5, m_Dir.string());
            all.push_back(a);
        }
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, (m_Dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, (m_Dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A drawn run skips the sanitizer's leak check, as the drawn-run check
        // does: the software GL driver's allocations are left at exit.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (!drawn || std::string_view(*e).substr(0, 13) != "ASAN_OPTIONS=") env.emplace_back(*e);
        if (drawn) {
            const char* asan = std::getenv("ASAN_OPTIONS");
            env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&fa);
        return pid;
    }
    // The exit status, or -signal when killed.
    static int Wait(pid_t pid) {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1000;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    std::string Err() const { return ReadAll(m_Dir / "stderr"); }

    fs::path m_Dir;
};

TEST_F(ProgramTest, ExitCodesAndMessages) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int exit;
        const char* message;   // in stderr
        bool drawn = false;
    };
    const Row rows[] = {
        {"empty scene name", {"--scene", ""}, 2, "--scene needs a value, and \"\" is empty"},
        {"assets folder missing", {"--assets", "{dir}/nothing"}, 2, "--assets wants a folder"},
        {"report on a full disk", {"--frames", "3", "--report", "/dev/full"}, 1,
         "the report was not written: could not write /dev/full: No space left on device"},
        {"log on a full disk", {"--frames", "3", "--log", "/dev/full"}, 1, "log file /dev/full: writing failed"},
        {"start scene that cannot be parsed", {"--frames", "30", "--assets", "{dir}/content", "--scene", "Broken"}, 1,
         "the scene \"Broken\" could not be loaded: {dir}/content/scenes/Broken.json: line 1, column 14: unexpected end of text"},
        // A screen's scene that is broken ends the run by name, drawn or not,
        // instead of leaving it at the screen before.
        {"a screen that is no scene", {"--frames", "600", "--autoplay", "greedy", "--assets", "{dir}/overlay"}, 1,
         "the scene \"MenuTitle\" could not be loaded: {dir}/overlay/scenes/MenuTitle.json: objects: missing"},
        {"a screen that cannot be parsed", {"--frames", "600", "--autoplay", "greedy", "--assets", "{dir}/overlay2"},
         1, "the scene \"MenuTitle_OverRay\" could not be loaded: {dir}/overlay2/scenes/MenuTitle_OverRay.json: line 1",
         true},
        // A screen the game can spare is left out by name and the run goes on.
        {"a spare screen that is no scene", {"--frames", "600", "--autoplay", "greedy", "--assets", "{dir}/overlay3"}, 0,
         "scene \"MenuResult\" was not loaded: {dir}/overlay3/scenes/MenuResult.json: (root): expected an object with "
         "\"objects\", found array; the game goes on without that screen"},
        {"start scene from --assets", {"--frames", "3", "--assets", "{dir}/content", "--scene", "Tiny"}, 0, ""},
        // Outputs that could not be written are named and fail the run.
        {"record on a full disk", {"--frames", "30", "--record", "/dev/full"}, 1,
         "--record: the touches were not all written to /dev/full"},
        {"events on a full disk", {"--frames", "30", "--events", "/dev/full"}, 1,
         "--events: the event log /dev/full is incomplete"},
        {"screenshot under a file", {"--frames", "3", "--screenshot", "{dir}/huge.txt/s.png"}, 1,
         "--screenshot: 1 of 1 screenshots were not written", true},
        {"screenshot without rendering", {"--frames", "3", "--screenshot", "{dir}/s.png"}, 1,
         "--screenshot: 1 of 1 screenshots were not written"},
        {"screenshot of a frame never reached", {"--frames", "3", "--screenshot", "{dir}/s.png@9"}, 1,
         "--screenshot: 1 of 1 screenshots were not written", true},
        {"screenshot written", {"--frames", "3", "--screenshot", "{dir}/s.png@2"}, 0, "", true},
        // An empty value is a bad value, never "not given".
        {"empty data folder", {"--frames", "3", "--data-dir", ""}, 2, "--data-dir needs a value, and \"\" is empty"},
        {"empty event log", {"--frames", "3", "--events", ""}, 2, "--events needs a value, and \"\" is empty"},
        {"empty report", {"--frames", "3", "--report", ""}, 2, "--report needs a value, and \"\" is empty"},
        {"empty touch file", {"--frames", "3", "--input", ""}, 2, "--input needs a value, and \"\" is empty"},
        // A touch file that cannot be read says why.
        {"touch file missing", {"--input", "{dir}/none.txt"}, 2, "none.txt does not exist"},
        {"touch file past its limit", {"--input", "{dir}/huge.txt"}, 2, "past the 64 MiB limit for a touch file"},
        {"touch file is a folder", {"--input", "{dir}/content"}, 2, "content is a directory, not a file"},
        {"touch file is a device", {"--input", "/dev/zero"}, 2, "/dev/zero is a character device, not a file"},
    };
    Content("scenes/Broken.json", "{\"objects\": [");
    Content("scenes/Tiny.json", R"({"objects": [{"name": "Only"}]})");
    Content("../overlay/scenes/MenuTitle.json", "{}");
    Content("../overlay2/scenes/MenuTitle_OverRay.json", "{\"objects\": [{\"name\": ");
    Content("../overlay3/scenes/MenuResult.json", "[]");
    std::ofstream(m_Dir / "huge.txt") << "0 down 0.5 0.5\n";
    fs::resize_file(m_Dir / "huge.txt", (64u << 20) + 1);
    for (const Row& r : rows) {
        std::string message = r.message;
        for (std::size_t at; (at = message.find("{dir}")) != std::string::npos;) message.replace(at, 5, m_Dir.string());
        EXPECT_EQ(Wait(Start(r.args, r.drawn)), r.exit) << r.name << "\n" << Err();
        EXPECT_NE(Err().find(message), std::string::npos) << r.name << "\n" << Err();
    }
}

TEST_F(ProgramTest, AssetsShadowBuiltInContentFileByFile) {
    // The default start scene replaced by one object; everything else still built in.
    Content("scenes/Boot.json", R"({"objects": [{"name": "Only"}]})");
    ASSERT_EQ(Wait(Start({"--frames", "3", "--assets", "{dir}/content", "--report", "{dir}/report.json"})), 0) << Err();
    eng::Json report;
    ASSERT_TRUE(eng::ParseJson(ReadAll(m_Dir / "report.json"), report));
    EXPECT_EQ(report["scene"].AsString(), "Boot");
    EXPECT_EQ(report["objects"].AsInt(), 1);
}

TEST_F(ProgramTest, AHangUpEndsTheRunWithItsReport) {
    const fs::path log = m_Dir / "run.log";
    pid_t pid = Start({"--frames", "100000000", "--report", "{dir}/report.json", "--log", log.string()});
    // The run logs its data folder after its hang-up handler is in place: wait
    // for that line however slowly the run starts (a hang-up before it would
    // end the process unhandled), then hang up.
    while (ReadAll(log).find("persistent data folder") == std::string::npos) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the run ended before it was under way: " << Err();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(kill(pid, SIGHUP), 0);
    EXPECT_EQ(Wait(pid), 0) << Err();
    eng::Json report;
    ASSERT_TRUE(eng::ParseJson(ReadAll(m_Dir / "report.json"), report)) << "the report of the hung-up run";
    EXPECT_TRUE(report.Has("frames"));
}

} // namespace
