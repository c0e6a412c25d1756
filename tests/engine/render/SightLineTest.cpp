// Sight lines: where a segment comes within reach of a box, and how far from a
// subject towards an eye the line stays clear of the renderers that block it
// (box meshes, one unit on a side, placed and scaled by their objects).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/SightLine.h"

using namespace eng;

// SegmentNearBox reports the stretch of the segment as fractions of the way from a to b. With the
// box scaled to -1..1 and x running from -5 to 5, the faces are met at 4/10 and 6/10; a radius of
// 0.5 widens that to 3.5/10 and 6.5/10. The faces grow as flat planes, without rounded corners: in
// the row at y = 2 with radius 1.5 the box reaches 2.5 in x and y, which gives 0.25 and 0.75.
TEST(SightLine, ASegmentIsNearABoxBetweenItsGrownFaces) {
    struct Row {
        const char* name;
        Mat4 box;   // places the box -0.5..0.5
        Vec3 a, b;
        float radius;
        bool near;
        // Fractions along a to b, kept within the segment: a start inside the box enters at 0, not
        // at a negative value. Rows that expect no contact hold zeros here that are not compared.
        float enter, leave;
    };
    // A slab 0.2 thick has a half height of 0.1 across its own plane, and 0.1 / cos 45° = 0.1414
    // measured straight down. The segment falls 10 units from y = 5, so it enters at 4.8586 / 10
    // and leaves at 5.1414 / 10.
    const float thin = 0.1f / std::cos(45 * 3.14159265f / 180);   // the tilted slab's half height at x = 0
    const Mat4 two = Mat4::ScaleM({2, 2, 2});
    const Row rows[] = {
        {"straight through", two, {-5, 0, 0}, {5, 0, 0}, 0, true, 0.4f, 0.6f},
        {"a radius comes near earlier and goes later", two, {-5, 0, 0}, {5, 0, 0}, 0.5f, true, 0.35f, 0.65f},
        {"passing over it", two, {-5, 2, 0}, {5, 2, 0}, 0, false, 0, 0},
        {"passing within the radius", two, {-5, 2, 0}, {5, 2, 0}, 1.5f, true, 0.25f, 0.75f},
        {"ending before it", two, {-5, 0, 0}, {-2, 0, 0}, 0, false, 0, 0},
        {"starting inside", two, {0.5f, 0, 0}, {5, 0, 0}, 0, true, 0, 0.5f / 4.5f},
        {"a long box: the radius counts in world units", Mat4::ScaleM({10, 1, 1}), {-10, 0, 0}, {10, 0, 0}, 1, true,
         0.2f, 0.8f},
        {"a tilted slab", Mat4::TRS({}, Quat::AxisAngle(Vec3::Forward(), 45), {4, 0.2f, 1}), {0, 5, 0}, {0, -5, 0}, 0,
         true, (5 - thin) / 10, (5 + thin) / 10},
        {"moved away", Mat4::TRS({0, 0, 20}, Quat::Identity(), {2, 2, 2}), {-5, 0, 0}, {5, 0, 0}, 0, false, 0, 0},
    };
    for (const Row& r : rows) {
        float enter = -1, leave = -1;
        const bool near = SegmentNearBox(r.box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, r.a, r.b, r.radius, enter, leave);
        EXPECT_EQ(near, r.near) << r.name;
        // The fractions are compared only when a hit was both found and expected; a disagreement
        // has already failed on the line above.
        if (!near || !r.near) continue;
        EXPECT_NEAR(enter, r.enter, 1e-4f) << r.name;
        EXPECT_NEAR(leave, r.leave, 1e-4f) << r.name;
    }
}

// The deck alone sets the base answer, then each row alters one condition and asks again. A result
// of 1 means the line is clear all the way to the eye. Otherwise the sight ends one radius before
// the nearest blocker.
TEST(SightLine, OnlyOpaqueSlabsOnTheGivenLayersBetweenSubjectAndEyeBlock) {
    World world;
    auto slab = [](const char* name, Vec3 pos, Vec3 scale) -> MeshRenderer& {
        GameObject& g = GameObject::Create(name);
        g.GetTransform().SetPosition(pos);
        g.GetTransform().SetLocalScale(scale);
        MeshRenderer& r = g.AddComponent<MeshRenderer>();
        r.m_Shape = "box";
        return r;
    };
    // The subject at the origin, the eye 10 up; a deck 4 up, 1 thick, right across.
    const Vec3 subject{0, 0, 0}, eye{0, 10, 0};
    GameObject& her = GameObject::Create("Subject");
    MeshRenderer& deck = slab("Deck", {0, 4, 0}, {6, 1, 6});
    SightBlockers q;
    q.radius = 0.5f;
    // A renderer has to be broad to count. The 6 by 1 by 6 deck blocks, while the same deck cut to
    // 6 by 1 by 1 is expected to be passed over although its long side is well above 2.
    q.minSpan = 2;
    // Parts placed under this transform do not block, which the row that makes the deck her child
    // relies on.
    q.exclude = &her.GetTransform();
    EXPECT_NEAR(ClearSightFraction(subject, eye, q), 0.3f, 1e-4f) << "the eye stops 0.5 below the deck's 3.5";

    // Each row changes the scene (an extra slab goes again after its row) and puts the deck back.
    GameObject* extra = nullptr;
    // With deckOn false the new slab is the only candidate. Otherwise the deck's 0.3 would be the
    // nearer stop and hide the answer expected from a slab further up.
    auto add = [&](const char* name, Vec3 pos, Vec3 scale, bool deckOn) {
        deck.SetEnabled(deckOn);
        extra = &slab(name, pos, scale).GetGameObject();
    };
    struct Row {
        const char* name;
        std::function<void()> change;
        float clear;
    };
    // The radius counts differently along the line and at its end. Beside starts at x = 0.3,
    // closer than the 0.5 radius, yet the line itself does not cross it, so the sight stays clear.
    // AtTheEye is as close sideways but lies around the eye end: its underside is at 8.5, and 8.5
    // - 0.5 = 8 gives 0.8. Low is crossed with its underside at 1.8, so (1.8 - 0.5) / 10 = 0.13
    // wins over the deck's 0.3.
    const Row rows[] = {
        {"a translucent deck",
         [&] { deck.SetSharedMaterial(Material::Make(Color(1, 1, 1, 0.5f), RenderQueue::Transparent)); }, 1},
        {"a deck on another layer", [&] { deck.GetGameObject().SetLayer(9); }, 1},
        {"a deck switched off", [&] { deck.SetEnabled(false); }, 1},
        {"the subject's own part", [&] { deck.GetTransform().SetParent(&her.GetTransform(), true); }, 1},
        {"a deck the subject stands in", [&] { deck.GetTransform().SetPosition({0, 0.2f, 0}); }, 1},
        {"a prop, long only one way", [&] { deck.GetTransform().SetLocalScale({6, 1, 1}); }, 1},
        {"a deck sized by its parent",
         [&] {
             // Kept in extra so that the loop destroys it after the row. The deck's own scale
             // becomes 1 and its 6 by 1 by 6 size comes from this parent alone, so the span has to
             // be measured in world units.
             extra = &GameObject::Create("Sizer");
             extra->GetTransform().SetPosition({0, 4, 0});
             extra->GetTransform().SetLocalScale({6, 1, 6});
             deck.GetTransform().SetParent(&extra->GetTransform(), false);
             deck.GetTransform().SetLocalPosition({});
             deck.GetTransform().SetLocalScale({1, 1, 1});
         },
         0.3f},
        {"a nearer slab the line crosses", [&] { add("Low", {0, 2, 0}, {3, 0.4f, 3}, true); }, 0.13f},
        {"a slab the line only passes close by, halfway", [&] { add("Beside", {1.8f, 2.5f, 0}, {3, 3, 3}, false); }, 1},
        {"a slab the eye end would touch", [&] { add("AtTheEye", {1.8f, 10, 0}, {3, 3, 3}, false); }, 0.8f},
    };
    for (const Row& r : rows) {
        r.change();
        EXPECT_NEAR(ClearSightFraction(subject, eye, q), r.clear, 1e-4f) << r.name;
        // The deck had no material of its own at the first query and blocked, so clearing it
        // brings back an opaque deck.
        deck.SetSharedMaterial(nullptr);
        deck.GetGameObject().SetLayer(0);
        deck.SetEnabled(true);
        // The deck leaves its parent before its position and scale are reset, so that those values
        // are not taken relative to her or to Sizer. It must also come before extra is destroyed,
        // since in one row extra is the deck's parent.
        deck.GetTransform().SetParent(nullptr, true);
        deck.GetTransform().SetPosition({0, 4, 0});
        deck.GetTransform().SetLocalScale({6, 1, 6});
        if (extra) GameObject::Destroy(extra);
        extra = nullptr;
        // Without the flush before the next row asks, a slab waiting to be destroyed could still
        // take part in its answer.
        world.DestroyFlush();
    }
}

// The blockers are kept between queries and looked at again only after what
// could add one: each row asks once (so the kept list is current), makes one
// change, and asks again. A row fails when that change is not seen.
TEST(SightLine, KeptBlockersSeeEveryChangeThatCouldAddOrRemoveOne) {
    World world;
    const Vec3 subject{0, 0, 0}, eye{0, 10, 0};   // a slab 4 up, 1 thick, stops the eye at 0.3
    SightBlockers q;
    q.radius = 0.5f;
    q.minSpan = 2;
    // Position and scale are local, so with a parent given the parent's transform applies on top
    // of them.
    auto box = [](const char* name, Vec3 pos, Vec3 scale, Transform* parent = nullptr) -> MeshRenderer& {
        GameObject& g = GameObject::Create(name, parent);
        g.GetTransform().SetLocalPosition(pos);
        g.GetTransform().SetLocalScale(scale);
        MeshRenderer& r = g.AddComponent<MeshRenderer>();
        r.m_Shape = "box";
        return r;
    };
    // Two opposite corners are enough, because only the bounds taken from them matter here. With
    // half = 0.25 the mesh is 0.5 wide and stays below the span of 2; with half = 3 it is 6 wide
    // and blocks.
    auto flat = [](float half) {   // a mesh half wide across x and z, 1 thick
        auto m = std::make_shared<Mesh>();
        m->positions = {{-half, -0.5f, -half}, {half, 0.5f, half}};
        m->RecalculateBounds();
        return m;
    };
    struct Row {
        const char* name;
        std::function<MeshRenderer&()> before;       // the scene the first query sees
        std::function<void(MeshRenderer&)> change;   // then this
        float clear;
    };
    const Row rows[] = {
        {"a prop grown into a slab", [&]() -> MeshRenderer& { return box("Prop", {0, 4, 0}, {0.5f, 1, 0.5f}); },
         [](MeshRenderer& r) { r.GetTransform().SetLocalScale({6, 1, 6}); }, 0.3f},
        {"a prop whose parent grows",
         [&]() -> MeshRenderer& {
             // The parent starts at scale 1, so the prop is 0.5 wide. Growing the parent to 12
             // makes it 0.5 * 12 = 6 wide without a call on the prop's own transform.
             GameObject& p = GameObject::Create("Parent");
             p.GetTransform().SetPosition({0, 4, 0});
             return box("Prop", {}, {0.5f, 1, 0.5f}, &p.GetTransform());
         },
         [](MeshRenderer& r) { r.GetTransform().GetParent()->SetLocalScale({12, 1, 12}); }, 0.3f},
        {"a prop put under a large parent",
         [&]() -> MeshRenderer& {
             GameObject& p = GameObject::Create("Parent");
             p.GetTransform().SetPosition({0, 4, 0});
             p.GetTransform().SetLocalScale({12, 1, 12});
             return box("Prop", {30, 0, 0}, {0.5f, 1, 0.5f});
         },
         [](MeshRenderer& r) {
             // Passing false keeps the local scale, so the prop's 0.5 becomes 6 under the parent's
             // 12. Its local position of 30 has to be cleared as well, or the prop would stay far
             // from the line.
             r.GetTransform().SetParent(&GameObject::Find("Parent")->GetTransform(), false);
             r.GetTransform().SetLocalPosition({});
         },
         0.3f},
        {"a prop moved under a parent that then grows",
         [&]() -> MeshRenderer& {
             GameObject::Create("Parent").GetTransform().SetPosition({0, 4, 0});
             return box("Prop", {30, 0, 0}, {0.5f, 1, 0.5f});
         },
         [](MeshRenderer& r) {
             Transform& parent = GameObject::Find("Parent")->GetTransform();
             r.GetTransform().SetParent(&parent, false);
             r.GetTransform().SetLocalPosition({});
             // This extra query makes the kept list current after the move to the new parent, so
             // the parent's growth is the only change left to notice. The values are spelled out,
             // with q's radius and span, because the lambda captures nothing.
             ClearSightFraction({0, 0, 0}, {0, 10, 0}, SightBlockers{1, 0.5f, 2, nullptr});
             parent.SetLocalScale({12, 1, 12});
         },
         0.3f},
        {"a slab brought onto the layers",
         [&]() -> MeshRenderer& {
             MeshRenderer& r = box("Slab", {0, 4, 0}, {6, 1, 6});
             r.GetGameObject().SetLayer(9);
             return r;
         },
         [](MeshRenderer& r) { r.GetGameObject().SetLayer(0); }, 0.3f},
        {"a prop given a slab's mesh",
         [&]() -> MeshRenderer& {
             MeshRenderer& r = box("Prop", {0, 4, 0}, {1, 1, 1});
             r.SetMesh(flat(0.25f));
             return r;
         },
         [&](MeshRenderer& r) { r.SetMesh(flat(3)); }, 0.3f},
        {"a prop's mesh widened in place",
         [&]() -> MeshRenderer& {
             MeshRenderer& r = box("Prop", {0, 4, 0}, {1, 1, 1});
             r.SetMesh(flat(0.25f));
             return r;
         },
         [](MeshRenderer& r) {
             // The same mesh object is changed in place and no setter of the renderer is called,
             // so the change has to be noticed by way of the mesh.
             Mesh& m = const_cast<Mesh&>(*r.GetMesh());
             m.positions = {{-3, -0.5f, -3}, {3, 0.5f, 3}};
             m.RecalculateBounds();
         },
         0.3f},
        {"a slab switched on",
         [&]() -> MeshRenderer& {
             MeshRenderer& r = box("Slab", {0, 4, 0}, {6, 1, 6});
             r.SetEnabled(false);
             return r;
         },
         [](MeshRenderer& r) { r.SetEnabled(true); }, 0.3f},
        {"a slab under an object activated",
         [&]() -> MeshRenderer& {
             GameObject& p = GameObject::Create("Parent");
             // The parent is switched off before the slab is made, so the slab's renderer has not
             // been active under it when the first query runs.
             p.SetActive(false);
             return box("Slab", {0, 4, 0}, {6, 1, 6}, &p.GetTransform());
         },
         [](MeshRenderer& r) { r.GetTransform().GetParent()->GetGameObject().SetActive(true); }, 0.3f},
        {"a copy of a slab made", [&]() -> MeshRenderer& { return box("Slab", {30, 4, 0}, {6, 1, 6}); },
         [](MeshRenderer& r) { GameObject::Instantiate(r.GetGameObject(), {0, 4, 0}, Quat::Identity()); }, 0.3f},
        {"a slab moved into the line", [&]() -> MeshRenderer& { return box("Slab", {30, 4, 0}, {6, 1, 6}); },
         [](MeshRenderer& r) { r.GetTransform().SetPosition({0, 4, 0}); }, 0.3f},
        {"a slab switched off and on again", [&]() -> MeshRenderer& { return box("Slab", {0, 4, 0}, {6, 1, 6}); },
         [](MeshRenderer& r) {
             // No query runs between the two calls, so the list has to end up holding the slab
             // although it was taken out and put back since it was last looked at.
             r.SetEnabled(false);
             r.SetEnabled(true);
         },
         0.3f},
        {"a slab switched off", [&]() -> MeshRenderer& { return box("Slab", {0, 4, 0}, {6, 1, 6}); },
         [](MeshRenderer& r) { r.SetEnabled(false); }, 1},
        {"a slab destroyed", [&]() -> MeshRenderer& { return box("Slab", {0, 4, 0}, {6, 1, 6}); },
         [&](MeshRenderer& r) {
             GameObject::Destroy(&r.GetGameObject());
             world.DestroyFlush();
         },
         1},
        {"a slab shrunk into a prop", [&]() -> MeshRenderer& { return box("Slab", {0, 4, 0}, {6, 1, 6}); },
         [](MeshRenderer& r) { r.GetTransform().SetLocalScale({0.5f, 1, 0.5f}); }, 1},
    };
    for (const Row& r : rows) {
        MeshRenderer& renderer = r.before();
        // The answer is not needed. The call only brings the kept blockers up to date, so that the
        // next query depends on noticing the change.
        ClearSightFraction(subject, eye, q);
        r.change(renderer);
        EXPECT_NEAR(ClearSightFraction(subject, eye, q), r.clear, 1e-4f) << r.name;
        // Going through the roots also removes the parents and the copy that some rows make, which
        // the returned renderer does not lead to.
        for (GameObject* root : World::Current().GetActiveScene()->GetRootGameObjects()) GameObject::Destroy(root);
        world.DestroyFlush();
        // A blocker that was destroyed must drop out of the kept list too, and this query leaves
        // the list current for the next row.
        EXPECT_EQ(ClearSightFraction(subject, eye, q), 1.0f) << r.name << ": nothing left";
    }
}
