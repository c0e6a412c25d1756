// The registry's handles, the effect catalogue's slots and the outcome texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/assets/AssetsModule.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "program/EngineSetup.h"
#include "program/GameApp.h"
#include "game/camera/GameCameraController.h"
#include "game/stage/GameParticleGenerator.h"
#include "game/stage/MainGameTestOpe.h"
#include "game/stage/MainGameTestStaticInfo.h"
#include "engine/render/Camera.h"
#include "game/actors/GamePlayerCtrl.h"

using game::GameParticleGenerator;
using game::MainGameTestOpe;
using game::MainGameTestStaticInfo;

// Runs one registry through three states in turn: cleared, filled with a camera and a player, then
// left holding objects that have been destroyed. A last part checks that its prefab list survives
// a repeated setup.
TEST(MainGameTestStaticInfo, SlotsReadEmptyBeforeTheyAreSetAndOnceTheirObjectIsGone) {
    eng::Log::SetQuiet(true);
    eng::World world;
    // The slots are static and do not belong to this World, so they are cleared before the first
    // reads and again at the end of the test; otherwise values could carry over between tests in
    // one process.
    MainGameTestStaticInfo::ClearForTest();
    EXPECT_EQ(MainGameTestStaticInfo::GetOperator(), nullptr);
    EXPECT_EQ(MainGameTestStaticInfo::GetPlayer(), nullptr);
    EXPECT_FALSE(MainGameTestStaticInfo::GetPlayerCtrl());
    EXPECT_EQ(MainGameTestStaticInfo::GetCameraCtrl(), nullptr);
    // Nothing registered: the forwarders do nothing and the colour tables still read.
    MainGameTestStaticInfo::SetGameOver_WaitUIActive(2.5f);
    EXPECT_EQ(MainGameTestStaticInfo::GetFitColors().size(), 7u);
    EXPECT_FALSE(MainGameTestStaticInfo::DebugIsAreaCheckDisp());

    eng::GameObject& cam = eng::GameObject::Create("StageCamera");
    eng::Camera& c = cam.AddComponent<eng::Camera>();
    // The controller sits on the same object as the camera. The test passes only the camera to the
    // registry, yet GetCameraCtrl must return non-null afterwards.
    cam.AddComponent<game::GameCameraController>();
    MainGameTestStaticInfo::SetStageCamera(&c);
    eng::GameObject& player = eng::GameObject::Create("Player");
    MainGameTestStaticInfo::SetPlayer(&player);
    EXPECT_EQ(MainGameTestStaticInfo::GetPlayer(), &player);
    ASSERT_NE(MainGameTestStaticInfo::GetCameraCtrl(), nullptr);

    // The next stage destroys the player and the scene reset the camera: the slots read empty, never dangle.
    eng::GameObject::Destroy(&player);
    eng::GameObject::Destroy(&cam);
    // The slots are read only after a full frame, so the test does not demand that they empty at
    // the Destroy call itself. From here on player, cam and c must not be used.
    world.Frame(1.0 / 60);
    EXPECT_EQ(MainGameTestStaticInfo::GetPlayer(), nullptr);
    EXPECT_EQ(MainGameTestStaticInfo::GetStageCamera(), nullptr);
    EXPECT_EQ(MainGameTestStaticInfo::GetCameraCtrl(), nullptr);

    // Setup twice keeps one list; with no paths it loads nothing.
    MainGameTestStaticInfo::Setup();
    // Keeps the raw address, so that a second Setup which replaced the list with a new one would
    // show up as a different pointer.
    auto* list = MainGameTestStaticInfo::m_Prefabs.get();
    MainGameTestStaticInfo::Setup();
    EXPECT_EQ(MainGameTestStaticInfo::m_Prefabs.get(), list);
    EXPECT_TRUE(list->empty());
    MainGameTestStaticInfo::ClearForTest();
}

// Writes template files for just two kinds, then checks that every kind keeps its own index even
// though templates are missing between them.
TEST(GameParticleGenerator, AMissingTemplateLeavesItsSlotEmptyAndTheOthersInPlace) {
    eng::Log::SetQuiet(true);
    game::RegisterEngineModules();
    game::RegisterGameComponents();
    eng::World world;
    // Content with only the glitter and the landing effects.
    const auto dir = std::filesystem::path(std::getenv("TMPDIR")) / "particles";
    std::filesystem::create_directories(dir / "Prefab/Effect");
    for (const char* name : {"Effect_Particle_Glitter_001", "Effect_Particle_Landing_001"})
        std::ofstream(dir / "Prefab/Effect" / (std::string(name) + ".json")) << "{\"name\": \"" << name << "\"}";
    // The auto makes this a copy, so it still holds the old roots after SetRoots replaces them,
    // and the end of the test can put them back.
    const auto saved = eng::Resources::Roots();
    eng::Resources::SetRoots({dir.string()});
    // Cleared after the roots change, so that a template cached from the earlier roots cannot
    // stand in for one this folder lacks. The same order is used when the roots are restored.
    eng::Resources::ClearCache();
    GameParticleGenerator::ResetForTest();
    // Has to exist before Setup runs, as the message about the missing template is logged there.
    eng::LogCapture log;
    GameParticleGenerator::Setup();
    // The list has full length although only two templates exist: a missing one leaves an empty
    // entry. If it were skipped instead, later entries would move down and Glitter would pick
    // another kind's template.
    ASSERT_EQ(GameParticleGenerator::GetPrefabs().size(), std::size_t(GameParticleGenerator::PtNoMax));
    EXPECT_TRUE(log.Contains("Effect_Particle_Clash_002")) << "the missing template is named";

    eng::GameObject& root = eng::GameObject::Create("Root");
    GameParticleGenerator::SetRoot(&root);
    eng::GameObject* glitter = GameParticleGenerator::Create(GameParticleGenerator::Glitter, {1, 2, 3});
    ASSERT_NE(glitter, nullptr) << "a kind after a missing one still finds its own template";
    // The spawned object is called "Particle", not by the name in its template file.
    EXPECT_EQ(glitter->GetName(), "Particle");
    EXPECT_EQ(glitter->GetParent(), &root);
    EXPECT_EQ(glitter->GetTransform().GetPosition(), (eng::Vec3{1, 2, 3}));
    eng::GameObject* landing = GameParticleGenerator::Create_SetWait(GameParticleGenerator::Landing, {0, 0, 5}, 0.5f);
    ASSERT_NE(landing, nullptr);
    // No template was written for Clash, so its empty slot gives null; the next check wants the
    // same for a number cast to a kind.
    EXPECT_EQ(GameParticleGenerator::Create(GameParticleGenerator::Clash, {}), nullptr);
    EXPECT_EQ(GameParticleGenerator::Create(GameParticleGenerator::PtNo(42), {}), nullptr);

    GameParticleGenerator::ResetForTest();
    eng::Resources::SetRoots(saved);
    eng::Resources::ClearCache();
}

TEST(OutcomeTexts, PinCountsGradeAndReadRightAligned) {
    // The pin counts sit on both sides of each grade boundary, upper ends included: 10 is still
    // grade 0 and 11 is grade 1, 60 is grade 3 and 61 is grade 4. Grade 6 is reached at 100 alone,
    // as 99 stays at 5. The count is padded with spaces to three characters.
    struct Case {
        int pins;
        int grade;
        const char* text;
    } cases[] = {
        {0, 0, "  0 / 100"},  {10, 0, " 10 / 100"}, {11, 1, " 11 / 100"}, {20, 1, " 20 / 100"},
        {21, 2, " 21 / 100"}, {40, 2, " 40 / 100"}, {41, 3, " 41 / 100"}, {57, 3, " 57 / 100"},
        {60, 3, " 60 / 100"}, {61, 4, " 61 / 100"}, {80, 4, " 80 / 100"}, {81, 5, " 81 / 100"},
        {99, 5, " 99 / 100"}, {100, 6, "100 / 100"},
    };
    // Ordered by grade, so the grade is the index: 57 pins give grade 3, and entry 3 is (0, 176,
    // 79).
    const eng::Color colours[] = {eng::Color::Bytes(0, 0, 0),     eng::Color::Bytes(0, 112, 192),
                                  eng::Color::Bytes(188, 215, 237), eng::Color::Bytes(0, 176, 79),
                                  eng::Color::Bytes(231, 208, 5),  eng::Color::Bytes(255, 191, 0),
                                  eng::Color::Bytes(255, 0, 0)};
    for (const Case& c : cases) {
        EXPECT_EQ(MainGameTestOpe::PinGradeIndex(c.pins), c.grade) << c.pins;
        EXPECT_EQ(MainGameTestOpe::PinCountText(c.pins), c.text) << c.pins;
        EXPECT_EQ(MainGameTestOpe::FitEffTextColors[std::size_t(c.grade)], colours[c.grade]) << c.pins;
    }
    // Stage numbers are padded with a zero to two digits, unlike the spaces in the pin text; 9 and
    // 10 lie on either side of the point where the padding stops.
    struct No {
        int stage;
        const char* text;
    } numbers[] = {{1, "01"}, {7, "07"}, {9, "09"}, {10, "10"}, {99, "99"}};
    for (const No& n : numbers) EXPECT_EQ(MainGameTestOpe::StageNoText(n.stage), n.text);
}
