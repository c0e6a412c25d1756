// Render assets by resource path: a texture, a material naming it, and a
// kit mesh, each read from files under a scratch resource root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetsModule.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty resource root in the temp directory and puts the previous roots back
// afterwards.
class RenderAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Root = fs::path(::testing::TempDir()) / "fitrun-render-assets";
        // Removes leftovers from a run that ended before TearDown.
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "Material");
        m_OldRoots = Resources::Roots();
        Resources::SetRoots({m_Root.string()});
        // Forces files to be read from the new root instead of being served from an earlier load.
        Resources::ClearCache();
        InitAssets();
        RegisterRenderAssetLoaders();
    }
    void TearDown() override {
        Resources::SetRoots(m_OldRoots);
        Resources::ClearCache();
        fs::remove_all(m_Root);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load. Directories are not created here; rel may use the root or Material.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(m_Root / rel, std::ios::binary) << text; }
    fs::path m_Root;
    std::vector<std::string> m_OldRoots;
};

// Paths carry no extension: the material is found as Pin.json, its texture as Stripe.png and the
// mesh as Pin.mesh. The texture's second pixel, blue with alpha 128, shows that column order and
// alpha survive the trip.
TEST_F(RenderAssetsTest, MaterialWithTextureAndMeshLoadByPath) {
    std::uint8_t px[2 * 1 * 4] = {255, 0, 0, 255, 0, 0, 255, 128};
    std::string err;
    ASSERT_TRUE(PngFile::Write((m_Root / "Material/Stripe.png").string(), px, 2, 1, true, err)) << err;
    Write("Material/Pin.json", R"({"color": [1, 1, 1, 1], "texture": "Material/Stripe", "floats": {"_CheckPin": 1}})");
    Write("Pin.mesh", "lathe points=0,0,0.2,0.1,0.1,0.9,0,1\n");

    auto mat = Resources::Load<Material>("Material/Pin");
    ASSERT_NE(mat, nullptr);
    ASSERT_NE(mat->GetTexture(), nullptr);
    EXPECT_EQ(mat->GetTexture()->GetWidth(), 2);
    EXPECT_EQ(mat->GetTexture()->GetPixel(1, 0), Color::Bytes(0, 0, 255, 128));
    EXPECT_FLOAT_EQ(mat->GetFloat("_CheckPin"), 1);
    // The cache returns the same object, not an equal copy.
    EXPECT_EQ(Resources::Load<Material>("Material/Pin"), mat) << "shared";
    auto mesh = Resources::Load<Mesh>("Pin");
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->TriangleCount(), 0u);
}

TEST_F(RenderAssetsTest, BrokenFilesWarnWithTheirName) {
    Write("Material/Bad.json", "{\"color\": ");
    Write("Material/Worse.png", "PNG? no");
    // Must exist before the loads, whose warnings it collects.
    LogCapture log;
    EXPECT_EQ(Resources::Load<Material>("Material/Bad"), nullptr);
    EXPECT_EQ(Resources::Load<Texture>("Material/Worse"), nullptr);
    EXPECT_TRUE(log.Contains("Bad.json")) << log.Text();
    EXPECT_TRUE(log.Contains("Worse.png")) << log.Text();
}

} // namespace
