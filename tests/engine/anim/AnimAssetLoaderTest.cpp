// Controllers and clips loaded from data files by resource path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetsModule.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

using namespace eng;

namespace {

// Gives each test a resource root of its own in the temporary directory. SetUp points Resources at
// it and TearDown puts the former roots back, so the tests read only files they wrote through
// Write.
class AnimFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        InitAssets();
        RegisterAnimAssetLoaders();
        // The process id in the name keeps test processes running side by side out of each other's
        // files.
        m_Root = std::filesystem::temp_directory_path() / ("fitrun-anim-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Root / "Anim");
        m_OldRoots = Resources::Roots();
        Resources::SetRoots({m_Root.string()});
        // A cached asset from an earlier test could otherwise answer a load of the same path.
        Resources::ClearCache();
    }
    void TearDown() override {
        Resources::SetRoots(m_OldRoots);
        Resources::ClearCache();
        std::filesystem::remove_all(m_Root);
    }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(m_Root / rel) << text; }

    std::filesystem::path m_Root;
    std::vector<std::string> m_OldRoots;
};

} // namespace

// Loading the controller must pull in the clip it names by path, with no warning on the way. The
// Wave state sets no loop value, so the clip's false has to show through.
TEST_F(AnimFiles, ControllerLoadsItsClipsByPath) {
    Write("Anim/Wave.json", R"({"length": 0.5, "loop": false, "curves": [{"path": "Arm", "property": "rotation", "keys": [[0, 0, 0, 0]]}]})");
    Write("Anim/Ctl.json", R"({"parameters": [{"name": "go"}], "states": [{"name": "Idle"}, {"name": "Wave", "clip": "Anim/Wave"}],
        "transitions": [{"from": "AnyState", "to": "Wave", "conditions": [{"parameter": "go"}]}]})");
    LogCapture log;
    auto ctl = Resources::Load<AnimatorController>("Anim/Ctl");
    ASSERT_TRUE(ctl);
    ASSERT_EQ(ctl->m_States.size(), 2u);
    ASSERT_TRUE(ctl->m_States[1].clip);
    EXPECT_EQ(ctl->m_States[1].clip->GetPath(), "Anim/Wave");
    EXPECT_FALSE(ctl->m_States[1].loop) << "a state takes its clip's loop flag unless it says otherwise";
    EXPECT_EQ(ctl->GetPath(), "Anim/Ctl");
    EXPECT_EQ(log.Warnings(), 0) << log.Text();
}

// Text that does not parse yields no controller, while a missing clip or an unknown key is
// reported and the rest still loads.
TEST_F(AnimFiles, FaultsNameTheFileAndWhere) {
    struct Row {
        const char* file;
        const char* text;
        bool loads;            // a usable controller still comes back
        const char* message;   // expected in the log
    };
    const std::vector<Row> rows = {
        {"Anim/Broken.json", R"({"states": [)", false, "Broken.json:1:"},
        {"Anim/NoClip.json", R"({"states": [{"name": "A", "clip": "Anim/Missing"}]})", true, "states[0].clip: no clip at resource path \"Anim/Missing\""},
        {"Anim/BadKey.json", R"({"states": [{"name": "A", "sped": 2}]})", true, "states[0].sped: unknown key"},
    };
    for (const Row& r : rows) {
        Write(r.file, r.text);
        // A fresh capture for each row, so a message from one file cannot satisfy the check for
        // the next.
        LogCapture log;
        // Resource paths carry no extension: dropping the last five characters turns
        // "Anim/BadKey.json" into "Anim/BadKey".
        std::string path = std::string(r.file).substr(0, std::string(r.file).size() - 5);
        auto ctl = Resources::Load<AnimatorController>(path);
        EXPECT_EQ(bool(ctl), r.loads) << r.file;
        EXPECT_TRUE(log.Contains(r.message)) << r.file << "\n" << log.Text();
        EXPECT_TRUE(log.Contains(r.file)) << "the message names the file: " << log.Text();
    }
}
