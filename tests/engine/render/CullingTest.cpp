// The renderer's per-camera decisions about one box: inside the frustum or
// not, how tall it looks on screen, and which level of detail that picks.
// A camera at the origin looks down +z (view space is world space here).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Culling.h"

using namespace eng;

namespace {

TEST(Culling, BoxInFrustumKeepsWhatTheCameraMaySee) {
    struct Row {
        const char* name;
        Vec3 lo, hi;
        bool visible;
    };
    // 60 degrees tall, square, from 0.5 to 100: at z = 10 the view is about 5.77 either side.
    const Row rows[] = {
        {"straight ahead", {-1, -1, 9}, {1, 1, 11}, true},
        {"behind the camera", {-1, -1, -11}, {1, 1, -9}, false},
        {"off to the right", {7, -1, 9}, {9, 1, 11}, false},
        {"straddling the right edge", {5, -1, 9}, {7, 1, 11}, true},
        {"below the view", {-1, -9, 9}, {1, -7, 11}, false},
        {"beyond the far plane", {-1, -1, 101}, {1, 1, 103}, false},
        {"reaching across the near plane", {-1, -1, -1}, {1, 1, 1}, true},
        {"around the whole view", {-500, -500, -500}, {500, 500, 500}, true},
    };
    FrustumPlane planes[6];
    FrustumPlanes(Mat4::Perspective(60, 1, 0.5f, 100), planes);
    for (const Row& r : rows) EXPECT_EQ(BoxInFrustum(planes, r.lo, r.hi), r.visible) << r.name;
}

TEST(Culling, ScreenHeightFractionIsTheLargestSideOverTheViewHeight) {
    struct Row {
        const char* name;
        Mat4 projection;
        Vec3 lo, hi;
        float depth;
        float fraction;   // < 0: at least 1
    };
    // At depth 10, 60 degrees show 2 * 10 * tan(30) = 11.547 units.
    const float view10 = 2 * 10 * std::tan(30.0f * Pi / 180);
    const Mat4 persp = Mat4::Perspective(60, 0.5f, 0.3f, 1000), ortho = Mat4::Ortho(5, 0.5f, 0.3f, 1000);
    const Row rows[] = {
        {"2 tall at depth 10", persp, {0, 0, 9}, {1, 2, 11}, 10, 2 / view10},
        {"same box twice as far: half as tall", persp, {0, 0, 19}, {1, 2, 21}, 20, 1 / view10},
        {"its widest side counts, lying down too", persp, {0, 0, 8}, {1, 0.2f, 12}, 10, 4 / view10},
        {"orthographic: distance does not matter", ortho, {0, 0, 49}, {2, 1, 51}, 50, 0.2f},
        {"camera inside the box", persp, {-1, -1, -1}, {1, 1, 1}, 0, -1},
        {"box touching the camera plane", persp, {0, 0, 0}, {1, 1, 2}, 1, -1},
    };
    for (const Row& r : rows) {
        const float got = ScreenHeightFraction(r.projection, r.lo, r.hi, r.depth);
        if (r.fraction < 0) EXPECT_GE(got, 1.0f) << r.name;
        else EXPECT_NEAR(got, r.fraction, 1e-4f) << r.name;
    }
}

TEST(Culling, SelectLodStepsDownAsTheScreenHeightFalls) {
    const float limits[] = {0.1f, 0.04f};
    struct Row {
        float fraction;
        int levels;
        int lod;
    };
    const Row rows[] = {
        {0.5f, 3, 0}, {0.1f, 3, 0},    {0.0999f, 3, 1}, {0.04f, 3, 1},
        {0.01f, 3, 2}, {0.0f, 3, 2},   // no level past the last
        {0.01f, 2, 1},                 // fewer levels than limits
        {0.01f, 1, 0},                 // the full mesh only
    };
    for (const Row& r : rows)
        EXPECT_EQ(SelectLod(r.fraction, limits, 2, r.levels), r.lod) << r.fraction << " with " << r.levels << " levels";
    EXPECT_EQ(SelectLod(0.01f, limits, 1, 3), 1) << "more levels than limits: the ones without a limit are never picked";
}

} // namespace
