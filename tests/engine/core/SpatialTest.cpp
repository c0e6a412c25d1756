// Vector slerp, turning about world axes, and the shared layer names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Setting a skeleton's poses at once must leave what setting them one by one
// leaves: the same world matrices, and the watcher told about the same
// transforms in the same order (physics visits moved bodies in that order),
// whatever order the list has parents and children in.
TEST(TransformPoses, SettingManyAtOnceMatchesSettingThemOneByOne) {
    struct Log : TransformWatcher {
        std::vector<std::int32_t> ids;
        void TransformChanged(std::int32_t id) override { ids.push_back(id); }
    };
    struct Row {
        const char* name;
        std::vector<int> order;   // indices into the chain root, a, b, c (c is a's sibling)
    };
    const Row rows[] = {
        {"parents first", {0, 1, 2, 3}},
        {"children first", {2, 1, 3, 0}},
        {"only the leaves", {2, 3}},
        {"one in the middle twice", {1, 1, 2}},
    };
    for (const Row& row : rows) {
        World world;
        Log seqLog, batchLog;
        auto build = [](Log& log, const char* prefix) {
            GameObject& root = GameObject::Create(std::string(prefix) + "root");
            GameObject& a = GameObject::Create(std::string(prefix) + "a", &root.GetTransform());
            GameObject& b = GameObject::Create(std::string(prefix) + "b", &a.GetTransform());
            GameObject& c = GameObject::Create(std::string(prefix) + "c", &root.GetTransform());
            std::vector<Transform*> ts = {&root.GetTransform(), &a.GetTransform(), &b.GetTransform(), &c.GetTransform()};
            for (int i = 0; i < 4; ++i) ts[std::size_t(i)]->SetWatcher(&log, i);
            return ts;
        };
        std::vector<Transform*> seq = build(seqLog, "s"), batch = build(batchLog, "p");
        for (Transform* t : seq) (void)t->GetLocalToWorld();
        for (Transform* t : batch) (void)t->GetLocalToWorld();
        std::vector<std::uint64_t> before;
        for (Transform* t : batch) before.push_back(t->GetChangeStamp());

        std::vector<Transform::Pose> poses;
        for (int i : row.order) {
            const Vec3 p{float(i), 1, 0};
            const Quat q = Quat::Euler(10.0f * float(i), 5, 0);
            const Vec3 s{1, 1.5f, 1};
            seq[std::size_t(i)]->SetLocalPose(p, q, s);
            poses.push_back({batch[std::size_t(i)], p, q, s});
        }
        Transform::SetLocalPoses(poses);

        EXPECT_EQ(batchLog.ids, seqLog.ids) << row.name;
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(std::memcmp(batch[i]->GetLocalToWorld().m, seq[i]->GetLocalToWorld().m, sizeof(Mat4::m)), 0)
                << row.name << ", transform " << i;
            // Whatever moved has a new stamp: a kept copy of its placement is known to be stale.
            const bool moved = seqLog.ids.end() != std::find(seqLog.ids.begin(), seqLog.ids.end(), std::int32_t(i));
            EXPECT_EQ(batch[i]->GetChangeStamp() != before[i], moved) << row.name << ", transform " << i;
        }
    }
}

// A moved transform stamps only itself and skips subtrees that are dirty
// already and hold no watcher: what lies under it must still see the move,
// as a new change stamp, a told watcher and the right world position, also
// when everything under it was dirty from an earlier move or the watcher
// came with a subtree parented in later.
TEST(TransformChanges, ReachEverythingUnderAMovedParent) {
    struct Log : TransformWatcher {
        std::vector<std::int32_t> ids;
        void TransformChanged(std::int32_t id) override { ids.push_back(id); }
    };
    struct Row {
        const char* name;
        bool watched;          // a watcher on the leaf
        bool watchThenParent;  // the leaf is watched before SetParent puts it under the middle
        bool readFirst;        // the leaf's world matrix is read (all clean) before the moves
        bool moveTwice;        // an earlier move left the middle and the leaf dirty
    };
    const Row rows[] = {
        {"clean chain, watched leaf", true, false, true, false},
        {"dirty chain, watched leaf", true, false, true, true},
        {"dirty chain, leaf watched before parenting", true, true, false, true},
        {"dirty chain, no watcher", false, false, false, true},
        {"never read, no watcher", false, false, false, false},
    };
    for (const Row& r : rows) {
        World world;
        Log log;
        GameObject& root = GameObject::Create("root");
        GameObject& mid = GameObject::Create("mid", &root.GetTransform());
        mid.GetTransform().SetLocalPosition({0, 1, 0});
        GameObject& leaf = GameObject::Create("leaf");
        if (r.watched && r.watchThenParent) leaf.GetTransform().SetWatcher(&log, 7);
        leaf.GetTransform().SetParent(&mid.GetTransform(), false);
        leaf.GetTransform().SetLocalPosition({0, 0, 1});
        if (r.watched && !r.watchThenParent) leaf.GetTransform().SetWatcher(&log, 7);
        if (r.readFirst) (void)leaf.GetTransform().GetLocalToWorld();
        if (r.moveTwice) root.GetTransform().SetPosition({5, 0, 0});
        leaf.GetTransform().RearmWatch();
        log.ids.clear();
        const std::uint64_t before = leaf.GetTransform().GetChangeStamp();
        root.GetTransform().SetPosition({2, 0, 0});
        EXPECT_NE(leaf.GetTransform().GetChangeStamp(), before) << r.name;
        EXPECT_EQ(log.ids, r.watched ? std::vector<std::int32_t>{7} : std::vector<std::int32_t>{}) << r.name;
        ExpectNear(leaf.GetTransform().GetPosition(), {2, 1, 1}, r.name);
    }
}

// World rotations and world-to-local matrices are kept between changes; each
// row reads them in a state a cache could hold on to wrongly, then moves
// something above and reads again.
TEST(TransformCaches, FollowEveryChangeAbove) {
    struct Row {
        const char* name;
        bool readWhileDirty;   // read the rotation before the world matrix was ever worked out
        bool moveRoot;         // the change is the root's (else the middle's own)
    };
    const Row rows[] = {
        {"clean chain, the root turns", false, true},
        {"rotation read while the world matrix was dirty, the root turns", true, true},
        {"clean chain, the middle turns", false, false},
    };
    for (const Row& r : rows) {
        World world;
        GameObject& root = GameObject::Create("root");
        GameObject& mid = GameObject::Create("mid", &root.GetTransform());
        GameObject& leaf = GameObject::Create("leaf", &mid.GetTransform());
        mid.GetTransform().SetLocalPosition({0, 1, 0});
        leaf.GetTransform().SetLocalPosition({0, 0, 1});
        Transform& t = leaf.GetTransform();
        if (r.readWhileDirty) (void)t.GetRotation();
        else (void)t.GetWorldToLocal(), (void)t.GetRotation();
        (r.moveRoot ? root : mid).GetTransform().SetRotation(Quat::Euler(0, 90, 0));
        const Quat expected = root.GetTransform().GetLocalRotation() * mid.GetTransform().GetLocalRotation() *
                              t.GetLocalRotation();
        EXPECT_NEAR(Dot(t.GetRotation() * Vec3{1, 0, 0}, expected * Vec3{1, 0, 0}), 1, 1e-5f) << r.name;
        ExpectNear(t.InverseTransformPoint(t.GetPosition()), {0, 0, 0}, r.name);
        ExpectNear(t.InverseTransformPoint(t.TransformPoint({0, 0, 2})), {0, 0, 2}, r.name);
        // SetPositionAndRotation under a parent that just turned lands where asked.
        t.SetPositionAndRotation({3, 4, 5}, Quat::Identity());
        ExpectNear(t.GetPosition(), {3, 4, 5}, r.name);
        EXPECT_NEAR(Dot(t.GetRotation() * Vec3{0, 0, 1}, {0, 0, 1}), 1, 1e-5f) << r.name;
    }
}
