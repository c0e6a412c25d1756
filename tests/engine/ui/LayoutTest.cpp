// Anchored layout of rect transforms under a scaled screen-space canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "UiTestWorld.h"

using namespace eng;
using test::UiTestWorld;

namespace {

struct Screenful {
    int w, h;
    float match;   // canvas scaler: 0 width, 1 height
};
// The phone sizes the layouts must hold on: the reference 9:16, a 9:19.5 phone
// matching width, and the same phone matching height (scale 2340/1920).
const Screenful Screens[3] = {{1080, 1920, 0}, {1080, 2340, 0}, {1080, 2340, 1}};

struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Vec4 expect[3];   // screen rect (x0, y0, x1, y1) on each of Screens
};

const LayoutCase Cases[] = {
    // Stretched over the whole canvas with 20-unit margins: grows with the screen.
    {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40},
     {{20, 20, 1060, 1900}, {20, 20, 1060, 2320}, {24.375f, 24.375f, 1055.625f, 2315.625f}}},
    // Centred box: stays centred, keeps its size in canvas units.
    {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100},
     {{440, 910, 640, 1010}, {440, 1120, 640, 1220}, {418.125f, 1109.0625f, 661.875f, 1230.9375f}}},
    // Corners: each sticks to its corner at the same inset.
    {"top-left", {0, 1}, {0, 1}, {0, 1}, {30, -40}, {300, 120},
     {{30, 1760, 330, 1880}, {30, 2180, 330, 2300}, {36.5625f, 2145, 402.1875f, 2291.25f}}},
    {"top-right", {1, 1}, {1, 1}, {1, 1}, {-30, -40}, {300, 120},
     {{750, 1760, 1050, 1880}, {750, 2180, 1050, 2300}, {677.8125f, 2145, 1043.4375f, 2291.25f}}},
    {"bottom-left", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {300, 120},
     {{30, 40, 330, 160}, {30, 40, 330, 160}, {36.5625f, 48.75f, 402.1875f, 195}}},
    {"bottom-right", {1, 0}, {1, 0}, {1, 0}, {-30, 40}, {300, 120},
     {{750, 40, 1050, 160}, {750, 40, 1050, 160}, {677.8125f, 48.75f, 1043.4375f, 195}}},
    // A bar stretched along the top edge, 200 units tall.
    {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200},
     {{0, 1720, 1080, 1920}, {0, 2140, 1080, 2340}, {0, 2096.25f, 1080, 2340}}},
};

void ExpectRect(Vec4 got, Vec4 want, const std::string& where) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << where << " x0";
    EXPECT_NEAR(got.y, want.y, 0.01f) << where << " y0";
    EXPECT_NEAR(got.z, want.z, 0.01f) << where << " x1";
    EXPECT_NEAR(got.w, want.w, 0.01f) << where << " y1";
}

} // namespace

TEST(UiLayout, AnchorsHoldOnBothScreenSizes) {
    UiTestWorld ui;
    std::vector<GameObject*> objs;
    for (const LayoutCase& c : Cases) objs.push_back(&ui.Add(c.name, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size));
    // The same objects are laid out again as the screen changes under them.
    for (int s = 0; s < 3; ++s) {
        Screen::Set(Screens[s].w, Screens[s].h);
        ui.scaler->SetMatchWidthOrHeight(Screens[s].match);
        Canvas::UpdateAll();
        for (std::size_t i = 0; i < objs.size(); ++i)
            ExpectRect(UiTestWorld::ScreenRect(*objs[i]), Cases[i].expect[s],
                       std::string(Cases[i].name) + " on " + std::to_string(Screens[s].w) + "x" +
                           std::to_string(Screens[s].h) + " match " + std::to_string(Screens[s].match));
    }
}

TEST(UiLayout, ScalerBlendsWidthAndHeightInLogSpace) {
    CanvasScaler scaler;
    struct Row {
        Vec2 screen;
        float match;
        float scale;
    } rows[] = {
        {{1080, 1920}, 0, 1.0f},
        {{720, 1280}, 0, 2.0f / 3.0f},         // smaller phone, same shape
        {{1080, 2340}, 1, 1.21875f},           // taller phone matching height
        {{1080, 2340}, 0.5f, std::sqrt(1.21875f)},   // half way is the geometric mean
        {{2160, 1920}, 0.5f, std::sqrt(2.0f)},
    };
    for (const Row& r : rows) {
        scaler.SetMatchWidthOrHeight(r.match);
        EXPECT_NEAR(scaler.ComputeScale(r.screen), r.scale, 1e-4f) << r.screen.x << "x" << r.screen.y << " " << r.match;
    }
    scaler.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    scaler.SetScaleFactor(3);
    EXPECT_EQ(scaler.ComputeScale({1080, 2340}), 3.0f);
}

TEST(UiLayout, ChildFollowsItsStretchedParent) {
    UiTestWorld ui;
    GameObject& panel = ui.Add("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100});
    GameObject& title = UiTestWorld::Add("Title", panel, {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 80});
    Canvas::UpdateAll();
    ExpectRect(UiTestWorld::ScreenRect(title), {60, 1780, 1020, 1860}, "1920");
    Screen::Set(1080, 2340);
    Canvas::UpdateAll();
    ExpectRect(UiTestWorld::ScreenRect(title), {60, 2200, 1020, 2280}, "2340");
}

TEST(UiLayout, LocalPositionMovedByCodeIsKeptAndFollowsAnchors) {
    UiTestWorld ui;
    GameObject& box = ui.Add("Label", {0, 1}, {0, 1}, {0, 1}, {30, -40}, {300, 120});
    Canvas::UpdateAll();
    // A pressed-button controller moves its label down by 20 through the Transform.
    Vec3 p = box.GetTransform().GetLocalPosition();
    box.GetTransform().SetLocalPosition(p + Vec3{0, -20, 0});
    Canvas::UpdateAll();
    EXPECT_EQ(RectTransform::Of(box).GetAnchoredPosition(), (Vec3{30, -60, 0}));
    ExpectRect(UiTestWorld::ScreenRect(box), {30, 1740, 330, 1860}, "moved");
    // The moved label still sticks to its corner when the screen grows.
    Screen::Set(1080, 2340);
    Canvas::UpdateAll();
    ExpectRect(UiTestWorld::ScreenRect(box), {30, 2160, 330, 2280}, "moved, taller screen");
}

// A tree is laid out again exactly when something it reads changed since
// its last layout: each row changes one thing after a first pass over a
// screen-space and a world-space canvas, then a pass is asked for twice (the
// second always lays out nothing).
TEST(UiLayout, ACanvasIsLaidOutAgainOnlyWhenSomethingItReadsChanged) {
    struct Scene {
        UiTestWorld ui;
        GameObject* holder = nullptr;   // the screen canvas sits under it
        GameObject* panel = nullptr;
        GameObject* label = nullptr;
        Image* image = nullptr;
        GameObject* hidden = nullptr;   // inactive under the panel
        GameObject* world = nullptr;    // a world-space canvas
        GameObject* tag = nullptr;      // a child of it
        GameObject* outside = nullptr;  // under no canvas
        Scene() {
            holder = &GameObject::Create("Holder");
            ui.canvasObj->GetTransform().SetParent(&holder->GetTransform());
            panel = &ui.Add("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100});
            label = &UiTestWorld::Add("Label", *panel, {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 80});
            image = &label->AddComponent<Image>();
            label->AddComponent<Text>().SetText("7");
            hidden = &ui.AddBox("Hidden", *panel, {0, 0}, {10, 10});
            hidden->SetActive(false);
            world = &GameObject::Create("World");
            RectTransform::Of(*world).SetSizeDelta({64, 44});
            world->AddComponent<Canvas>().SetRenderMode(CanvasRenderMode::WorldSpace);
            tag = &ui.AddBox("Tag", *world, {0, 0}, {20, 20});
            outside = &GameObject::Create("Outside");
        }
    };
    struct Row {
        const char* change;
        std::function<void(Scene&)> apply;
        unsigned trees;   // laid out again
    };
    const Row rows[] = {
        {"nothing", [](Scene&) {}, 0},
        {"anchors", [](Scene& s) { RectTransform::Of(*s.label).SetAnchorMin({0.1f, 1}); }, 1},
        {"size", [](Scene& s) { RectTransform::Of(*s.label).SetSizeDelta({0, 90}); }, 1},
        {"the same size", [](Scene& s) { RectTransform::Of(*s.label).SetSizeDelta({-20, 80}); }, 0},
        {"pivot", [](Scene& s) { RectTransform::Of(*s.label).SetPivot({0, 1}); }, 1},
        {"anchored position", [](Scene& s) { RectTransform::Of(*s.label).SetAnchoredPosition(Vec2{5, 5}); }, 1},
        {"a child moved by code", [](Scene& s) { s.label->GetTransform().Translate({3, 0, 0}); }, 1},
        {"a child put where it is", [](Scene& s) { s.label->GetTransform().SetLocalPosition(s.label->GetTransform().GetLocalPosition()); }, 0},
        {"a child scaled (a tween)", [](Scene& s) { s.label->GetTransform().SetLocalScale({1.2f, 1.2f, 1}); }, 0},
        {"a child turned", [](Scene& s) { s.label->GetTransform().SetLocalEulerAngles({0, 0, 10}); }, 0},
        {"a child added", [](Scene& s) { GameObject::Create("New", &s.panel->GetTransform()); }, 1},
        {"a child deactivated", [](Scene& s) { s.label->SetActive(false); }, 1},
        {"an inactive child activated", [](Scene& s) { s.hidden->SetActive(true); }, 1},
        {"a child destroyed", [](Scene& s) { GameObject::Destroy(s.label); }, 1},
        {"a child reordered", [](Scene& s) { s.label->GetTransform().SetAsLastSibling(); }, 1},
        {"an object moved in", [](Scene& s) { s.outside->GetTransform().SetParent(&s.panel->GetTransform()); }, 1},
        {"a child moved out", [](Scene& s) { s.label->GetTransform().SetParent(nullptr); }, 1},
        {"a graphic disabled", [](Scene& s) { s.image->SetEnabled(false); }, 1},
        {"a graphic destroyed", [](Scene& s) { GameObject::Destroy(s.image); }, 1},
        {"a graphic added", [](Scene& s) { s.panel->AddComponent<Image>(); }, 1},
        {"a text's words", [](Scene& s) { s.label->GetComponent<Text>()->SetText("12"); }, 0},
        {"the screen size", [](Scene&) { Screen::Set(1080, 2340); }, 2},
        {"the scaler", [](Scene& s) { s.ui.scaler->SetMatchWidthOrHeight(1); }, 1},
        {"the screen canvas moved by code", [](Scene& s) { s.ui.canvasObj->GetTransform().SetPosition({1, 2, 0}); }, 1},
        {"its parent scaled", [](Scene& s) { s.holder->GetTransform().SetLocalScale({2, 2, 2}); }, 1},
        {"the screen canvas disabled (nothing to lay out)", [](Scene& s) { s.ui.canvas->SetEnabled(false); }, 0},
        {"the world canvas moved and scaled", [](Scene& s) {
             s.world->GetTransform().SetPosition({0, 3, 9});
             s.world->GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
         }, 0},
        {"the world canvas's size", [](Scene& s) { RectTransform::Of(*s.world).SetSizeDelta({80, 44}); }, 1},
        {"the world canvas's pixels per unit", [](Scene& s) { s.world->GetComponent<Canvas>()->SetDynamicPixelsPerUnit(3); }, 1},
        {"a child of the world canvas moved", [](Scene& s) { s.tag->GetTransform().SetLocalPosition({0, 7, 0}); }, 1},
        {"an object outside moved", [](Scene& s) { s.outside->GetTransform().SetPosition({5, 5, 5}); }, 0},
        {"an object outside added", [](Scene&) { GameObject::Create("Elsewhere"); }, 0},
    };
    for (const Row& r : rows) {
        Scene s;
        Canvas::UpdateAll();
        const std::uint64_t before = Canvas::PassCount();
        r.apply(s);
        s.ui.world.Frame(1.0 / 60);   // the destroy-flush of a destroy, as in a game
        Canvas::UpdateAll();
        EXPECT_EQ(Canvas::PassCount() - before, r.trees) << r.change;
        Canvas::UpdateAll();
        EXPECT_EQ(Canvas::PassCount() - before, r.trees) << r.change << ": the pass after it";
    }
}

// A hit-testing pass makes the screen-space canvases' draw lists only; a
// drawing pass after it, with nothing to lay out again, still makes the
// world-space ones.
TEST(UiLayout, ADrawingPassFollowsAHitTestingPassThatChangedSomething) {
    UiTestWorld ui;
    GameObject& world = GameObject::Create("World");
    world.AddComponent<Canvas>().SetRenderMode(CanvasRenderMode::WorldSpace);
    GameObject& tag = ui.AddBox("Tag", world, {0, 0}, {20, 20});
    tag.AddComponent<Image>();
    Canvas::UpdateHitTested();
    EXPECT_TRUE(world.GetComponent<Canvas>()->GetDrawList().empty());
    const std::uint64_t before = Canvas::PassCount();
    Canvas::UpdateAll();
    EXPECT_EQ(Canvas::PassCount() - before, 0u);
    EXPECT_EQ(world.GetComponent<Canvas>()->GetDrawList().size(), 1u);
}

// Code that moves what a layout placed (a pressed label, a tween) keeps its
// place through the passes that follow, whichever of them run.
TEST(UiLayout, AMoveByCodeUnderAWorldCanvasIsReadBackAtTheNextPass) {
    UiTestWorld ui;
    GameObject& world = GameObject::Create("World");
    world.AddComponent<Canvas>().SetRenderMode(CanvasRenderMode::WorldSpace);
    GameObject& tag = ui.AddBox("Tag", world, {0, 0}, {20, 20});
    Canvas::UpdateAll();
    tag.GetTransform().SetLocalPosition({4, 6, 0});
    Canvas::UpdateHitTested();
    EXPECT_EQ(RectTransform::Of(tag).GetAnchoredPosition(), (Vec3{4, 6, 0}));
    RectTransform::Of(world).SetSizeDelta({200, 200});   // its anchor point stays the centre
    Canvas::UpdateAll();
    EXPECT_EQ(tag.GetTransform().GetLocalPosition(), (Vec3{4, 6, 0}));
}
