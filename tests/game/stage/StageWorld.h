#pragma once
// A headless world (no GL) with every engine system and every game folder's
// types, the real content, a 1080x2340 screen and scripted touches; it loads
// "MainGameTest" and steps fixed 60 fps frames. Tests reach the operator and
// the builder through the registry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/DataPath.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "game/app/AppCommon.h"
#include "engine/assets/Resources.h"
#include "program/EngineSetup.h"
#include "program/GameApp.h"
#include "game/app/TransitionSys.h"
#include "game/stage/MainGameTestObjOpe.h"
#include "game/stage/MainGameTestOpe.h"
#include "game/stage/MainGameTestStaticInfo.h"
#include "tests/game/support/FreshProcess.h"

namespace stagetest {

class StageWorld : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetQuiet(std::getenv("STAGE_TEST_LOG") == nullptr);
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        test::FreshProcess(std::filesystem::path(std::getenv("TMPDIR")) / name);
        eng::Random::Seed(7);
        // Loads end at the same frame however busy the machine is, as in the
        // game's headless runs (a background read not done at its step is waited for).
        eng::Resources::SetSteadyLoads(true);
        game::RegisterEngineModules();
        game::RegisterGameComponents();
        eng::PlatformOptions popt;
        popt.headless = true;
        popt.noRender = true;
        m_Systems = std::make_unique<game::EngineSystems>(game::AddEngineSystems(m_World, popt, false, true));
        eng::Screen::Set(1080, 2340);
    }
    void TearDown() override {
        game::MainGameTestStaticInfo::ClearForTest();
        m_Systems.reset();
        eng::Resources::SetSteadyLoads(false);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) m_World.Frame(m_FrameTime);
    }
    // Loads the main-game scene and runs until the title overlay waits for the tap.
    void LoadStage() {
        eng::SceneManager::LoadScene("MainGameTest");
        for (int i = 0; i * m_FrameTime < 10 && !TitleShownWithBuilder(); ++i) Step();
        ASSERT_TRUE(TitleShownWithBuilder()) << "the stage was not built within 10 s";
    }
    bool TitleShownWithBuilder() {
        game::MainGameTestOpe* ope = Ope();
        return ope && ope->GetObjOperator() && ope->GetObjOperator()->GetGoal() && ope->IsTitleWaiting() &&
               !ope->IsRebuilding() && game::TransitionSys::IsTransitionEnd();
    }
    // A touch from frame `from` (relative to now) at (x, y) fractions from the top left.
    void Tap(double x, double y, int holdFrames = 2) {
        const std::int64_t now = m_Frame();
        m_Systems->platform->SetTouchScript({{now + 1, eng::ScriptPhase::Down, x, y},
                                            {now + 1 + holdFrames, eng::ScriptPhase::Up, x, y}});
        Step(holdFrames + 2);
    }
    std::int64_t m_Frame() const { return eng::Time::FrameCount(); }

    game::MainGameTestOpe* Ope() const { return game::MainGameTestStaticInfo::GetOperator(); }
    game::MainGameTestObjOpe* Builder() const { return Ope() ? Ope()->GetObjOperator() : nullptr; }

    // Live objects of the loaded scenes by name (the storage scene excluded).
    std::map<std::string, int> CountByName() {
        std::map<std::string, int> out;
        for (eng::Scene* s : m_World.LoadedScenes()) {
            if (s->IsStorage()) continue;
            std::vector<eng::GameObject*> stack = s->GetRootGameObjects();
            while (!stack.empty()) {
                eng::GameObject* g = stack.back();
                stack.pop_back();
                ++out[g->GetName()];
                for (const auto& c : g->Children()) stack.push_back(c.get());
            }
        }
        return out;
    }
    static int Total(const std::map<std::string, int>& m) {
        int n = 0;
        for (const auto& [k, v] : m) n += v;
        return n;
    }

    eng::World m_World;
    std::unique_ptr<game::EngineSystems> m_Systems;
    double m_FrameTime = 1.0 / 60;   // the fixed frame time Step advances by
};

} // namespace stagetest
