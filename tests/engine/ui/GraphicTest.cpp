// Geometry of images, raw images and the shadow effect, and the canvas's batches.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "UiTestWorld.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

using namespace eng;
using test::UiTestWorld;

namespace {

// The border is a quarter of the texture on each side, 16 of 64, which is where the 0.25 texture
// coordinate in the nine-slice test comes from. Each call makes a new texture, so images meant to
// share a batch must share one returned sprite.
std::shared_ptr<Sprite> BorderedSprite() { return Sprite::Create(Texture::Create(64, 64), Vec4{16, 16, 16, 16}); }

// Area and centroid of a triangle list.
struct Coverage {
    float area = 0;
    Vec2 centroid;
};
// Half the cross product gives each triangle's area, and taking its absolute value makes the
// winding irrelevant. Triangles that overlap are counted twice, so an area check also catches
// doubled geometry.
Coverage Cover(const std::vector<DrawVertex>& v) {
    Coverage c;
    Vec2 sum;
    // Comparing i + 2 with the size, rather than subtracting from an unsigned size, keeps an empty
    // list from wrapping round.
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec3 a = v[i].position, b = v[i + 1].position, d = v[i + 2].position;
        float area = std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
        c.area += area;
        sum += Vec2{(a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3} * area;
    }
    // Each triangle's centre was weighted by its area, so the sum is divided by the total. The
    // guard avoids dividing by zero when nothing is covered.
    if (c.area > 0) c.centroid = sum / c.area;
    return c;
}

// The dead band turns rounding noise around zero into exactly 0, so a fill that is symmetric about
// an axis can be compared with == against a 0 in the table.
float Sign(float v) { return v > 1e-3f ? 1.0f : (v < -1e-3f ? -1.0f : 0.0f); }

} // namespace

TEST(UiImage, NineSliceKeepsBordersAndShrinksThemWhenTooSmall) {
    UiTestWorld ui;
    struct Row {
        const char* fault;
        Vec2 size;
        bool fillCenter;
        float ppuMultiplier;
        std::size_t vertices;
        // Two 16-unit borders need 32 units, so a rect 20 wide scales them by 20/32 to 10 each.
        // The middle column then has no width, leaving 6 quads or 36 vertices instead of 9 quads
        // or 54. A multiplier of 2 gives 16/2 = 8.
        float left;   // width of the bottom-left corner quad
    } rows[] = {
        {"borders keep their pixel size", {300, 100}, true, 1, 54, 16},
        {"no centre when not filled", {300, 100}, false, 1, 48, 16},
        {"borders wider than the rect shrink to meet", {20, 100}, true, 1, 36, 10},
        {"the multiplier thins the borders", {300, 100}, true, 2, 54, 8},
    };
    for (const Row& r : rows) {
        GameObject& g = ui.AddBox("Panel", *ui.canvasObj, {0, 0}, r.size);
        Image& img = g.AddComponent<Image>();
        img.SetSprite(BorderedSprite());
        img.SetImageType(ImageType::Sliced);
        img.SetFillCenter(r.fillCenter);
        // The multiplier is set through the component's named setting, the way serialized data
        // reaches it. Rows with 1 rely on the default.
        if (r.ppuMultiplier != 1) {
            SettingReadContext ctx;
            Image::StaticType().FindSetting("m_PixelsPerUnitMultiplier")->read(img, Json(r.ppuMultiplier), ctx);
        }
        Canvas::UpdateAll();
        const auto& v = img.UpdateGeometry(1);
        // The count is asserted, not just expected, because the checks below index into the list.
        ASSERT_EQ(v.size(), r.vertices) << r.fault;
        // The first quad is the bottom-left corner: its far edge is one border in.
        EXPECT_FLOAT_EQ(v[0].position.x, -r.size.x / 2) << r.fault;
        // For the 300-wide panel this is -150 + 16 = -134. For the 20-wide one it is -10 + 10 = 0,
        // where the left and right borders meet.
        EXPECT_FLOAT_EQ(v[1].position.x, -r.size.x / 2 + r.left) << r.fault;
        // The corner shows the sprite's corner: a quarter of the texture.
        EXPECT_FLOAT_EQ(v[1].uv.x, 0.25f) << r.fault;
        GameObject::Destroy(g);
        // Destroy is deferred until this flush, so without it the old panel would still be on the
        // canvas in the next row.
        ui.world.DestroyFlush();
    }
}

TEST(UiImage, RadialFillSweepsFromItsOriginInItsDirection) {
    UiTestWorld ui;
    GameObject& g = ui.AddBox("Spinner", *ui.canvasObj, {0, 0}, {200, 100});
    Image& img = g.AddComponent<Image>();
    img.SetImageType(ImageType::Filled);
    img.SetFillMethod(FillMethod::Radial360);
    struct Row {
        float amount;
        FillOrigin origin;
        bool clockwise;
        float areaFraction;   // < 0: not checked (radial fills are angular, not areal)
        // Both signs are 0 for a full fill, whose centroid is the box's centre. The half fill from
        // the left covers the top half, so only its x is 0.
        Vec2 quadrant;        // sign of the covered part's centroid
    } rows[] = {
        {0.25f, FillOrigin::Bottom, true, 0.25f, {-1, -1}},   // bottom, clockwise: towards the left
        {0.25f, FillOrigin::Bottom, false, 0.25f, {1, -1}},
        {0.25f, FillOrigin::Top, true, 0.25f, {1, 1}},
        {0.5f, FillOrigin::Left, true, 0.5f, {0, 1}},        // left to right over the top
        {0.75f, FillOrigin::Right, false, 0.75f, {-1, 1}},
        {0.1f, FillOrigin::Right, false, -1, {1, 1}},
        {1.0f, FillOrigin::Bottom, true, 1.0f, {0, 0}},
    };
    for (const Row& r : rows) {
        img.SetFillAmount(r.amount);
        img.SetFillOrigin(int(r.origin));
        img.SetFillClockwise(r.clockwise);
        Canvas::UpdateAll();
        Coverage c = Cover(img.UpdateGeometry(1));
        std::string where = std::to_string(r.amount) + " from " + std::to_string(int(r.origin)) +
                            (r.clockwise ? " cw" : " ccw");
        // Area matches the amount when the sweep ends on an axis: a quarter of 200 x 100 is one
        // 100 x 50 quadrant, or 5000. The 0.1 fill stops inside a quadrant, where the 2:1 box
        // breaks that equality, so only its direction is tested.
        if (r.areaFraction >= 0) { EXPECT_NEAR(c.area, r.areaFraction * 200 * 100, 1.0f) << where; }
        EXPECT_EQ(Sign(c.centroid.x), r.quadrant.x) << where;
        EXPECT_EQ(Sign(c.centroid.y), r.quadrant.y) << where;
    }
    img.SetFillAmount(0);
    EXPECT_TRUE(img.UpdateGeometry(1).empty()) << "an empty fill draws nothing";
}

TEST(UiImage, HorizontalFillCutsGeometryAndUvsTogether) {
    UiTestWorld ui;
    GameObject& g = ui.AddBox("Bar", *ui.canvasObj, {0, 0}, {100, 20});
    Image& img = g.AddComponent<Image>();
    img.SetImageType(ImageType::Filled);
    img.SetFillMethod(FillMethod::Horizontal);
    img.SetFillAmount(0.3f);
    Canvas::UpdateAll();
    auto v = img.UpdateGeometry(1);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].position.x, -50);   // top-left
    // 30% of 100 units from the left edge: -50 + 30 = -20.
    EXPECT_FLOAT_EQ(v[1].position.x, -20);   // top-right
    EXPECT_FLOAT_EQ(v[1].uv.x, 0.3f);
    img.SetFillOrigin(1);   // from the right
    v = img.UpdateGeometry(1);
    // Filling from the right keeps the last 30 units, so the left edge moves to 50 - 30 = 20 and
    // its texture coordinate to 1 - 0.3 = 0.7.
    EXPECT_FLOAT_EQ(v[0].position.x, 20);
    EXPECT_FLOAT_EQ(v[0].uv.x, 0.7f);
}

TEST(UiRawImage, ScrolledRectRepeatsTheTexture) {
    UiTestWorld ui;
    GameObject& g = ui.AddBox("Background", *ui.canvasObj, {0, 0}, {100, 100});
    RawImage& raw = g.AddComponent<RawImage>();
    auto tex = Texture::Create(8, 8);
    // Starting from Clamp is a precondition: otherwise the Repeat check further down would prove
    // nothing.
    ASSERT_EQ(tex->GetWrap(), TextureWrap::Clamp);
    raw.SetTexture(tex);
    EXPECT_EQ(tex->GetWrap(), TextureWrap::Clamp) << "a rect inside 0..1 leaves the texture alone";

    // The first two numbers are the offset and the last two the size, so the far corner lands at
    // 0.75 + 1 = 1.75 and 0.5 + 1 = 1.5.
    raw.SetUVRect({0.75f, 0.5f, 1, 1});
    Canvas::UpdateAll();
    const auto& v = raw.UpdateGeometry(1);
    ASSERT_EQ(v.size(), 6u);
    // Coordinates run past 1 (not clamped, not folded back), and the texture repeats.
    EXPECT_FLOAT_EQ(v[4].uv.x, 0.75f);   // bottom-left
    EXPECT_FLOAT_EQ(v[4].uv.y, 0.5f);
    EXPECT_FLOAT_EQ(v[1].uv.x, 1.75f);   // top-right
    EXPECT_FLOAT_EQ(v[1].uv.y, 1.5f);
    EXPECT_EQ(tex->GetWrap(), TextureWrap::Repeat);

    // Scrolling for a long time keeps one texture's width on screen with a small offset.
    for (int i = 0; i < 1000; ++i) raw.ScrollUV({0.37f, -0.21f});
    // The steps add up to +370 and -210 whole textures, so the negative direction must wrap into
    // 0..1 as well. Ranges are checked instead of exact values because a thousand float additions
    // accumulate rounding.
    Vec4 r = raw.GetUVRect();
    EXPECT_GE(r.x, 0);
    EXPECT_LT(r.x, 1);
    EXPECT_GE(r.y, 0);
    EXPECT_LT(r.y, 1);
    EXPECT_EQ(r.z, 1);
    EXPECT_EQ(r.w, 1);
}

TEST(UiShadow, DrawsAnOffsetCopyBehindInItsColour) {
    UiTestWorld ui;
    GameObject& g = ui.AddBox("Title", *ui.canvasObj, {0, 0}, {100, 50});
    Image& img = g.AddComponent<Image>();
    img.SetColor({1, 1, 0, 0.8f});
    Shadow& sh = g.AddComponent<Shadow>();
    sh.SetEffectDistance({3, -4});
    sh.SetEffectColor({0, 0, 0, 0.5f});
    Canvas::UpdateAll();
    auto v = img.UpdateGeometry(1);
    // Six vertices for the shadow's quad, then six for the image's own, so vertex i of the shadow
    // pairs with i + 6.
    ASSERT_EQ(v.size(), 12u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].position.x, v[i + 6].position.x + 3) << "shadow first, moved";
        EXPECT_FLOAT_EQ(v[i].position.y, v[i + 6].position.y - 4);
        // The effect's alpha is multiplied by the graphic's: 0.5 * 0.8 = 0.4.
        EXPECT_EQ(v[i].color, (Color{0, 0, 0, 0.4f})) << "alpha follows the graphic's";
        EXPECT_EQ(v[i + 6].color, (Color{1, 1, 0, 0.8f}));
    }
    sh.SetEnabled(false);
    EXPECT_EQ(img.UpdateGeometry(1).size(), 6u) << "disabling the shadow rebuilds without it";
}

TEST(UiShadow, AnOutlineSurroundsTheGraphicOnEverySide) {
    UiTestWorld ui;
    GameObject& g = ui.AddBox("Title", *ui.canvasObj, {0, 0}, {100, 50});
    Image& img = g.AddComponent<Image>();
    Shadow& sh = g.AddComponent<Shadow>();
    sh.SetEffectDistance({3, 3});
    sh.SetEffectColor({0, 0, 0, 1});
    sh.SetOutline(true);
    Canvas::UpdateAll();
    auto v = img.UpdateGeometry(1);
    ASSERT_EQ(v.size(), 6u * 9) << "eight copies and the graphic";
    // A set ignores the order of the copies and drops duplicates, so two copies at the same offset
    // would leave fewer than eight entries and fail.
    std::set<std::pair<float, float>> offsets;
    for (int k = 0; k < 8; ++k) {
        // Vertex 48 is the first of the graphic itself, after 8 copies of 6 vertices. One vertex
        // per copy is enough to read its offset.
        offsets.insert({v[std::size_t(k * 6)].position.x - v[48].position.x,
                        v[std::size_t(k * 6)].position.y - v[48].position.y});
        EXPECT_EQ(v[std::size_t(k * 6)].color, (Color{0, 0, 0, 1}));
    }
    EXPECT_EQ(offsets, (std::set<std::pair<float, float>>{
                           {3, 3}, {-3, 3}, {3, -3}, {-3, -3}, {3, 0}, {-3, 0}, {0, 3}, {0, -3}}));
    EXPECT_EQ(v[48].color, Color::White()) << "the graphic itself draws last, over its outline";
    sh.SetOutline(false);
    EXPECT_EQ(img.UpdateGeometry(1).size(), 12u) << "back to one shadow";
}

TEST(UiCanvas, BatchesByTextureAndTintsWithoutRebuilding) {
    UiTestWorld ui;
    // One sprite shared by all three images gives them the same texture, which the single batch
    // depends on.
    auto sprite = BorderedSprite();
    Image& a = ui.AddBox("A", *ui.canvasObj, {-100, 0}, {50, 50}).AddComponent<Image>();
    Image& b = ui.AddBox("B", *ui.canvasObj, {0, 0}, {50, 50}).AddComponent<Image>();
    Image& c = ui.AddBox("C", *ui.canvasObj, {100, 0}, {50, 50}).AddComponent<Image>();
    a.SetSprite(sprite);
    b.SetSprite(sprite);
    c.SetSprite(sprite);
    Canvas::UpdateAll();
    ui.canvas->BuildBatches();
    ASSERT_EQ(ui.canvas->Batches().size(), 1u) << "one texture, one batch";
    EXPECT_EQ(ui.canvas->Batches()[0].count, 18u);
    // Canvas space: the canvas is centred on the screen, B at its centre.
    EXPECT_FLOAT_EQ(ui.canvas->BatchVertices()[6].position.x, -25);

    // A and C still share a texture, but joining them would change the draw order around B, so the
    // run becomes A, B, C.
    b.SetSprite(nullptr);
    Canvas::UpdateAll();
    ui.canvas->BuildBatches();
    EXPECT_EQ(ui.canvas->Batches().size(), 3u) << "a different texture in between splits the run";

    std::uint64_t builds = a.RebuildCount();
    a.SetTint({0.5f, 0.5f, 0.5f, 1});
    // No layout pass runs in between: the tint is applied while batching, and the unchanged
    // rebuild count shows that A's geometry was reused.
    ui.canvas->BuildBatches();
    EXPECT_EQ(a.RebuildCount(), builds);
    EXPECT_EQ(ui.canvas->BatchVertices()[0].color, (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST(UiCanvas, DisabledOrInactiveTreesAreNotDrawn) {
    UiTestWorld ui;
    GameObject& panel = ui.AddBox("Panel", *ui.canvasObj, {0, 0}, {50, 50});
    panel.AddComponent<Image>();
    GameObject& nested = ui.AddBox("Nested", *ui.canvasObj, {0, 0}, {50, 50});
    Canvas& nestedCanvas = nested.AddComponent<Canvas>();
    ui.AddBox("Inner", nested, {0, 0}, {10, 10}).AddComponent<Image>();
    Canvas::UpdateAll();
    EXPECT_EQ(ui.canvas->GetDrawList().size(), 2u) << "a nested canvas draws with its parent";

    nestedCanvas.SetOverrideSorting(true);
    nestedCanvas.SetSortingOrder(5);
    Canvas::UpdateAll();
    EXPECT_EQ(ui.canvas->GetDrawList().size(), 1u);
    EXPECT_EQ(nestedCanvas.GetDrawList().size(), 1u) << "with its own sorting it draws itself";
    // Sorting order 5 puts the nested canvas above its parent, so it comes first in a top-first
    // list.
    EXPECT_EQ(Canvas::DrawUnitsTopFirst().front(), &nestedCanvas);

    // Dropping the override hands the nested canvas back to its parent's list. The list can then
    // be empty only if the disabled canvas hides Inner and the inactive panel hides its own image.
    nestedCanvas.SetOverrideSorting(false);
    nestedCanvas.SetEnabled(false);
    panel.SetActive(false);
    Canvas::UpdateAll();
    EXPECT_TRUE(ui.canvas->GetDrawList().empty());
}
