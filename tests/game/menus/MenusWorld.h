#pragma once
// A headless world for the screens' tests: the engine's scene manager and UI,
// the shell's, device's, widgets' and screens' component types, a data folder
// of its own per test, a 1080x2340 screen, and the real scene files. Slot
// scenes a test does not want are stand-ins built in code: a root "AppCanvas"
// whose SlotProbe counts the "Initialize" calls the title makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <string>
#include <thread>

#include "engine/assets/AssetsModule.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioAssets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/DataPath.h"
#include "engine/platform/Device.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuiltinSprites.h"
#include "engine/ui/UiSystem.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/anim/AnimationSystem.h"
#include "game/app/AppCommon.h"
#include "game/app/GameComponents.h"
#include "game/app/TransitionSys.h"
#include "game/app/ZeltSys.h"
#include "game/data/GD_Exp.h"
#include "game/data/GD_Text.h"
#include "game/save/SaveDataManager.h"
#include "tests/game/support/FreshProcess.h"

using namespace game;

namespace menustest {

// Counts the "Initialize" messages a screen sends to a slot scene's canvas.
class SlotProbe : public eng::Component {
    ENG_COMPONENT(SlotProbe)
public:
    static void Describe(eng::TypeBuilder<SlotProbe>& t) { t.Message("Initialize", &SlotProbe::Initialize); }
    void Initialize() { ++m_Initialized; }
    bool WantsUpdates() const override { return false; }
    int m_Initialized = 0;
};

class MenusWorld : public ::testing::Test {
public:
    eng::LogCapture& Log() { return m_Log; }

    void SetUp() override {
        eng::Log::SetQuiet(std::getenv("MENUS_TEST_LOG") == nullptr);
        eng::InitAssets();
        eng::RegisterAudioAssetLoaders();
        eng::RegisterRenderComponents();
        eng::RegisterUiComponents();
        eng::RegisterBuiltinSprites();
        eng::RegisterPhysicsComponents();
        eng::RegisterAnimComponents();
        eng::RegisterComponent<SlotProbe>();
        game::RegisterAppComponents();
        game::RegisterDeviceComponents();
        game::RegisterUiComponents();
        game::RegisterMenusComponents();
        eng::Device::SetBrowserEnabled(false);
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_Dir = std::filesystem::path(std::getenv("TMPDIR")) / name;
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        test::FreshProcess(m_Dir / "data");
        eng::Resources::ClearCache();
        eng::Screen::Set(1080, 2340);
        GD_Exp::ResetForTest();
        GD_Text::ResetForTest();
        m_World.AddSystem(std::make_unique<eng::SceneManager>());
        m_World.AddSystem(std::make_unique<eng::UiSystem>());
        // Scene files and clips are read on a worker; steady loads wait for the
        // read at its step, so a load ends at the same frame however busy the machine is.
        eng::Resources::SetSteadyLoads(true);
    }
    void TearDown() override {
        eng::Resources::SetSteadyLoads(false);
        eng::Resources::ClearCache();
    }

    // A stand-in slot scene: a root "AppCanvas" with a SlotProbe.
    static void StandIn(const std::string& scene) {
        eng::SceneManager::RegisterBuilder(scene, [](eng::Scene&) {
            eng::GameObject& g = eng::GameObject::Create("AppCanvas");
            g.AddComponent<eng::RectTransform>();
            g.AddComponent<eng::Canvas>();
            g.AddComponent<SlotProbe>();
        });
    }
    // A slot scene whose load fails: it has no root "AppCanvas".
    static void NoSlotScene(const std::string& scene) {
        eng::SceneManager::RegisterBuilder(scene, [](eng::Scene&) { eng::GameObject::Create("NotACanvas"); });
    }
    // Unloads the scene a failed slot load left behind and makes its next load a stand-in.
    void StandInAfterFailure(const std::string& scene) {
        eng::SceneManager::UnloadSceneAsync(scene);
        Frames(3);
        StandIn(scene);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) m_World.Frame(1.0 / 60);
    }
    // Frames until pred holds (at most max); the number run.
    template <class F> int FramesUntil(F pred, int max = 600) {
        int n = 0;
        while (!pred() && n < max) {
            m_World.Frame(1.0 / 60);
            ++n;
        }
        return n;
    }
    static std::string ActiveScene() {
        eng::Scene* s = eng::World::Current().GetActiveScene();
        return s ? s->GetName() : "";
    }
    // Makes the system root (which loads the save file into the working copy
    // when it starts) so that a test can set working-copy values after it.
    void EnsureRoot() {
        if (game::ZeltSys::GetGoZeltSys()) return;
        game::ZeltSys::ZeltSysStart();
        Frames(1);
    }
    static game::AppCommon& Common() { return *game::ZeltSys::GetAppCommon(); }
    static eng::GameObject* SlotOf(game::AppCommon::LoadSceneNo no) {
        game::AppCommon* c = game::ZeltSys::GetAppCommon();
        return c ? c->GetRootCanvasSlot(no) : nullptr;
    }
    // Clicks the named button (an active object found by name or path).
    static void Click(const std::string& name) {
        eng::GameObject* g = eng::GameObject::Find(name);
        ASSERT_NE(g, nullptr) << name;
        eng::Button* b = g->GetComponent<eng::Button>();
        ASSERT_NE(b, nullptr) << name;
        b->Click();
    }
    static bool Shown(const std::string& name) { return eng::GameObject::Find(name) != nullptr; }
    // The screen point (pixels) at the centre of a shown UI object, laid out now.
    static eng::Vec2 CentreOf(const std::string& name) {
        eng::Canvas::UpdateAll();
        eng::GameObject* g = eng::GameObject::Find(name);
        const auto* rect = g ? g->GetComponent<eng::RectTransform>() : nullptr;
        if (!rect) return {-1, -1};
        const eng::Vec2 c = rect->GetRect().Center();
        const eng::Vec3 p = g->GetTransform().TransformPoint({c.x, c.y, 0});
        return {p.x, p.y};
    }
    // A finger's tap at a screen point through the UI's event system, between frames.
    static void TapAt(eng::Vec2 point) {
        eng::EventSystem& events = eng::UiSystem::Current()->Events();
        events.ProcessPointers({{1, point, true}});
        events.ProcessPointers({{1, point, false}});
    }

    eng::World m_World;
    eng::LogCapture m_Log;
    std::filesystem::path m_Dir;
};

} // namespace menustest
