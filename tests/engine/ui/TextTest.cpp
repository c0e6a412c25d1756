// Text layout with the shipped font: glyph quads, alignment, right-aligned
// numbers, wrapping, Japanese, the mesh-effect hook and atlas restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "UiTestWorld.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiMeshEffect.h"
#include "engine/ui/TextFormat.h"

using namespace eng;
using test::UiTestWorld;

namespace {

// Colours each glyph's top vertices red and bottom ones blue by position in
// the glyph, as a gradient effect would, and counts its calls.
class GradientProbe : public Component, public UiMeshEffect {
    ENG_COMPONENT(GradientProbe)
public:
    int calls = 0;
    // Size of the mesh at the latest call. It keeps its old value when the effect is not called,
    // so a change to 0 proves a call with an empty mesh.
    std::size_t lastCount = 0;
    void ModifyMesh(std::vector<DrawVertex>& v) override {
        ++calls;
        lastCount = v.size();
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Corner number within the glyph's six vertices: 0, 1 and 5 are its top corners, 2, 3
            // and 4 its bottom ones. This holds only for the vertex order that
            // GlyphQuadsComeAsSixVerticesInOrder checks.
            std::size_t k = i % 6;
            v[i].color = (k == 0 || k == 1 || k == 5) ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
        }
    }
};

// The box sits centred on the canvas, so the text's layout coordinates run from minus half the
// size to plus half: a width of 400 gives x from -200 to 200.
Text& AddText(UiTestWorld& ui, const char* s, Vec2 size, int fontSize, TextAnchor align = TextAnchor::UpperLeft) {
    GameObject& g = ui.AddBox("Text", *ui.canvasObj, {0, 0}, size);
    Text& t = g.AddComponent<Text>();
    t.SetText(s);
    t.SetFontSize(fontSize);
    t.SetAlignment(align);
    return t;
}

struct Bounds {
    // The box starts inside out, so the first vertex sets all four edges. An empty mesh leaves it
    // that way, with x0 above x1.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Bounds BoundsOf(const std::vector<DrawVertex>& v) {
    Bounds b;
    for (const DrawVertex& d : v) {
        b.x0 = std::min(b.x0, d.position.x);
        b.y0 = std::min(b.y0, d.position.y);
        b.x1 = std::max(b.x1, d.position.x);
        b.y1 = std::max(b.y1, d.position.y);
    }
    return b;
}

} // namespace

TEST(UiText, ShippedFontHasLatinAndJapanese) {
    std::shared_ptr<Font> f = Font::Default();
    ASSERT_TRUE(f) << "assets/Fonts/Mplus1-Bold.otf";
    // A failure prints the code point as a number, so 65 stands for 'A'.
    for (char32_t c : {U'A', U'z', U'0', U'あ', U'カ', U'日', U'語', U'回'}) EXPECT_TRUE(f->HasGlyph(c)) << int(c);

    UiTestWorld ui;
    Text& t = AddText(ui, "日本語テキスト", {800, 100}, 40);
    Canvas::UpdateAll();
    EXPECT_EQ(t.UpdateGeometry(1).size(), 7u * 6) << "one quad per Japanese glyph";
}

TEST(UiText, MissingOrBrokenFontFilesWarnAndGiveNothing) {
    // The capture has to exist before the two loads, as it is asked for what they log.
    LogCapture log;
    EXPECT_EQ(Font::LoadFile("/nonexistent/font.otf"), nullptr);
    EXPECT_TRUE(log.Contains("/nonexistent/font.otf"));
    // Here the name serves the warning: the font data is the first argument, and the log must
    // quote the second.
    EXPECT_EQ(Font::FromBytes("not a font at all", "Fonts/Broken.ttf"), nullptr);
    EXPECT_TRUE(log.Contains("Fonts/Broken.ttf"));
}

TEST(UiText, GlyphQuadsComeAsSixVerticesInOrder) {
    UiTestWorld ui;
    Text& t = AddText(ui, "AB g", {600, 100}, 48);
    t.SetColor({0.2f, 0.4f, 0.6f, 1});
    Canvas::UpdateAll();
    const auto& v = t.UpdateGeometry(1);
    // Four characters but three visible ones, so 18 vertices. The assertion stops the test here
    // because the loop below indexes up to v[17].
    ASSERT_EQ(v.size(), 3u * 6) << "the space has no quad";
    for (std::size_t g = 0; g < 3; ++g) {
        const DrawVertex* q = &v[g * 6];
        // top-left, top-right, bottom-right, bottom-right, bottom-left, top-left
        EXPECT_EQ(q[0].position, q[5].position) << g;
        EXPECT_EQ(q[2].position, q[3].position) << g;
        EXPECT_EQ(q[0].position.y, q[1].position.y) << g;
        EXPECT_EQ(q[2].position.y, q[4].position.y) << g;
        // Layout y points up, so the top corner has the larger y.
        EXPECT_GT(q[0].position.y, q[2].position.y) << g;
        EXPECT_EQ(q[0].position.x, q[4].position.x) << g;
        EXPECT_EQ(q[1].position.x, q[2].position.x) << g;
        EXPECT_LT(q[0].position.x, q[1].position.x) << g;
        // The atlas is bottom row first: the top of the glyph has the larger v.
        EXPECT_GT(q[0].uv.y, q[4].uv.y) << g;
        EXPECT_LT(q[0].uv.x, q[1].uv.x) << g;
        for (int k = 0; k < 6; ++k) EXPECT_EQ(q[k].color, (Color{0.2f, 0.4f, 0.6f, 1}));
    }
    EXPECT_LT(v[0].position.x, v[6].position.x) << "glyphs in reading order";
    // Index 16 is 2 * 6 + 4, the bottom-left corner of the third quad, which is g; index 4 is the
    // same corner of A.
    EXPECT_LT(v[16].position.y, v[4].position.y) << "the descender of g reaches below A";
}

TEST(UiText, MeshEffectRewritesEachRebuildOnce) {
    UiTestWorld ui;
    Text& t = AddText(ui, "Fit 99", {600, 100}, 40);
    GradientProbe& fx = t.GetGameObject().AddComponent<GradientProbe>();
    Canvas::UpdateAll();
    // Held as a copy and assigned again after the effect is disabled.
    auto v = t.UpdateGeometry(1);
    EXPECT_EQ(fx.calls, 1);
    // F, i, t, 9 and 9 have quads and the space has none, so the effect sees 30 vertices.
    EXPECT_EQ(fx.lastCount, 5u * 6);
    EXPECT_EQ(v[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(v[3].color, (Color{0, 0, 1, 1}));

    t.UpdateGeometry(1);
    // Setting the text it already has must not mark the mesh for rebuild, or the effect would run
    // a second time.
    t.SetText("Fit 99");
    t.UpdateGeometry(1);
    EXPECT_EQ(fx.calls, 1) << "nothing changed, nothing rebuilt";
    t.SetVerticesDirty();
    t.UpdateGeometry(1);
    EXPECT_EQ(fx.calls, 2) << "marked for rebuild";

    fx.SetEnabled(false);
    // Marked by hand, so the check does not depend on whether switching the effect off marks the
    // mesh itself.
    t.SetVerticesDirty();
    v = t.UpdateGeometry(1);
    EXPECT_EQ(fx.calls, 2) << "a disabled effect leaves the mesh alone";
    // A rebuild starts again from the text's own colour, here the default white, so no red from
    // the earlier pass is left.
    EXPECT_EQ(v[0].color, Color::White());

    fx.SetEnabled(true);
    t.SetText("");
    t.UpdateGeometry(1);
    // The last call left 30 here, so 0 shows that the effect also runs for an empty mesh.
    EXPECT_EQ(fx.lastCount, 0u) << "an empty text hands over no vertices";
}

TEST(UiText, RightAlignedNumbersKeepTheirColumn) {
    UiTestWorld ui;
    std::vector<Text*> texts;
    // Padded to five characters, 45 becomes three spaces and "45". Every number ends in 5, so the
    // last glyph has the same shape in each row and its right edge can be compared exactly.
    for (long long n : {5LL, 45LL, 345LL, 12345LL})
        texts.push_back(&AddText(ui, PadLeft(n, 5).c_str(), {400, 100}, 60, TextAnchor::UpperRight));
    Canvas::UpdateAll();
    float lastRight = 0, firstLeft = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto& v = texts[i]->UpdateGeometry(1);
        ASSERT_FALSE(v.empty());
        // Five from the end is corner 1 of the last quad: for 345 there are 18 vertices, and 13 is
        // 2 * 6 + 1.
        float right = v[v.size() - 5].position.x;   // top-right of the units digit
        if (i == 0) lastRight = right;
        EXPECT_FLOAT_EQ(right, lastRight) << texts[i]->GetText() << ": the units digit stays in its column";
        EXPECT_LE(right, 200.0f) << "inside the rect";
        // Spaces have no quads, so v[0] belongs to the first digit. firstLeft still holds the row
        // before, which had fewer digits.
        if (i > 0) { EXPECT_LT(v[0].position.x, firstLeft) << "more digits reach further left"; }
        firstLeft = v[0].position.x;
    }
    // Leading spaces count towards the line's width.
    Text& bare = AddText(ui, "5", {400, 100}, 60);
    Text& padded = AddText(ui, "    5", {400, 100}, 60);
    // A space has no quad but does have an advance. It is asked for at 60, the font size of both
    // texts, so that it matches their widths.
    float space = Font::Default()->GetGlyph(U' ', 60).advance;
    EXPECT_GT(space, 0);
    EXPECT_NEAR(padded.GetPreferredWidth(), bare.GetPreferredWidth() + 4 * space, 0.01f);
}

TEST(UiText, AlignmentPlacesTheBlockInTheRect) {
    UiTestWorld ui;
    struct Row {
        TextAnchor align;
        int col, row;   // 0 left/top, 1 centre, 2 right/bottom
    } rows[] = {
        {TextAnchor::UpperLeft, 0, 0},   {TextAnchor::UpperCenter, 1, 0}, {TextAnchor::MiddleCenter, 1, 1},
        {TextAnchor::MiddleRight, 2, 1}, {TextAnchor::LowerLeft, 0, 2},   {TextAnchor::LowerRight, 2, 2},
    };
    // Every row adds one more text to the same canvas. They overlap, but each is measured from its
    // own mesh.
    for (const Row& r : rows) {
        Text& t = AddText(ui, "HUD", {600, 300}, 50, r.align);   // rect -300..300, -150..150
        Canvas::UpdateAll();
        Bounds b = BoundsOf(t.UpdateGeometry(1));
        float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
        std::string where = "alignment " + std::to_string(int(r.align));
        // The tolerances leave room for the gap between a glyph's visible edge and the line box
        // that is aligned. It is larger vertically, as a line is taller than its capitals.
        if (r.col == 0) { EXPECT_NEAR(b.x0, -300, 8) << where; }
        if (r.col == 1) { EXPECT_NEAR(cx, 0, 8) << where; }
        if (r.col == 2) { EXPECT_NEAR(b.x1, 300, 8) << where; }
        if (r.row == 0) { EXPECT_NEAR(b.y1, 150, 25) << where; }
        if (r.row == 1) { EXPECT_NEAR(cy, 0, 12) << where; }
        if (r.row == 2) { EXPECT_NEAR(b.y0, -150, 25) << where; }
        // The checks above accept an edge on either side of the rect's border; this one rules out
        // spilling over it.
        EXPECT_TRUE(b.x0 >= -300 && b.x1 <= 300 && b.y0 >= -150 && b.y1 <= 150) << where;
    }
}

TEST(UiText, WrapsAtSpacesOrBetweenJapaneseCharactersAndSpacesLines) {
    UiTestWorld ui;
    // Counts lines by the bottom edge of each glyph, rounded to tens of units, so -38 and -41 both
    // count as -4. Exact counts need letters that stand on the baseline, as the capitals here do.
    auto lineCount = [](const std::vector<DrawVertex>& v) {
        std::set<int> tops;
        for (std::size_t i = 0; i < v.size(); i += 6) tops.insert(int(std::lround(v[i + 4].position.y / 10)));
        return tops.size();
    };
    Text& latin = AddText(ui, "PUSH THE BUTTON", {180, 400}, 40);
    // A kana takes about 40 units at this size, so four fit in 170 and ten need three lines: 4, 4
    // and 2.
    Text& japanese = AddText(ui, "あいうえおかきくけこ", {170, 400}, 40);
    Canvas::UpdateAll();
    const auto& lv = latin.UpdateGeometry(1);
    EXPECT_EQ(lineCount(lv), 3u) << "one word a line";
    // 4 + 3 + 6 letters; the two spaces have no quads.
    EXPECT_EQ(lv.size(), 13u * 6) << "no glyph lost at the breaks";
    // The rect ends at x = 90, and half a unit is slack. lv is read before the wrap mode changes
    // below, which gives this text a new mesh.
    for (const DrawVertex& d : lv) EXPECT_LE(d.position.x, 90.5f);
    EXPECT_GE(lineCount(japanese.UpdateGeometry(1)), 3u) << "Japanese breaks anywhere";

    latin.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_EQ(lineCount(latin.UpdateGeometry(1)), 1u);

    // Line spacing scales the distance between baselines.
    Text& two = AddText(ui, "A\nA", {400, 400}, 40);
    Canvas::UpdateAll();
    // Both lines hold the same letter, so the distance between their top edges equals the distance
    // between baselines. The line break has no quad, which makes v[6] the second A.
    auto gap = [&] {
        const auto& v = two.UpdateGeometry(1);
        return v[0].position.y - v[6].position.y;
    };
    float single = gap();
    two.SetLineSpacing(2);
    EXPECT_NEAR(gap(), 2 * single, 1.01f);
    // Without this, a gap of 0 would pass the doubling check above. At size 40 the lines must be
    // more than 36 units apart.
    EXPECT_GT(single, 40.0f * 0.9f);
}

TEST(UiText, GlyphsFollowTheCanvasScaleAndKeepTheirLayoutSize) {
    UiTestWorld ui;
    Text& t = AddText(ui, "H", {400, 100}, 40);
    Canvas::UpdateAll();
    // Both meshes come from the same text, so each is copied to outlast the other build.
    auto one = t.UpdateGeometry(1);
    auto two = t.UpdateGeometry(2);   // a screen twice as dense
    ASSERT_EQ(one.size(), 6u);
    ASSERT_EQ(two.size(), 6u);
    float h1 = one[0].position.y - one[4].position.y, h2 = two[0].position.y - two[4].position.y;
    EXPECT_NEAR(h1, h2, 1.0f) << "the same size in layout units";
    float uvH1 = one[0].uv.y - one[4].uv.y, uvH2 = two[0].uv.y - two[4].uv.y;
    // The glyph covers twice the pixel rows in the atlas, so its v range doubles while its layout
    // height stays the same. The comparison needs both glyphs in an atlas of one size.
    EXPECT_NEAR(uvH2, 2 * uvH1, 2.0f / 1024) << "rasterised at twice the pixels";
}

TEST(UiText, AtlasRestartRebuildsTextsThatUsedIt) {
    UiTestWorld ui;
    std::shared_ptr<Font> font = Font::LoadFile(std::string(FITRUN_ASSET_DIR) + "/" + Font::DefaultPath + ".otf");
    ASSERT_TRUE(font);
    Text& first = AddText(ui, "亜", {400, 400}, 300);
    // Set before the first geometry is built, so that the glyph goes into the atlas that the
    // second text fills.
    first.SetFont(font);
    Canvas::UpdateAll();
    first.UpdateGeometry(1);
    std::uint64_t builds = first.RebuildCount();
    std::uint32_t gen = font->GetAtlasGeneration();

    // Enough large glyphs to fill the atlas, grow it and start it over.
    Text& flood = AddText(ui, "一二三四五六七八九十百千万円年月日時分秒上下左右中大小山川田人口目耳手足力", {4000, 4000}, 300);
    flood.SetFont(font);
    Canvas::UpdateAll();
    // The atlas restarts while this one text is being built, yet all 37 characters must still have
    // their quads.
    EXPECT_EQ(flood.UpdateGeometry(1).size(), 37u * 6);
    EXPECT_NE(font->GetAtlasGeneration(), gen);

    // Nothing was set on this text since its last build, so only the atlas restart can cause the
    // rebuild. Its character is not among the flood's, so the flood did not put it back.
    const auto& v = first.UpdateGeometry(1);
    EXPECT_GT(first.RebuildCount(), builds) << "stale atlas coordinates are rebuilt";
    ASSERT_EQ(v.size(), 6u);
    const GlyphInfo& g = font->GetGlyph(U'亜', 300);
    // Vertex 4 is the bottom-left corner and matches uv0. At scale 1 the pixel size equals the
    // font size, so the lookup with 300 finds the glyph the text used.
    EXPECT_FLOAT_EQ(v[4].uv.x, g.uv0.x);
    EXPECT_FLOAT_EQ(v[4].uv.y, g.uv0.y);
}

TEST(UiText, ReplacedAtlasOutlivesTheFrameThatReplacedIt) {
    // Batches recorded before the restart still name the old atlas when the
    // renderer draws them at the end of the frame.
    UiTestWorld ui;
    std::shared_ptr<Font> font = Font::LoadFile(std::string(FITRUN_ASSET_DIR) + "/" + Font::DefaultPath + ".otf");
    ASSERT_TRUE(font);
    ui.world.Frame(1.0 / 60);
    // A weak pointer, so the test itself does not keep the old atlas alive.
    std::weak_ptr<Texture> first = font->GetAtlas();
    const std::uint32_t gen = font->GetAtlasGeneration();
    const char32_t flood[] = U"一二三四五六七八九十百千万円年月日時分秒上下左右中大小山川田人口目耳手足力";
    for (const char32_t* c = flood; *c; ++c) font->GetGlyph(*c, 300);
    ASSERT_NE(font->GetAtlasGeneration(), gen);
    EXPECT_FALSE(first.expired()) << "replaced in this frame";

    ui.world.Frame(1.0 / 60);
    // A new character at a new size. The old atlas goes when the font is asked for a glyph in a
    // later frame, so the frame alone is not what the test relies on.
    font->GetGlyph(U'亜', 301);
    EXPECT_TRUE(first.expired()) << "let go once a later frame asks for glyphs";
}

TEST(UiText, FullAtlasStartsOverAtItsSizeUnlessOneFrameFillsIt) {
    // Glyphs of earlier frames are dropped before the atlas grows: a phone
    // keeps a 4 MB atlas rather than 16 MB for the few glyphs still shown.
    UiTestWorld ui;
    std::shared_ptr<Font> font = Font::LoadFile(std::string(FITRUN_ASSET_DIR) + "/" + Font::DefaultPath + ".otf");
    ASSERT_TRUE(font);
    const int first = font->GetAtlasSize();
    const char32_t flood[] = U"一二三四五六七八九十百千万円年月日時分秒上下左右中大小山川田人口目耳手足力";
    // Asks for glyphs until the atlas generation changes, and stops there so that no further glyph
    // disturbs the result. Returns false if the characters run out first.
    auto fill = [&](int px) {
        const std::uint32_t gen = font->GetAtlasGeneration();
        for (const char32_t* c = flood; *c && font->GetAtlasGeneration() == gen; ++c) font->GetGlyph(*c, px);
        return font->GetAtlasGeneration() != gen;
    };
    // The font was loaded before this frame, so its atlas counts as an earlier frame's and
    // restarts at the same size when it fills.
    ui.world.Frame(1.0 / 60);
    ASSERT_TRUE(fill(300));
    EXPECT_EQ(font->GetAtlasSize(), first) << "filled over earlier frames: started over";

    ui.world.Frame(1.0 / 60);
    // Each fill uses another pixel size, because glyphs already in the atlas would take no new
    // room.
    ASSERT_TRUE(fill(301));
    ASSERT_TRUE(fill(302)) << "the same frame fills the new atlas too";
    // The size is a side length, so doubling it takes four times the memory. The second fill found
    // an atlas begun in this same frame, with nothing older to drop.
    EXPECT_EQ(font->GetAtlasSize(), 2 * first) << "one frame's glyphs need more room";
}
