// Vector slerp, turning about world axes, and the shared layer names.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

using namespace eng;

namespace {
// Checks vector slerp, turning about world axes and layer lookup against results worked out by
// hand. Slerp runs from a table, with a componentwise compare where the answer is unique and
// looser checks where it is not. The turning test builds objects in a live World and compares
// their world position and forward direction after the turns. The compare uses EXPECT, so a wrong
// x still lets y and z report.
void ExpectNear(Vec3 a, Vec3 b, const char* what, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}
} // namespace

TEST(Vec3Slerp, TurnsAtASteadyRateAndInterpolatesTheLength) {
    // The coordinate of a unit vector at 45 degrees, about 0.7071. Halfway from length 2 to length
    // 4 is length 3, hence 3 * h, about 2.12, on both axes in that row.
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* what;
        Vec3 a, b;
        float t;
        Vec3 expected;
    } cases[] = {
        {"quarter turn, halfway: on the circle, not the chord", {1, 0, 0}, {0, 1, 0}, 0.5f, {h, h, 0}},
        {"t = 0 gives a", {1, 0, 0}, {0, 0, 3}, 0, {1, 0, 0}},
        {"t = 1 gives b", {1, 0, 0}, {0, 0, 3}, 1, {0, 0, 3}},
        {"length goes linearly from 2 to 4", {2, 0, 0}, {0, 4, 0}, 0.5f, {3 * h, 3 * h, 0}},
        {"t beyond 1 is clamped", {1, 0, 0}, {0, 1, 0}, 2, {0, 1, 0}},
        {"nearly parallel vectors do not divide by zero", {1, 0, 0}, {1, 1e-5f, 0}, 0.5f, {1, 0.5e-5f, 0}},
        {"a zero vector falls back to a straight blend", {0, 0, 0}, {0, 2, 0}, 0.5f, {0, 1, 0}},
        {"opposite directions turn a quarter at halfway", {0, 0, 1}, {0, 0, -1}, 0.5f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 r = Slerp(c.a, c.b, c.t);
        // Rows are told apart by the start of their text, so a reworded "opposite" row would be
        // compared with its filler {0, 0, 0}. Opposite vectors span no single plane, so just the
        // length and the right angle are fixed.
        if (std::string(c.what).rfind("opposite", 0) == 0) {
            EXPECT_NEAR(r.Length(), 1, 1e-4f) << c.what;
            EXPECT_NEAR(Dot(r, c.a), 0, 1e-4f) << c.what << ": perpendicular to both";
        } else {
            ExpectNear(r, c.expected, c.what);
        }
    }
}

TEST(TransformWorldRotation, TurnsAboutWorldAxesWhateverTheParentsRotation) {
    World world;
    GameObject& parent = GameObject::Create("Parent");
    parent.GetTransform().SetRotation(Quat::Euler(0, 90, 0));
    GameObject& child = GameObject::Create("Child", &parent.GetTransform());
    child.GetTransform().SetPosition({0, 0, 5});
    // This sets the world rotation: the child faces world +z although its parent is turned. A turn
    // about the parent's x axis would therefore give a different forward below.
    child.GetTransform().SetRotation(Quat::Identity());

    // About the world x axis through its own pivot: its forward tips down, it stays put.
    child.GetTransform().RotateWorld({1, 0, 0}, 90);
    ExpectNear(child.GetTransform().Forward(), {0, -1, 0}, "forward after +90 about world x");
    ExpectNear(child.GetTransform().GetPosition(), {0, 0, 5}, "position kept");

    // About a world axis through a point: it swings round the point.
    GameObject& orbiter = GameObject::Create("Orbiter");
    orbiter.GetTransform().SetPosition({2, 0, 0});
    // The offset from the point is (1, 0, 0); a quarter turn about y makes it (0, 0, -1), which
    // lands at (1, 0, -1).
    orbiter.GetTransform().RotateAround({1, 0, 0}, {0, 1, 0}, 90);
    ExpectNear(orbiter.GetTransform().GetPosition(), {1, 0, -1}, "swung a quarter about y through (1,0,0)");
    ExpectNear(orbiter.GetTransform().Forward(), {1, 0, 0}, "and turned with the swing");

    // A zero axis changes nothing.
    orbiter.GetTransform().RotateAround({0, 0, 0}, {0, 0, 0}, 45);
    ExpectNear(orbiter.GetTransform().GetPosition(), {1, 0, -1}, "zero axis");
}

TEST(Layers, PlayerAndBackdropHaveNamesDataFilesCanUse) {
    const int player = Layers::NameToLayer("Player");
    const int backdrop = Layers::NameToLayer("Backdrop");
    ASSERT_GE(player, 8) << "a user layer, clear of the built-in ones";
    ASSERT_GE(backdrop, 8);
    EXPECT_NE(player, backdrop);
    EXPECT_EQ(Layers::LayerToName(player), "Player");
    EXPECT_EQ(Layers::LayerToName(backdrop), "Backdrop");
}
