#pragma once
// A headless world for the runner, the mobs and the pins: physics, animation
// and the real templates, stepped at a chosen frame rate, with a fake stage
// link that records what the actors ask of the stage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/assets/AssetsModule.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/actors/ActorStageLink.h"
#include "game/actors/GameEnemyCtrl.h"
#include "game/actors/GamePinAllCtrl.h"
#include "game/actors/GamePinCtrl.h"
#include "game/actors/GamePlayerCtrl.h"
#include "tests/game/actors/GamePlayerCtrlProbe.h"
#include "game/app/EventLog.h"
#include "game/app/GameComponents.h"
#include "tools/charactergen/CharacterShowcasePose.h"

namespace actors_test {

// Records the stage calls; food is any object tagged "Child", worth m_FoodPoints once.
class FakeLink : public game::ActorStageLink {
public:
    int m_FoodPoints = 2;
    std::set<const eng::GameObject*> m_Eaten;
    std::vector<bool> m_PinCountUps;        // isSkip of each SetPinCountUp
    int m_GameClears = 0;
    std::vector<float> m_GameOvers;         // waitTime of each SetGameOver_WaitUIActive
    int m_Throws = 0;
    int m_FoodMoves = 0, m_NextStageMoves = 0, m_NextStageActive = 0;
    eng::Handle<eng::GameObject> m_NextStage, m_Root, m_Camera;
    eng::Handle<game::GamePinAllCtrl> m_Pins;
    std::function<void()> m_OnPinCountUp;

    eng::GameObject* GetNextStage(int) override { return m_NextStage.Get(); }
    eng::GameObject* GetRootObject() override { return m_Root.Get(); }
    eng::Transform* GetCameraTransform(game::CameraId) override {
        return m_Camera ? &m_Camera->GetTransform() : nullptr;
    }
    void ActiveNextStage() override { ++m_NextStageActive; }
    void SetMoveNextStage() override { ++m_NextStageMoves; }
    void SetSlopeFallFoodMove() override { ++m_FoodMoves; }
    void SetGameOver_WaitUIActive(float t) override { m_GameOvers.push_back(t); }
    int GetBreakPinNum() override { return m_Pins ? m_Pins->GetBreakPinNum() : 0; }
    void SetPinCountUp(bool isSkip) override {
        m_PinCountUps.push_back(isSkip);
        if (m_OnPinCountUp) m_OnPinCountUp();
    }
    void SetGameClear() override { ++m_GameClears; }
    eng::GameObject* CreateParticle(game::ParticleKind, eng::Vec3 pos, float) override {
        eng::GameObject& fx = eng::GameObject::Create("Effect");
        fx.GetTransform().SetPosition(pos);
        return &fx;
    }
    void AddThrowMove(eng::GameObject&, eng::Vec3, float, float) override { ++m_Throws; }
    int EatFood(eng::GameObject& food) override {
        if (!food.CompareTag("Child") || m_Eaten.count(&food)) return -1;
        m_Eaten.insert(&food);
        food.SetActive(false);
        return m_FoodPoints;
    }
};

// A finger on the screen, steering as the operator does: each frame after the
// runner's own update (the next physics steps follow its target) it passes the
// touch to ProcMove. Created after the runner, so it updates after her.
class Finger : public eng::Component {
    ENG_COMPONENT(Finger)
public:
    eng::Handle<game::GamePlayerCtrl> m_Player;
    bool m_Down = false;
    eng::Vec3 m_Start{540, 1170, 0}, m_Now{540, 1170, 0};

    // Touch down now; dxFraction: where it is held, in screen widths right of where it began.
    void Press() {
        m_Down = true;
        m_Now = m_Start;
        if (m_Player) m_Player->SetTouchBegin();
    }
    void Hold(float dxFraction) { m_Now = m_Start + eng::Vec3{dxFraction * 1080, 0, 0}; }
    void Release() {
        m_Down = false;
        if (m_Player) m_Player->SetTouchEnd();
    }
    void Update() override {
        if (m_Down && m_Player) m_Player->ProcMove(m_Start, m_Now);
    }
};

// The events written while a test runs, one JSON line each.
class EventCapture {
public:
    EventCapture() : m_Path(std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/actors-events-" +
                            std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".jsonl") {
        game::EventLog::Open(m_Path);
    }
    ~EventCapture() {
        game::EventLog::Close();
        std::remove(m_Path.c_str());
    }
    // The lines naming this event, in order.
    std::vector<std::string> Lines(const std::string& event) const {
        std::vector<std::string> out;
        std::ifstream in(m_Path);
        std::string line;
        const std::string key = "\"event\":\"" + event + "\"";
        while (std::getline(in, line))
            if (line.find(key) != std::string::npos) out.push_back(line);
        return out;
    }

private:
    std::string m_Path;
};

class ActorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        eng::Log::SetQuiet(true);
        eng::InitAssets();
        eng::RegisterRenderAssetLoaders();
        eng::RegisterRenderComponents();
        eng::RegisterPhysicsComponents();
        eng::RegisterUiComponents();
        eng::RegisterAnimComponents();
        eng::RegisterAnimAssetLoaders();
        chargen::RegisterCharacterContent();
        game::RegisterActorsComponents();
    }

    ActorTest() {
        m_World.AddSystem(std::make_unique<eng::PhysicsWorld>());
        m_World.AddSystem(std::make_unique<eng::AnimationSystem>());
        eng::Screen::Set(1080, 2340);
        eng::Random::Seed(7);
        game::ActorStageLink::Set(&m_Link);
        m_SetRoot = &eng::GameObject::Create("SetRoot");
    }
    ~ActorTest() override { game::ActorStageLink::Set(nullptr); }

    // One frame at the test's frame rate.
    void Frame() { m_World.Frame(1.0 / m_Fps); m_Time += 1.0 / m_Fps; }
    void RunFor(double seconds) {
        const double end = m_Time + seconds;
        while (m_Time < end - 1e-9) Frame();
    }
    // One shorter frame, so that the next frame ends on a tenth of a second, a
    // moment that 30, 60 and 120 fps frames and the 50 Hz physics steps all share.
    void AlignToTenth() {
        const double at = std::ceil((m_Time + 1 / m_Fps) / 0.1 - 1e-6) * 0.1 - 1 / m_Fps;
        if (at - m_Time < 1e-9) return;
        m_World.Frame(at - m_Time);
        m_Time = at;
    }
    // Frames until pred holds (true) or the time runs out (false).
    bool RunUntil(const std::function<bool()>& pred, double maxSeconds) {
        const double end = m_Time + maxSeconds;
        while (m_Time < end) {
            Frame();
            if (pred()) return true;
        }
        return false;
    }

    eng::GameObject* Spawn(const std::string& path, eng::Vec3 pos, eng::Transform* parent = nullptr) {
        std::shared_ptr<eng::Template> t = eng::LoadTemplate(path);
        if (!t) return nullptr;
        eng::GameObject* g = t->Instantiate(parent);
        if (g) g->GetTransform().SetPosition(pos);
        return g;
    }

    // The runner at pos with a fit point, started (running) unless told otherwise.
    game::GamePlayerCtrl& Runner(eng::Vec3 pos, int fit, bool start = true) {
        eng::GameObject* g = Spawn("Prefab/Human/Human_Woman_Pre_003", pos, &m_SetRoot->GetTransform());
        EXPECT_NE(g, nullptr);
        g->SetName("Player");
        g->SetTag("Player");
        auto& ctrl = g->AddComponent<game::GamePlayerCtrl>();
        Frame();   // Start
        ctrl.SetFitPoint(fit);
        if (start) ctrl.SetStart();
        return ctrl;
    }

    game::GameEnemyCtrl& Mob(eng::Vec3 pos, int fit) {
        eng::GameObject* g = Spawn("Prefab/Human/Human_Man_Pre_001", pos);
        EXPECT_NE(g, nullptr);
        g->SetName("Enemy_" + std::to_string(++m_MobCount));
        g->SetTag("Enemy");
        auto& ctrl = g->AddComponent<game::GameEnemyCtrl>();
        ctrl.SetInfo(fit);
        return ctrl;
    }

    // A solid floor slab with its top at y, from z0 to z1.
    eng::GameObject& Floor(float z0, float z1, float y = 0, const char* tag = "FallFloor", float width = 6) {
        eng::GameObject& f = eng::GameObject::Create("Floor");
        f.SetTag(tag);
        f.GetTransform().SetPosition({0, y, 0});
        auto& box = f.AddComponent<eng::BoxCollider>();
        box.SetSize({width, 1, z1 - z0});
        box.SetCenter({0, -0.5f, (z0 + z1) / 2});
        box.SetFriction(0);
        return f;
    }

    // A food item: a trigger ball tagged "Child".
    eng::GameObject& Food(eng::Vec3 pos) {
        eng::GameObject& f = eng::GameObject::Create("Food");
        f.SetTag("Child");
        f.GetTransform().SetPosition(pos);
        auto& s = f.AddComponent<eng::SphereCollider>();
        s.SetRadius(0.4f);
        s.SetCenter({0, 0.7f, 0});
        s.SetIsTrigger(true);
        return f;
    }

    // The finger steering this runner (made on first use, after her).
    Finger& FingerOn(game::GamePlayerCtrl& p) {
        if (!m_Finger || m_Finger->m_Player.Get() != &p) {
            m_Finger = &eng::GameObject::Create("Finger").AddComponent<Finger>();
            m_Finger->m_Player = &p;
        }
        return *m_Finger;
    }
    // A touch begun now and held dxFraction of the screen width right of where it began, for seconds.
    void HoldDrag(game::GamePlayerCtrl& p, float dxFraction, double seconds) {
        Finger& f = FingerOn(p);
        f.Press();
        f.Hold(dxFraction);
        RunFor(seconds);
        f.Release();
    }

    eng::World m_World;
    FakeLink m_Link;
    eng::GameObject* m_SetRoot = nullptr;
    double m_Fps = 60;
    double m_Time = 0;
    int m_MobCount = 0;
    eng::Handle<Finger> m_Finger;
};

} // namespace actors_test
