// The screenshot tool: its file names (12-hour clock, padded count), never
// replacing a file, the file it writes opening as the frame on screen, the
// confirmation box's text, place and second, and the failures it reports.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/platform/DataPath.h"
#include "game/device/ScreenShot.h"

using namespace eng;
using game::ScreenShot;
namespace fs = std::filesystem;

namespace {

// Clears what an earlier run left but does not make the folder. Tests can then see whether the
// tool makes it, or put a regular file at that path.
std::string TempDir(const char* name) {
    const char* base = std::getenv("TEST_TMPDIR");
    fs::path p = fs::path(base ? base : "/tmp") / name;
    fs::remove_all(p);
    return p.string();
}

// Takes the date as people write it and shifts it to what std::tm holds: years since 1900 and
// months from 0, so 2024 and 3 become 124 and 2.
std::tm At(int y, int mo, int d, int h, int mi, int s) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return t;
}

// The event only waits in SDL's queue, so a test has to run a frame before the key can have an
// effect.
void SpaceKey(bool down) {
    SDL_Event k{};
    k.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    k.key.keysym.sym = SDLK_SPACE;
    k.key.keysym.scancode = SDL_SCANCODE_SPACE;
    SDL_PushEvent(&k);
}

std::vector<fs::path> Pngs(const std::string& dir) {
    std::vector<fs::path> out;
    // With the error code, a missing folder yields an empty list instead of an exception.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".png") out.push_back(e.path());
    // Directory order is unspecified, so the paths are sorted to give a stable result.
    std::sort(out.begin(), out.end());
    return out;
}

// A world drawing a red screen of 600 x 400 pixels (or nothing, without GL).
struct ShotWorld {
    explicit ShotWorld(bool gl) {
        PlatformOptions o;
        o.headless = true;
        o.noRender = !gl;
        o.width = 600;
        o.height = 400;
        o.msaa = 0;
        // The platform goes into the world first because the render system is built on the
        // reference that comes back.
        Platform& p = world.AddSystem(Platform::Create(o));
        render = &world.AddSystem(std::make_unique<RenderSystem>(p, o));
        GameObject& cam = GameObject::Create("Main Camera");
        cam.GetTransform().SetPosition({0, 0, -5});
        // Nothing else is put in the scene, so the red background is what a picture should show at
        // its centre.
        cam.AddComponent<Camera>().m_BackgroundColor = {1, 0, 0, 1};
    }
    // Each frame advances the world by a sixtieth of a second, so frame counts in the tests stand
    // for game time: 60 make one second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0 / 60);
    }
    World world;
    RenderSystem* render = nullptr;
};

} // namespace

TEST(ScreenShot, FileNamesUseThePaddedCountAndTheTwelveHourClock) {
    struct Row {
        int count;
        std::tm at;
        const char* want;
    };
    // The first two rows are twelve hours apart yet get the same time digits, 020709, so only the
    // count tells their names apart. That is why a name can come up twice.
    const Row rows[] = {
        {7, At(2024, 3, 5, 14, 7, 9), "ScreenShot_007_20240305020709.png"},   // the afternoon hour as 02
        {1, At(2024, 3, 5, 2, 7, 9), "ScreenShot_001_20240305020709.png"},    // the same hour in the morning
        {12, At(2023, 12, 31, 0, 0, 5), "ScreenShot_012_20231231120005.png"},   // midnight reads 12, not 00
        {3, At(2024, 1, 1, 12, 30, 0), "ScreenShot_003_20240101123000.png"},    // noon reads 12
        {1000, At(2024, 6, 9, 23, 59, 59), "ScreenShot_1000_20240609115959.png"},   // at least three digits
    };
    for (const Row& r : rows) EXPECT_EQ(ScreenShot::FileName(r.count, r.at), r.want);
    EXPECT_EQ(ScreenShot::DialogText(7, true), "Take a ScreenShot\nNo.007");
}

TEST(ScreenShot, AFreeNameNeverReplacesAFile) {
    std::string dir = TempDir("shots-free");
    // TempDir leaves the folder absent and an ofstream does not create folders, so it is made here
    // for the files placed below.
    fs::create_directories(dir);
    std::string a = dir + "/ScreenShot_001_20240305020709.png";
    EXPECT_EQ(ScreenShot::FreePath(a), a) << "nothing there yet";
    std::ofstream(a) << "earlier run";
    EXPECT_EQ(ScreenShot::FreePath(a), dir + "/ScreenShot_001_20240305020709_2.png");
    std::ofstream(dir + "/ScreenShot_001_20240305020709_2.png") << "and another";
    // The suffix starts at 2 and climbs past every name already taken: with the plain name and _2
    // both present, the answer is _3.
    EXPECT_EQ(ScreenShot::FreePath(a), dir + "/ScreenShot_001_20240305020709_3.png");
}

TEST(ScreenShot, SpaceWritesTheFrameOnScreenThenShowsTheBoxForASecond) {
    ShotWorld w(true);
    ASSERT_TRUE(w.render->HasGl()) << "no offscreen GL context";
    std::string dir = TempDir("shots-space");
    GameObject& tool = GameObject::Create("ScreenShot");
    auto& shot = tool.AddComponent<ScreenShot>();
    shot.SetFolder(dir);
    w.Frames(2);
    EXPECT_FALSE(fs::exists(dir)) << "made for the first screenshot, not at start";

    SpaceKey(true);
    // One frame handles the key press and writes the picture. The release is queued after it and
    // waits for the next frame.
    w.Frames(1);
    SpaceKey(false);
    EXPECT_EQ(shot.GetScreenShotCount(), 1);
    EXPECT_FALSE(shot.IsDialogShown()) << "the box comes one frame later, so it is not in the picture";
    std::vector<fs::path> files = Pngs(dir);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].string(), shot.GetLastFile());
    EXPECT_EQ(files[0].filename().string().rfind("ScreenShot_001_", 0), 0u) << files[0];

    std::vector<std::uint8_t> px;
    int width = 0, height = 0;
    std::string err;
    ASSERT_TRUE(PngFile::Read(files[0].string(), px, width, height, err)) << err;
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 400);
    // Four bytes a pixel, row after row: for 600 x 400 the centre is (200 * 600 + 300) * 4 =
    // 481200, where red comes first and green next.
    std::size_t mid = (std::size_t(height / 2) * width + width / 2) * 4;
    EXPECT_EQ(px[mid], 255) << "the red frame";
    EXPECT_EQ(px[mid + 1], 0);

    w.Frames(1);
    ASSERT_TRUE(shot.IsDialogShown());
    GameObject* box = GameObject::Find("ScreenShotDialog/Box");
    ASSERT_NE(box, nullptr);
    w.Frames(1);   // laid out
    const UiRect& r = RectTransform::Of(*box).GetRect();
    Vec3 topLeft = box->GetTransform().TransformPoint({r.XMin(), r.YMax(), 0});
    // The box is wider than this screen, so its left edge lies outside: 300 - 450 = -150.
    EXPECT_FLOAT_EQ(topLeft.x, 600 / 2.0f - 450);
    // World y grows upward, so it is taken from the screen height. The top comes to 200 - 244 =
    // -44, which puts the bottom edge of the 244 high box on the middle of the screen.
    EXPECT_FLOAT_EQ(400 - topLeft.y, 400 / 2.0f - 244) << "y counted from the top";
    EXPECT_FLOAT_EQ(r.width, 900);
    EXPECT_FLOAT_EQ(r.height, 244);
    Text* text = GameObject::Find("ScreenShotDialog/Box/Text")->GetComponent<Text>();
    EXPECT_EQ(text->GetText(), "Take a ScreenShot\nNo.001");
    EXPECT_EQ(text->GetFontSize(), 96);

    // With the layout frame this makes 51 frames since the box appeared, about 0.85 s; the 15
    // after it bring 66 frames, 1.1 s, past the limit.
    w.Frames(50);
    EXPECT_TRUE(shot.IsDialogShown()) << "still within the second";
    w.Frames(15);
    EXPECT_FALSE(shot.IsDialogShown()) << "hidden after one second";
    EXPECT_FALSE(box->ActiveInHierarchy());
}

TEST(ScreenShot, ASecondRunInTheSameSecondKeepsTheFirstFile) {
    // The counter restarts with every run and the clock has no AM/PM, so two
    // runs can arrive at one name; the earlier file must survive.
    ShotWorld w(true);
    ASSERT_TRUE(w.render->HasGl());
    std::string dir = TempDir("shots-again");
    auto& first = GameObject::Create("Run1").AddComponent<ScreenShot>();
    auto& second = GameObject::Create("Run2").AddComponent<ScreenShot>();
    first.SetFolder(dir);
    second.SetFolder(dir);
    w.Frames(2);
    // Starting the routine by name on both tools makes them shoot in the same frame, each with its
    // own count of 1, so their names can meet. A key press is not needed for that.
    first.StartRoutine("TakeScreenShot");
    second.StartRoutine("TakeScreenShot");
    w.Frames(1);
    ASSERT_FALSE(first.GetLastFile().empty());
    ASSERT_FALSE(second.GetLastFile().empty());
    EXPECT_NE(first.GetLastFile(), second.GetLastFile());
    EXPECT_EQ(Pngs(dir).size(), 2u) << "both pictures kept, no temporary left";
    std::error_code ec;
    // Counts every entry in the folder, not just the PNG files, so a leftover temporary file would
    // make it three.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir, ec), fs::directory_iterator()), 2);
}

// Without a folder of its own it writes under the data folder, and makes
// the folder only for a screenshot (never in the working folder).
TEST(ScreenShot, TheFolderIsUnderTheDataFolderAndMadeOnlyWhenOneIsWritten) {
    ShotWorld w(false);
    const std::string data = TempDir("shots-data");
    DataPath::SetPersistent(data);
    // The working folder may already hold such a folder, so the test compares before and after
    // instead of expecting none.
    const bool inWorkingFolder = fs::exists("Assets/ScreenShots");
    auto& shot = GameObject::Create("ScreenShot").AddComponent<ScreenShot>();
    w.Frames(3);
    EXPECT_EQ(shot.GetFolder(), data + "/Assets/ScreenShots");
    EXPECT_FALSE(fs::exists(shot.GetFolder()));
    EXPECT_EQ(fs::exists("Assets/ScreenShots"), inWorkingFolder) << "nothing is made in the working folder";
}

TEST(ScreenShot, FailuresAreReportedInTheLogAndTheBox) {
    struct Row {
        const char* fault;
        bool gl;
        bool folderIsAFile;
        const char* logged;
    };
    // Each row brings in one fault. The second has a working GL context, so its failure can come
    // only from the folder.
    const Row rows[] = {
        {"a run without GL", false, false, "no GL"},
        {"a folder that cannot be made", true, true, "cannot be made"},
    };
    for (const Row& r : rows) {
        ShotWorld w(r.gl);
        std::string dir = TempDir(r.gl ? "shots-file" : "shots-nogl");
        // A regular file at the folder's own path is what keeps the folder from being made.
        if (r.folderIsAFile) std::ofstream(dir) << "not a folder";
        LogCapture log;
        auto& shot = GameObject::Create("ScreenShot").AddComponent<ScreenShot>();
        shot.SetFolder(dir);
        w.Frames(1);
        shot.StartRoutine("TakeScreenShot");
        w.Frames(3);
        EXPECT_TRUE(shot.GetLastFile().empty()) << r.fault;
        EXPECT_TRUE(log.Contains(r.logged)) << r.fault << ": " << log.Text();
        EXPECT_TRUE(log.Contains("not written")) << r.fault << ": " << log.Text();
        ASSERT_TRUE(shot.IsDialogShown()) << r.fault;
        // A failed attempt still uses up a number, so the box names No.001 even though there is no
        // file.
        EXPECT_EQ(GameObject::Find("ScreenShotDialog/Box/Text")->GetComponent<Text>()->GetText(),
                  "ScreenShot failed\nNo.001")
            << r.fault;
    }
}
