// Sprite description files, fonts by resource path, and text formatting.
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>
#include <fstream>

#include "engine/assets/AssetsModule.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/PngFile.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextFormat.h"
#include "engine/ui/UiSystem.h"

using namespace eng;

namespace {

// A temporary asset root with a 32x16 PNG "UI/Sheet" and some sprite files.
struct SpriteFiles {
    // One folder per process: ctest runs the cases side by side.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("fitrun_ui_sprites_" + std::to_string(::getpid()));
    // Read while the members are initialised, before the constructor body replaces the roots, so
    // the destructor can put the earlier ones back.
    std::vector<std::string> oldRoots = Resources::Roots();

    SpriteFiles() {
        // Clears anything left by an earlier process that had the same id and ended without
        // cleaning up.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "UI");
        std::vector<std::uint8_t> px(32 * 16 * 4, 255);
        std::string err;
        EXPECT_TRUE(PngFile::Write((root / "UI/Sheet.png").string(), px.data(), 32, 16, true, err)) << err;
        // The rect takes the right half of the 32x16 sheet. The files after it each vary one
        // thing: no texture key, a border with two numbers, a texture that does not exist, and
        // text that is not JSON.
        Write("UI/Panel.sprite.json", R"({"texture": "UI/Sheet", "rect": [16, 0, 16, 16], "border": [4, 5, 6, 7]})");
        Write("UI/Sheet.sprite.json", R"({"border": [2, 2, 2, 2]})");
        Write("UI/Broken.sprite.json", R"({"texture": "UI/Sheet", "border": [1, 2]})");
        Write("UI/Lost.sprite.json", R"({"texture": "UI/Nowhere"})");
        Write("UI/Garbage.sprite.json", "{not json");
        Resources::SetRoots({root.string()});
        Resources::ClearCache();
    }
    // The roots go back first, then the cache is emptied so that later loads cannot get a sprite
    // from this folder, and the folder is deleted last.
    ~SpriteFiles() {
        Resources::SetRoots(oldRoots);
        Resources::ClearCache();
        std::filesystem::remove_all(root);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before anything tries to load it.
    void Write(const char* rel, const char* text) { std::ofstream(root / rel) << text; }
};

} // namespace

TEST(UiSprite, DescriptionFilesGiveRectsAndBorders) {
    World world;
    InitAssets();
    RegisterUiComponents();
    SpriteFiles files;

    auto panel = Resources::Load<Sprite>("UI/Panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->GetBorder(), (Vec4{4, 5, 6, 7}));
    EXPECT_EQ(panel->GetSize(), (Vec2{16, 16}));
    // Pixels count from the sprite's own rect, while the result is relative to the whole sheet: x
    // 0 is sheet pixel 16, and 16 / 32 is 0.5. The far corner is 32 / 32 and 16 / 16.
    EXPECT_EQ(panel->PixelToUv({0, 0}), (Vec2{0.5f, 0}));
    EXPECT_EQ(panel->PixelToUv({16, 16}), (Vec2{1, 1}));

    auto sheet = Resources::Load<Sprite>("UI/Sheet");
    ASSERT_TRUE(sheet) << "the texture defaults to the sprite's own path";
    EXPECT_EQ(sheet->GetSize(), (Vec2{32, 16}));
    EXPECT_TRUE(sheet->HasBorder());

    LogCapture log;
    auto broken = Resources::Load<Sprite>("UI/Broken");
    ASSERT_TRUE(broken) << "a bad border is ignored, the sprite still loads";
    EXPECT_FALSE(broken->HasBorder());
    EXPECT_TRUE(log.Contains("Broken.sprite.json")) << log.Text();
    // A missing texture fails the whole load, unlike a bad border, because there is nothing left
    // to show.
    EXPECT_FALSE(Resources::Load<Sprite>("UI/Lost"));
    EXPECT_TRUE(log.Contains("UI/Nowhere"));
    EXPECT_FALSE(Resources::Load<Sprite>("UI/Garbage"));
    EXPECT_TRUE(log.Contains("Garbage.sprite.json"));
}

TEST(UiTextFormat, CompositePatternsAlignTheirArguments) {
    struct Row {
        const char* pattern;
        std::initializer_list<std::string_view> args;
        const char* expect;
    } rows[] = {
        {"{0, 3} / 100", {"5"}, "  5 / 100"},
        {"{0, 3}/{1, 3}", {"5", "100"}, "  5/100"},
        {"{0,3}", {"1234"}, "1234"},             // too long: never cut
        {"[{0,-4}]", {"ab"}, "[ab  ]"},          // left-aligned
        {"{1}{0}", {"a", "b"}, "ba"},
        {"{0,4}", {"日本"}, "  日本"},           // width in characters, not bytes
        {"{{0}} {0}", {"x"}, "{0} x"},
    };
    for (const Row& r : rows) EXPECT_EQ(FormatComposite(r.pattern, r.args), r.expect) << r.pattern;

    LogCapture log;
    // A placeholder that cannot be filled is copied to the output as written, with a warning. The
    // three patterns here fail in different ways: no such argument, a width that is not a number,
    // and no closing brace.
    EXPECT_EQ(FormatComposite("{1} left", {"a"}), "{1} left") << "a missing argument stays visible";
    EXPECT_EQ(FormatComposite("{0,x}", {"a"}), "{0,x}");
    EXPECT_EQ(FormatComposite("open {0", {"a"}), "open {0");
    EXPECT_EQ(log.Warnings(), 3);
    // The width counts the whole result, sign included: 42 in width 5 gets three spaces, and -7 in
    // width 3 gets one.
    EXPECT_EQ(PadLeft(42, 5), "   42");
    EXPECT_EQ(PadLeft(-7, 3), " -7");
}

TEST(UiFont, LoadsByResourcePathForTextSettings) {
    World world;
    InitAssets();
    RegisterUiComponents();
    auto f = Resources::Load<Font>(Font::DefaultPath);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetPath(), Font::DefaultPath);
    // The glyph is a Japanese character, so a font with only Latin letters would not pass.
    EXPECT_TRUE(f->HasGlyph(U'語'));
    LogCapture log;
    // A missing font gives an empty result and a log entry that names the path, with no silent
    // switch to the default font.
    EXPECT_FALSE(Resources::Load<Font>("Fonts/NoSuchFont"));
    EXPECT_TRUE(log.Contains("Fonts/NoSuchFont"));
}
