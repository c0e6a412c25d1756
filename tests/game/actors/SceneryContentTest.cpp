// The generated food and scenery content as the game loads it: the five
// foods with their trigger and "model", the ten effects at their catalogue
// paths (held until their keeper plays them, ending by themselves unless
// they are meant to loop), the 36 backdrop buildings on their fade material,
// and the tiling rainbow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/AssetsModule.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/actors/GameFoodCtrl.h"
#include "game/actors/GameParticleController.h"
#include "game/app/GameComponents.h"

namespace {

// Each test gets its own world and its own warning list. A test passes only if nothing at Warning
// level or above was logged while it ran, so content that loads with a complaint fails even when
// every check in the test body holds.
class SceneryContentTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The loaders and component types are
    // registered up front because the tests load templates by path and then ask for components by
    // type.
    static void SetUpTestSuite() {
        eng::InitAssets();
        eng::RegisterRenderAssetLoaders();
        eng::RegisterRenderComponents();
        eng::RegisterPhysicsComponents();
        game::RegisterActorsComponents();
    }
    // The sink keeps a pointer to this fixture, so it must not stay installed after the test. The
    // text arrives as a view and is stored as a string of its own.
    void SetUp() override {
        eng::Log::SetSink([this](eng::LogLevel level, std::string_view text) {
            if (level >= eng::LogLevel::Warning) m_Warnings.emplace_back(text);
        });
    }
    void TearDown() override {
        // The sink goes first, while the list it writes to still exists. The streamed front() is
        // evaluated only when the check fails, so it is never called on an empty list.
        eng::Log::SetSink({});
        EXPECT_TRUE(m_Warnings.empty()) << m_Warnings.front();
    }
    // A failed load is recorded here without ending the test, since a fatal check needs a function
    // returning void. Callers therefore assert on the result before using it.
    eng::GameObject* Spawn(const std::string& path) {
        std::shared_ptr<eng::Template> t = eng::LoadTemplate(path);
        EXPECT_TRUE(t) << path;
        return t ? t->Instantiate() : nullptr;
    }
    eng::World m_World;
    std::vector<std::string> m_Warnings;
};

TEST_F(SceneryContentTest, FoodsHaveTheirTriggerAndASpinningModel) {
    for (const char* path : {"Prefab/Food/Food_Bagel_Sandwich_02", "Prefab/Food/Food_Donut_02", "Prefab/Food/Food_Pie_Cherry",
                             "Prefab/Food/Food_Soda_Can_02", "Prefab/Food/Food_Sandwich_02_Half_01"}) {
        SCOPED_TRACE(path);
        eng::GameObject* food = Spawn(path);
        ASSERT_TRUE(food);
        auto* trigger = food->GetComponent<eng::SphereCollider>();
        ASSERT_TRUE(trigger) << "she eats food through a trigger on its root";
        EXPECT_TRUE(trigger->IsTrigger());
        // With its centre 0.35 up, the ball reaches from 0.15 to 0.55 above the food's root.
        EXPECT_FLOAT_EQ(trigger->GetRadius(), 0.2f);
        EXPECT_EQ(trigger->GetCenter(), eng::Vec3(0, 0.35f, 0));
        auto& ctrl = food->AddComponent<game::GameFoodCtrl>();
        // No frame runs between this call and the next check, so the model has to be found by the
        // time SetInfo returns.
        ctrl.SetInfo(2);
        ASSERT_TRUE(ctrl.m_Model.Get()) << "a child named \"model\"";
        EXPECT_FALSE(ctrl.m_Model.Get()->GetComponentsInChildren<eng::MeshRenderer>().empty());
    }
}

// The keeper is added by hand after the template's own state is checked, so the first half shows
// what the content holds and the second how it behaves once played.
TEST_F(SceneryContentTest, EveryEffectWaitsForItsKeeperAndEndsUnlessItLoops) {
    struct Effect {
        const char* path;
        bool loops;
    };
    const Effect effects[] = {
        {"Prefab/Effect/Effect_Particle_Clash_002", false},    {"Prefab/Effect/Effect_Particle_Smoke_001", false},
        {"Prefab/Effect/Effect_Particle_Confetti_001", false}, {"Prefab/Effect/Effect_Particle_Glitter_001", false},
        {"Prefab/Effect/Effect_Particle_Landing_001", false},  {"Prefab/Effect/Effect_Particle_Wind_001", true},
        {"Prefab/Effect/Effect_Particle_Wind_002", true},      {"Prefab/Effect/Effect_Particle_Glass_001", false},
        {"Prefab/Effect/Effect_Particle_GoalRoll_001", false}, {"Prefab/Effect/Effect_Particle_Confetti_003", true},
    };
    for (const Effect& e : effects) {
        SCOPED_TRACE(e.path);
        eng::GameObject* fx = Spawn(e.path);
        ASSERT_TRUE(fx);
        auto systems = fx->GetComponentsInChildren<eng::ParticleSystem>(true);
        ASSERT_FALSE(systems.empty());
        for (eng::ParticleSystem* p : systems) {
            EXPECT_FALSE(p->IsEmitting()) << "held until the keeper plays it (and a delayed effect waits)";
            ASSERT_TRUE(p->m_Material);
            EXPECT_TRUE(p->m_Material->GetTexture()) << "its particle texture";
            EXPECT_TRUE(p->m_Material->IsBlended());
        }
        // The keeper may destroy the effect inside the loop below, after which fx would dangle.
        // The handle reads null instead.
        eng::Handle<eng::GameObject> handle = fx;
        fx->AddComponent<game::GameParticleController>();
        // 300 frames of 1/60 s make the 5 s limit. The loop stops early once the effect is gone,
        // while a looping one has to last through all of them.
        for (int i = 0; i < 300 && handle.Get(); ++i) m_World.Frame(1.0 / 60);
        EXPECT_EQ(!handle.Get(), !e.loops) << (e.loops ? "a looping effect lives on" : "ended within 5 s");
        if (handle.Get()) eng::GameObject::Destroy(handle.Get());
        m_World.Frame(1.0 / 60);
    }
}

TEST_F(SceneryContentTest, BackdropBuildingsFadeOnTheirOwnLayer) {
    for (int k = 0; k < 36; ++k) {
        char path[40];
        // The number is padded to two digits, so 7 gives Buil_07. The longest path takes 21 bytes
        // with its terminator, well inside the buffer.
        std::snprintf(path, sizeof path, "Prefab/Stage/Buil_%02d", k);
        SCOPED_TRACE(path);
        eng::GameObject* b = Spawn(path);
        ASSERT_TRUE(b);
        auto renderers = b->GetComponentsInChildren<eng::MeshRenderer>(true);
        ASSERT_EQ(renderers.size(), 1u) << "one mesh: one material to fade";
        const auto& mat = renderers[0]->GetSharedMaterial();
        ASSERT_TRUE(mat);
        EXPECT_TRUE(mat->IsBlended());
        EXPECT_TRUE(mat->GetDepthWrite()) << "a fading building must still hide the ones behind it";
        EXPECT_EQ(renderers[0]->GetGameObject().GetLayer(), eng::Layers::NameToLayer("Backdrop"));
        // The building is a single mesh, so one box has to reach past both sides of the course for
        // the two towers to be there.
        eng::Vec3 lo, hi;
        renderers[0]->WorldBounds(lo, hi);
        EXPECT_LT(lo.x, -30) << "a tower left of the course";
        EXPECT_GT(hi.x, 30) << "and one right of it";
        EXPECT_GT(hi.y, 60) << "tall enough to rise above the course from 60 below it";
    }
}

TEST_F(SceneryContentTest, RainbowTextureTiles) {
    auto tex = eng::Resources::Load<eng::Texture>("UI/Textures/Rainbow_001");
    ASSERT_TRUE(tex);
    const int w = tex->GetWidth(), h = tex->GetHeight();
    // Sums the differences of red, green and blue. Alpha is left out.
    auto diff = [](eng::Color a, eng::Color b) {
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
    };
    // The largest jump between neighbours along the bottom row becomes the limit for both seams,
    // so the test needs no fixed number for how fast the colours change.
    float step = 0;
    for (int x = 1; x < w; ++x) step = std::max(step, diff(tex->GetPixel(x - 1, 0), tex->GetPixel(x, 0)));
    // Across the seams the colours go on as they do between neighbours.
    EXPECT_LE(diff(tex->GetPixel(w - 1, 3), tex->GetPixel(0, 3)), step + 1e-3f);
    EXPECT_LE(diff(tex->GetPixel(3, h - 1), tex->GetPixel(3, 0)), step + 1e-3f);
}

} // namespace
