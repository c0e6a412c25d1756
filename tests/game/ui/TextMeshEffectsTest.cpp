// The text mesh effects on a short text: gradient ends by corner, colours
// clamped to what a vertex can carry, the wave's rise by glyph index and its
// carry-over between rebuilds, the jitter's radius; and the loading widgets.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/AssetsModule.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/GradationController.h"
#include "game/ui/LoadingBarCtrl.h"
#include "game/ui/TestLoadingImage.h"
#include "game/ui/TestLoadingText.h"
#include "game/ui/TextVertexController.h"
#include "game/app/GameComponents.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace eng;
using game::GlyphGradientEffect;
using game::GradationController;
using game::LoadingBarCtrl;
using game::TestLoadingImage;
using game::TestLoadingText;
using game::TextVertexController;
using test::UiTestWorld;

namespace {

// Builds short texts in a UI test world, lets a mesh effect work on them and compares the vertices
// that come out with a plain build or with worked values. The path is the same in most vertex
// tests: AddText, add the effect, Canvas::UpdateAll, then UpdateGeometry, which rebuilds only when
// the text has been marked dirty. Several checks rest on that, either by marking the text by hand
// or by showing that nothing changed without it. The loading widgets are stepped by hand with
// fixed times, so their states and values can be listed step by step. The last test loads the real
// template and checks that its parts are present and connected.
Text& AddText(UiTestWorld& ui, const char* s) {
    Text& t = ui.AddBox("Text", *ui.canvasObj, {0, 0}, {900, 200}).AddComponent<Text>();
    t.SetText(s);
    t.SetFontSize(60);
    t.SetAlignment(TextAnchor::MiddleCenter);
    t.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    return t;
}

// The text's vertices as built with the effect off (the reference for offsets).
std::vector<DrawVertex> PlainVertices(Text& text, Component& effect) {
    // The effect is off only for this one build. With it off, a wave does not advance its step, so
    // taking the reference leaves the effect's state as it was.
    effect.SetEnabled(false);
    text.SetVerticesDirty();
    // Copied by value, because UpdateGeometry hands out the text's own vertices and the next
    // rebuild replaces them.
    std::vector<DrawVertex> v = text.UpdateGeometry(1);
    effect.SetEnabled(true);
    // Leaves the text marked, so the caller's next UpdateGeometry is a real rebuild with the
    // effect on.
    text.SetVerticesDirty();
    return v;
}

// A glyph is six vertices, of which 0, 1 and 5 are the upper ones. Vertex 11 gives 11 % 6 = 5 and
// is a top corner; vertex 10 gives 4 and is a bottom one.
bool IsTopCorner(std::size_t i) {
    std::size_t k = i % 6;
    return k == 0 || k == 1 || k == 5;
}

} // namespace

TEST(GradationController, ColoursTopAndBottomCornersAndKeepsPlaces) {
    UiTestWorld ui;
    Text& text = AddText(ui, "Go!");
    // A green of its own, so that replacing can be told from tinting: red multiplied by this
    // colour would come out as 0.2, not 1.
    text.SetColor({0.2f, 0.9f, 0.3f, 1});
    auto& fx = text.GetGameObject().AddComponent<GradationController>();
    fx.SetColor({1, 0, 0, 1}, {0, 0, 1, 0.6f});
    Canvas::UpdateAll();
    std::vector<DrawVertex> plain = PlainVertices(text, fx);
    const std::vector<DrawVertex>& v = text.UpdateGeometry(1);
    // Three glyphs of six vertices. The loop indexes both vectors, so the size has to be right
    // before it starts.
    ASSERT_EQ(v.size(), 3u * 6);
    for (std::size_t i = 0; i < v.size(); ++i) {
        // The bottom colour goes through ToVertexColor because its alpha of 0.6 is rounded to 8
        // bits on the way to a vertex. The top has only zeros and ones, which rounding leaves
        // unchanged.
        Color want = IsTopCorner(i) ? Color{1, 0, 0, 1} : GlyphGradientEffect::ToVertexColor({0, 0, 1, 0.6f});
        EXPECT_EQ(v[i].color, want) << "vertex " << i << ": the text's own colour is replaced";
        EXPECT_EQ(v[i].position, plain[i].position) << "vertex " << i;
        EXPECT_EQ(v[i].uv, plain[i].uv) << "vertex " << i;
    }
}

TEST(GradationController, ColourChangesShowAtTheNextRebuildClamped) {
    // Colours may leave 0..1 (AddAlpha does not clamp, data may say 1.5);
    // what reaches the vertices is clamped and rounded to 8 bits.
    struct Row {
        const char* fault;
        Color top, bottom;
        float addAlpha;
        Color wantTop, wantBottom;
    };
    // Adding 0.5 to an alpha of 0.8 gives 1.3, drawn as 1; 0.2 - 0.7 gives -0.5, drawn as 0. In
    // the last row a channel of 0.5 is 127.5 of 255 and rounds up to 128.
    const Row rows[] = {
        {"alpha pushed above 1 is drawn opaque", {1, 1, 1, 0.8f}, {0, 0, 0, 0.8f}, 0.5f, {1, 1, 1, 1}, {0, 0, 0, 1}},
        {"alpha pushed below 0 is drawn clear", {1, 1, 1, 0.2f}, {0, 0, 0, 0.2f}, -0.7f, {1, 1, 1, 0}, {0, 0, 0, 0}},
        {"channels out of range in data are clamped", {1.5f, -0.2f, 0.5f, 1}, {2, 2, -1, 1}, 0,
         {1, 0, 128.0f / 255, 1}, {1, 1, 0, 1}},
    };
    for (const Row& r : rows) {
        UiTestWorld ui;
        Text& text = AddText(ui, "ab");
        auto& fx = text.GetGameObject().AddComponent<GradationController>();
        Canvas::UpdateAll();
        // Builds the geometry once with the effect's first colours. The text is then no longer
        // marked, so the colour changes that follow cannot slip into a first build.
        text.UpdateGeometry(1);
        fx.SetColor(r.top, r.bottom);
        fx.AddAlpha(r.addAlpha);
        EXPECT_FLOAT_EQ(fx.GetColorTop().a, r.top.a + r.addAlpha) << r.fault << ": the setting itself is not clamped";
        // Still the white of the earlier build: SetColor and AddAlpha only store values. A caller
        // that wants them seen has to mark the text itself, as the next line does.
        EXPECT_EQ(text.UpdateGeometry(1)[0].color, Color::White()) << r.fault << ": no rebuild is requested";
        text.SetVerticesDirty();
        const std::vector<DrawVertex>& v = text.UpdateGeometry(1);
        ASSERT_EQ(v.size(), 12u);
        // Vertex 5 is a top corner of the first glyph and vertex 10 a bottom corner of the second,
        // so both colours are checked and on different glyphs.
        EXPECT_EQ(v[5].color, r.wantTop) << r.fault;
        EXPECT_EQ(v[10].color, r.wantBottom) << r.fault;
    }
}

// There is no SetVerticesDirty here on purpose: SetEnabled has to ask for the rebuild itself,
// unlike the colour setters in the test above.
TEST(GradationController, SwitchingItOnOrOffShowsAtOnce) {
    UiTestWorld ui;
    Text& text = AddText(ui, "ab");
    auto& fx = text.GetGameObject().AddComponent<GradationController>();
    fx.SetColor({1, 0, 0, 1}, {0, 1, 0, 1});
    Canvas::UpdateAll();
    EXPECT_EQ(text.UpdateGeometry(1)[0].color, Color(1, 0, 0, 1));
    fx.SetEnabled(false);
    EXPECT_EQ(text.UpdateGeometry(1)[0].color, Color::White()) << "off: the text's own colours";
    fx.SetEnabled(true);
    EXPECT_EQ(text.UpdateGeometry(1)[0].color, Color(1, 0, 0, 1)) << "on again";
}

TEST(GradationController, SetAlphaKeepsRedGreenBlue) {
    UiTestWorld ui;
    auto& fx = AddText(ui, "a").GetGameObject().AddComponent<GradationController>();
    // Top and bottom begin with different alphas, so the checks show that SetAlpha writes one
    // value to both and leaves their other channels apart.
    fx.SetColor({0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f});
    fx.SetAlpha(0.25f);
    EXPECT_EQ(fx.GetColorTop(), (Color{0.1f, 0.2f, 0.3f, 0.25f}));
    EXPECT_EQ(fx.GetColorBottom(), (Color{0.5f, 0.6f, 0.7f, 0.25f}));
    fx.SetAlpha();
    EXPECT_EQ(fx.GetColorTop().a, 1.0f) << "the default is opaque";
}

TEST(TextVertexController, WaveRaisesGlyphsByStepAndCarriesTheStepOver) {
    struct Row {
        const char* text;
        int startStep;
        std::vector<float> rise;   // per glyph, in local units
        int nextStep;
    };
    // The rise is 20 times the size of the step, and the steps run 0 to 4, then jump to -4 and
    // climb back to 0: a cycle of nine. That puts two glyphs at 80 side by side. "AB" from step 4
    // uses 4 and -4, both 80, and leaves -3 for the next rebuild. An empty text uses no steps, so
    // the step stays at 2.
    const Row rows[] = {
        {"ABCDEFGHIJ", 0, {0, 20, 40, 60, 80, 80, 60, 40, 20, 0}, 1},
        {"ABCDEFGHIJ", 1, {20, 40, 60, 80, 80, 60, 40, 20, 0, 20}, 2},
        {"ABC", -4, {80, 60, 40}, -1},
        {"AB", 4, {80, 80}, -3},
        {"", 2, {}, 2},
    };
    for (const Row& r : rows) {
        UiTestWorld ui;
        Text& text = AddText(ui, r.text);
        auto& fx = text.GetGameObject().AddComponent<TextVertexController>();
        fx.SetWave(true);
        fx.SetColor({1, 1, 0, 1}, {1, 0, 0, 1});
        Canvas::UpdateAll();
        std::vector<DrawVertex> plain = PlainVertices(text, fx);
        // Set after the plain build and right before the rebuild that is measured, because a
        // rebuild with the wave on moves the step along.
        fx.SetVertexIdx(r.startStep);
        const std::vector<DrawVertex>& v = text.UpdateGeometry(1);
        ASSERT_EQ(v.size(), r.rise.size() * 6) << r.text;
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Six vertices share one entry, so the glyph has to rise as a whole and keep its
            // shape.
            float rise = r.rise[i / 6];
            EXPECT_FLOAT_EQ(v[i].position.y, plain[i].position.y + rise) << r.text << " glyph " << i / 6;
            EXPECT_FLOAT_EQ(v[i].position.x, plain[i].position.x) << r.text << " glyph " << i / 6;
            EXPECT_EQ(v[i].color, IsTopCorner(i) ? Color(1, 1, 0, 1) : Color(1, 0, 0, 1)) << r.text << " vertex " << i;
        }
        EXPECT_EQ(fx.GetVertexIdx(), r.nextStep) << r.text << " from step " << r.startStep;
    }
}

// SetWave is not called here, so this is what the effect does by default.
TEST(TextVertexController, JitterMovesEachGlyphWholeByFiveUnitsAfresh) {
    UiTestWorld ui;
    Text& text = AddText(ui, "Loading");
    auto& fx = text.GetGameObject().AddComponent<TextVertexController>();
    Canvas::UpdateAll();
    std::vector<DrawVertex> plain = PlainVertices(text, fx);
    // Copied, since it is compared with a second rebuild further down that would overwrite it.
    std::vector<DrawVertex> first = text.UpdateGeometry(1);
    ASSERT_EQ(first.size(), plain.size());
    for (std::size_t g = 0; g < first.size(); g += 6) {
        Vec3 d = first[g].position - plain[g].position;
        // Only the length of the shift is fixed, not its direction: (3, 4) and (-5, 0) would both
        // pass.
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), 5.0f, 1e-3f) << "glyph " << g / 6;
        EXPECT_EQ(d.z, 0.0f);
        for (std::size_t i = g + 1; i < g + 6; ++i) {
            Vec3 e = first[i].position - plain[i].position;
            EXPECT_NEAR(e.x, d.x, 1e-3f) << "the glyph moves as one, vertex " << i;
            EXPECT_NEAR(e.y, d.y, 1e-3f) << "the glyph moves as one, vertex " << i;
        }
    }
    EXPECT_EQ(fx.GetVertexIdx(), 0) << "the jitter leaves the wave step alone";
    text.SetVerticesDirty();
    const std::vector<DrawVertex>& second = text.UpdateGeometry(1);
    int moved = 0;
    for (std::size_t g = 0; g < second.size(); g += 6) moved += second[g].position == first[g].position ? 0 : 1;
    // One moved glyph is enough. The directions are drawn anew, so asking for all seven to differ
    // could fail by chance.
    EXPECT_GT(moved, 0) << "a rebuild draws fresh directions";
}

TEST(TestLoadingImage, FillsInPausesEmptiesFromTheOtherSide) {
    UiTestWorld ui;
    GameObject& g = ui.AddBox("Spinner", *ui.canvasObj, {0, 0}, {100, 100});
    Image& img = g.AddComponent<Image>();
    img.SetImageType(ImageType::Filled);
    auto& spin = g.AddComponent<TestLoadingImage>();
    ui.world.Frame(0);   // Start takes the image
    using P = TestLoadingImage::ProcImage;
    struct Row {
        P state;
        float fill;
        bool clockwise;
    };
    // Steps of 0.125 s (exact in binary): the fill ends and pauses end when
    // their time is passed, not reached.
    const Row rows[] = {
        {P::FillIn, 0.25f, true},  {P::FillIn, 0.5f, true}, {P::FillIn, 0.75f, true}, {P::FillIn, 1, true},
        {P::Wait, 1, true},                                         // 0.625 s: clamped to full
        {P::Wait, 1, true},        {P::Wait, 1, true},               // 0.125, 0.25 s of pause
        {P::FillOut, 1, false},                                     // 0.375 s: flipped
        {P::FillOut, 0.75f, false}, {P::FillOut, 0.5f, false}, {P::FillOut, 0.25f, false}, {P::FillOut, 0, false},
        {P::Wait, 0, false},                                        // below 0: clamped to empty
        {P::Wait, 0, false},       {P::Wait, 0, false},
        {P::FillIn, 0, true},                                       // empty: fills in again, flipped back
        {P::FillIn, 0.25f, true},
    };
    // The step that ends a pause only flips the direction and leaves the fill where it is. A whole
    // cycle is 16 steps, or 2 s: five to fill, three of pause, five to empty, three of pause. The
    // last row is step 17 and matches step 1.
    int step = 0;
    for (const Row& r : rows) {
        spin.Step(0.125f);
        ++step;
        EXPECT_EQ(spin.GetProcImage(), r.state) << "step " << step;
        EXPECT_FLOAT_EQ(img.GetFillAmount(), r.fill) << "step " << step;
        EXPECT_EQ(img.GetFillClockwise(), r.clockwise) << "step " << step;
    }
}

TEST(TestLoadingText, RebuildsItsTextTenTimesASecondAndMovesTheWave) {
    UiTestWorld ui;
    Text& text = AddText(ui, "Loading");
    auto& wave = text.GetGameObject().AddComponent<TextVertexController>();
    wave.SetWave(true);
    auto& refresher = text.GetGameObject().AddComponent<TestLoadingText>();
    // Without this the Frame call below could advance the refresher's clock as well, and the count
    // of three steps per rebuild would not hold.
    refresher.SetUpdate(false);   // stepped by hand below
    ui.world.Frame(0);
    Canvas::UpdateAll();
    text.UpdateGeometry(1);
    ASSERT_EQ(wave.GetVertexIdx(), 7 - 9) << "7 glyphs from step 0 end at step -2";
    std::uint64_t built = text.RebuildCount();
    // The clock goes back to 0 after a rebuild and drops the extra 0.02 s. If the rest were
    // carried over, it would add up to 0.04 s by step 6 and the third rebuild would come at step 8
    // instead of 9.
    for (int i = 1; i <= 9; ++i) {
        refresher.Step(0.04f);
        // Asked for on every step, because RebuildCount goes up only when the text is marked and
        // its geometry is then requested.
        text.UpdateGeometry(1);
        bool due = i % 3 == 0;   // 0.12 s passes 0.1 s; the clock then restarts
        EXPECT_EQ(text.RebuildCount(), built + (due ? 1 : 0)) << "step " << i;
        // Taken again after each step, so a rebuild too many or too few is reported at the step
        // where it happens.
        built = text.RebuildCount();
    }
    EXPECT_EQ(wave.GetVertexIdx(), 1) << "three more rebuilds of 7 glyphs: -2 + 21 steps around the 9-step cycle";
}

TEST(LoadingBarCtrl, FillsOnlyWhileTheLoadHasStartedAndStaysFull) {
    UiTestWorld ui;
    GameObject& g = ui.AddBox("Slider_LoadingBar", *ui.canvasObj, {0, 0}, {600, 40});
    Slider& slider = g.AddComponent<Slider>();
    // A value other than 0, so the check after the first frame shows that the bar resets the
    // slider.
    slider.SetValue(0.7f);
    auto& bar = g.AddComponent<LoadingBarCtrl>();
    ui.world.Frame(0);
    EXPECT_EQ(slider.GetValue(), 0.0f) << "set to 0 before the first frame";
    struct Row {
        bool loadStarted;
        float want;   // after a step of 0.25 s
    };
    // The first row must add no time: the second then reads 0.25 / 1.5, where counting both would
    // give 0.5 / 1.5. The sixth started step reaches 1.5 s and a full bar, and the last row shows
    // that a load flag going back to false does not empty it.
    const Row rows[] = {
        {false, 0},                                                    // the transition has not reached the load
        {true, 0.25f / 1.5f}, {true, 0.5f / 1.5f}, {true, 0.75f / 1.5f},
        {true, 1.0f / 1.5f},  {true, 1.25f / 1.5f}, {true, 1},         // full 1.5 s after the load started
        {true, 1},                                                     // clamped at the maximum
        {false, 1},                                                    // never goes back by itself
    };
    int step = 0;
    for (const Row& r : rows) {
        bar.Step(0.25f, r.loadStarted);
        ++step;
        EXPECT_FLOAT_EQ(slider.GetValue(), r.want) << "step " << step;
    }
}

TEST(LoadingIndicatorTemplate, CarriesTheWidgetsWiredToTheirOwnParts) {
    // The shipped template the transition's "Loading" shows: a broken
    // reference or an unregistered type would leave a widget doing nothing.
    UiTestWorld ui;
    // Assets and both sets of component types have to be registered before the template is loaded,
    // since it refers to components by type.
    eng::InitAssets();
    eng::RegisterUiComponents();
    game::RegisterUiComponents();
    LogCapture log;
    // The log counters are running totals, so the test compares before and after. Taken here, they
    // cover the loading and the instantiation only, and the captured text explains a difference.
    const std::uint64_t problemsBefore = Log::WarningCount() + Log::ErrorCount();
    std::shared_ptr<Template> tpl = LoadTemplate("Prefab/UI/LoadingIndicator");
    ASSERT_NE(tpl, nullptr);
    GameObject* root = tpl->Instantiate(&ui.canvasObj->GetTransform());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Log::WarningCount() + Log::ErrorCount(), problemsBefore) << log.Text();
    // Follows a path from the template's root, with a slash going down one level, and gives null
    // when a part is missing.
    auto child = [root](const char* path) {
        Transform* t = root->GetTransform().Find(path);
        return t ? &t->GetGameObject() : nullptr;
    };
    GameObject* spinner = child("Image_Spinner");
    GameObject* text = child("Text_Loading");
    GameObject* bar = child("Slider_LoadingBar");
    GameObject* fill = child("Slider_LoadingBar/Fill");
    // Stops here if a part is missing, as the lines below dereference these pointers.
    ASSERT_TRUE(spinner && text && bar && fill);
    EXPECT_NE(spinner->GetComponent<TestLoadingImage>(), nullptr);
    EXPECT_NE(spinner->GetComponent<Image>(), nullptr);
    EXPECT_NE(text->GetComponent<TextVertexController>(), nullptr);
    EXPECT_NE(text->GetComponent<TestLoadingText>(), nullptr);
    ASSERT_NE(bar->GetComponent<LoadingBarCtrl>(), nullptr);
    // Lets the widgets start first. The bar sets its slider to 0 at that point, which would undo a
    // step taken earlier.
    ui.world.Frame(0);
    bar->GetComponent<LoadingBarCtrl>()->Step(0.75f, true);
    // Checks the whole chain from bar to slider to fill: 0.75 s of 1.5 s is a value of 0.5, and
    // the fill's right anchor must follow it.
    EXPECT_FLOAT_EQ(RectTransform::Of(*fill).GetAnchorMax().x, 0.5f) << "the slider moves its own fill";
}
