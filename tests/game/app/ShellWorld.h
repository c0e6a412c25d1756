#pragma once
// A headless world for the shell's tests: the scene manager, the engine's UI
// and render component types, the shell's types, a fresh persistent data
// folder per test, a 1080x2340 screen, and a code-built stand-in for the
// title scene "MenuTitle" (a root "AppCanvas" with a canvas).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "engine/assets/AssetsModule.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/DataPath.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/app/AppCommon.h"
#include "game/app/GameComponents.h"
#include "game/app/ZeltSys.h"
#include "game/save/SaveDataManager.h"
#include "tests/game/support/FreshProcess.h"

using namespace game;

namespace shelltest {

// Stands in for the device folder's audio manager, which this library does not link.
class ZeltSimpleAudio : public eng::Component {
    ENG_COMPONENT(ZeltSimpleAudio)
};

class ShellWorld : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetQuiet(true);
        eng::InitAssets();
        eng::RegisterRenderComponents();
        eng::RegisterUiComponents();
        eng::RegisterComponent<ZeltSimpleAudio>();
        game::RegisterAppComponents();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_Dir = std::filesystem::path(std::getenv("TMPDIR")) / name;
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir / "scenes");
        test::FreshProcess(m_Dir / "data");
        m_SavedRoots = eng::Resources::Roots();
        std::vector<std::string> roots = {m_Dir.string()};
        roots.insert(roots.end(), m_SavedRoots.begin(), m_SavedRoots.end());
        eng::Resources::SetRoots(roots);
        eng::Screen::Set(1080, 2340);
        eng::SceneManager::RegisterBuilder("MenuTitle", [](eng::Scene&) { MakeCanvas("AppCanvas"); });
        m_World.AddSystem(std::make_unique<eng::SceneManager>());
        m_World.AddSystem(std::make_unique<eng::UiSystem>());
        // Scene files are read on a worker; steady loads wait for the read at
        // its step, so a load ends at the same frame however busy the machine is.
        eng::Resources::SetSteadyLoads(true);
    }
    void TearDown() override {
        for (auto& unregister : m_CaseTypes) unregister();
        eng::Resources::SetSteadyLoads(false);
        eng::Resources::SetRoots(m_SavedRoots);
    }
    // Registers a component type for this case only: the registry is the
    // process's, and a later case (its stand-in scenes find no such type) must
    // not find it.
    template <class T> void RegisterForCase() {
        eng::RegisterComponent<T>();
        m_CaseTypes.push_back([] { eng::UnregisterComponent<T>(); });
    }

    static eng::GameObject& MakeCanvas(const std::string& name, eng::Transform* parent = nullptr) {
        eng::GameObject& g = eng::GameObject::Create(name, parent);
        g.AddComponent<eng::RectTransform>();
        g.AddComponent<eng::Canvas>();
        return g;
    }
    void Write(const std::string& rel, const std::string& text) {
        const auto p = m_Dir / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) m_World.Frame(1.0 / 60);
    }
    // Frames until pred holds (at most max); the number of frames run.
    template <class F> int FramesUntil(F pred, int max = 600) {
        int n = 0;
        while (!pred() && n < max) {
            m_World.Frame(1.0 / 60);
            ++n;
        }
        return n;
    }
    // Frames until pred holds, at most 2000 (loads through the slots and the
    // transition layer take many frames).
    template <class F> void LoadFramesUntil(F pred) {
        for (int i = 0; i < 2000 && !pred(); ++i) m_World.Frame(1.0 / 60);
    }
    static std::string ActiveScene() {
        eng::Scene* s = eng::World::Current().GetActiveScene();
        return s ? s->GetName() : "";
    }

    eng::World m_World;
    eng::LogCapture m_Log;
    std::filesystem::path m_Dir;
    std::vector<std::string> m_SavedRoots;
    std::vector<std::function<void()>> m_CaseTypes;
};

} // namespace shelltest
