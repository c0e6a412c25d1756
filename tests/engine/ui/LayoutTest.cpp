// Anchored layout of rect transforms under a scaled screen-space canvas.
#include <gtest/gtest.h>

#include <cmath>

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
        ui.scaler->m_MatchWidthOrHeight = Screens[s].match;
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
        scaler.m_MatchWidthOrHeight = r.match;
        EXPECT_NEAR(scaler.ComputeScale(r.screen), r.scale, 1e-4f) << r.screen.x << "x" << r.screen.y << " " << r.match;
    }
    scaler.m_UiScaleMode = CanvasScaleMode::ConstantPixelSize;
    scaler.m_ScaleFactor = 3;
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
