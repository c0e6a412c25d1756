// The render components from a data file: the engine showcase scene with
// kit shapes, materials and a skinned mesh by resource path, bones by object
// path and particle ranges loads without a problem and draws, and brings its
// HUD scene along.
#include <gtest/gtest.h>

#include "engine/assets/AssetsModule.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/UiSystem.h"

using namespace eng;

namespace {

TEST(SceneFile, ShowcaseLoadsWithoutProblemsAndDraws) {
    InitAssets();
    RegisterRenderComponents();
    RegisterRenderAssetLoaders();
    std::vector<std::string> oldRoots = Resources::Roots();
    Resources::SetRoots({FITRUN_ASSET_DIR});
    Resources::ClearCache();
    RegisterUiComponents();   // after the cache is cleared: it registers the built-in sprites

    PlatformOptions o;
    o.headless = true;
    o.width = 216;
    o.height = 468;
    World world;
    auto& platform = world.AddSystem(Platform::Create(o));
    ASSERT_TRUE(platform.HasGl());
    world.AddSystem(std::make_unique<SceneManager>());
    world.AddSystem(std::make_unique<UiSystem>());
    auto& render = world.AddSystem(std::make_unique<RenderSystem>(platform, o));

    std::string file = std::string(FITRUN_ASSET_DIR) + "/scenes/EngineShowcase.json", text;
    ASSERT_TRUE(Resources::ReadFile(file, text));
    std::vector<std::string> problems;
    Json doc;
    ASSERT_TRUE(SceneLoader::Parse(text, file, doc, problems));
    SceneLoader::Roots roots;
    SceneLoader::BuildScene(doc, file, roots, problems);
    SceneLoader::Attach(*world.GetActiveScene(), roots);
    for (const std::string& p : problems) ADD_FAILURE() << p;

    LogCapture cap;
    for (int i = 0; i < 30; ++i) world.Frame(1.0 / 60);
    EXPECT_EQ(cap.Warnings(), 0) << cap.Text();
    EXPECT_NE(SceneManager::GetSceneByName("EngineShowcaseHud"), nullptr) << "the HUD comes with the showcase";
    GameObject* runner = GameObject::Find("Runner");
    GameObject* bender = GameObject::Find("Bender");
    GameObject* fountain = GameObject::Find("Fountain");
    ASSERT_TRUE(runner && bender && fountain && Camera::Main());
    auto* skin = bender->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), 65);
    EXPECT_TRUE(skin->m_Bones.size() == 2 && skin->m_Bones[1].Get() == GameObject::Find("Bender/Hips/Spine"));
    EXPECT_TRUE(skin->IsVisible());
    EXPECT_GT(fountain->GetComponent<ParticleSystem>()->ParticleCount(), 30);

    // The runner's middle is its orange, lit.
    Vec3 s = Camera::Main()->WorldToScreenPoint(runner->GetTransform().GetPosition());
    std::uint8_t c[4];
    ASSERT_TRUE(render.ReadPixel(int(s.x), int(s.y), c));
    EXPECT_GT(c[0], 180);
    EXPECT_GT(c[0], c[1]);
    EXPECT_GT(c[1], c[2] + 60);

    Resources::SetRoots(oldRoots);
    Resources::ClearCache();
}

} // namespace
