/*
 * Builds the whole showcase in code in one pass: camera, sun and fog, sky and sea, floor and
 * walls, then the objects that each exercise a renderer feature, and last an optional load of
 * extra objects. Plain meshes go through one helper that takes shared meshes and materials, so
 * repeated objects can be drawn together. Objects that callers need later are returned as handles,
 * while the rest live only in the scene. A world must exist before the call.
 */
#include "ShowcaseScene.h"

#include "engine/core/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshKit.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace eng;

namespace {
// The mesh and material are passed as shared pointers and set as shared, so many objects can use
// one of each. Callers that want a changed material for one object must ask its renderer for its
// own copy.
GameObject& Solid(const char* name, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat, Vec3 pos,
                  Vec3 euler = {}, Vec3 scale = {1, 1, 1}) {
    GameObject& g = GameObject::Create(name);
    g.GetTransform().SetLocalPose(pos, Quat::Euler(euler), scale);
    auto& r = g.AddComponent<MeshRenderer>();
    r.SetMesh(mesh);
    r.SetSharedMaterial(mat);
    return g;
}

} // namespace

Showcase BuildShowcase(int extraObjects) {
    Showcase s;
    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    auto& c = cam.AddComponent<Camera>();
    c.m_FieldOfView = 52;
    c.m_BackgroundColor = Color::Bytes(126, 206, 255);
    c.m_FarClip = 200;
    cam.GetTransform().SetPosition({0, 6.2f, -8.5f});
    cam.GetTransform().LookAt({0, 0.6f, 4.5f});
    s.camera = cam.GetHandle();

    GameObject& sun = GameObject::Create("Sun");
    // Pitching by 52 degrees tips the light's forward axis down towards the ground, and the -35
    // degree yaw makes it fall from one side.
    sun.GetTransform().SetRotation(Quat::Euler(52, -35, 0));
    sun.AddComponent<Light>();
    auto& env = sun.AddComponent<RenderEnvironment>();
    env.m_Fog = true;
    env.m_FogColor = Color::Bytes(190, 228, 255);
    env.m_FogStart = 22;
    env.m_FogEnd = 70;

    // Sky: a far gradient wall behind the course, unlit, with a pale horizon.
    {
        auto sky = MeshKit::Quad({600, 160});
        // The colour is chosen per vertex by the sign of its height, and interpolation between
        // upper and lower vertices makes the gradient. The pale lower colour equals the fog
        // colour, so fogged objects fade into the horizon.
        for (std::size_t i = 0; i < sky->positions.size(); ++i)
            sky->colors[i] = sky->positions[i].y > 0 ? Color::Bytes(70, 160, 255) : Color::Bytes(190, 228, 255);
        auto m = Material::Make(Color::White(), RenderQueue::Background);
        m->SetShading(ShadingModel::Unlit);
        // At z 160 the wall is about 168 units from the camera at z -8.5, inside its far clip of
        // 200. Moving it much further back would cut it off.
        Solid("Sky", sky, m, {0, 60, 160});
        // A pastel sea around the course.
        Solid("Sea", MeshKit::Box({600, 1, 600}), Material::Make(Color::Bytes(120, 215, 235)), {0, -1.6f, 100});
    }

    // Floor: five lanes of alternating tiles (two shared materials: two instanced draws).
    auto tile = MeshKit::Box({1.6f, 0.3f, 2.0f});
    auto tileA = Material::Make(Color::Bytes(255, 236, 214));
    auto tileB = Material::Make(Color::Bytes(255, 190, 170));
    // Makes 24 rows of 5 tiles, 120 in all. Lane centres run from x -3.2 to 3.2 and rows from z -6
    // to 40. Lowering each 0.3 thick tile by 0.15 puts the walking surface at y 0, which the other
    // objects stand on.
    for (int row = 0; row < 24; ++row)
        for (int lane = 0; lane < 5; ++lane)
            Solid("Tile", tile, (row + lane) % 2 ? tileA : tileB, {float(lane - 2) * 1.6f, -0.15f, float(row) * 2.0f - 6.0f});
    auto wallMat = Material::Make(Color::Bytes(120, 220, 200));
    // At 48 units long and centred on z 17, the walls span z -7 to 41, exactly the ends of the
    // tiled floor. Their inner faces at x 4 and -4 meet the outer tile edges.
    auto wall = MeshKit::RoundedBox({0.4f, 0.6f, 48.0f}, 0.15f);
    Solid("WallL", wall, wallMat, {-4.2f, 0.3f, 17.0f});
    Solid("WallR", wall, wallMat, {4.2f, 0.3f, 17.0f});

    // The runner: a capsule standing on its blob shadow.
    GameObject& cap = Solid("Runner", MeshKit::Capsule(0.45f, 1.8f, 32, 10), Material::Make(Color::Bytes(255, 184, 40)),
                            {0, 0.9f, 0.5f});
    // GetMaterial gives the renderer its own copy, so the gloss is set on that copy and not on the
    // material passed in above.
    cap.GetComponent<MeshRenderer>()->GetMaterial().SetFloat("_Glossiness", 0.8f);
    auto& blob = cap.AddComponent<BlobShadow>();
    blob.m_Radius = 0.8f;
    blob.m_Offset = {0.15f, 0.25f};
    s.capsule = cap.GetHandle();

    // Glass in front of an opaque box.
    Solid("Crate", MeshKit::RoundedBox({1.2f, 1.2f, 1.2f}, 0.18f), Material::Make(Color::Bytes(235, 64, 96)),
          {2.2f, 0.6f, 5.2f}, {0, 25, 0});
    // The alpha of 0.42 needs the transparent queue so that the glass blends over what is already
    // drawn. The pane at z 3.6 stands between the camera and the crate at z 5.2.
    auto glassMat = Material::Make(Color(0.45f, 0.85f, 1.0f, 0.42f), RenderQueue::Transparent);
    glassMat->SetFloat("_Glossiness", 1.0f);
    s.glass = Solid("Glass", MeshKit::Box({2.2f, 1.8f, 0.12f}), glassMat, {2.0f, 0.9f, 3.6f}).GetHandle();

    // A skinned tube: bone 0 at its base, bone 1 half way up, bent; a blend shape swells its middle.
    {
        auto tube = MeshKit::Tube(0.42f, 2.4f, 2, 0.65f, 28, Color::Bytes(186, 120, 255));
        GameObject& root = GameObject::Create("Bender");
        root.GetTransform().SetPosition({-2.2f, 0, 4.0f});
        GameObject& hips = GameObject::Create("Hips", &root.GetTransform());
        GameObject& spine = GameObject::Create("Spine", &hips.GetTransform());
        // Half of the tube's 2.4 height, so the joint sits in the middle. The position is local to
        // Hips, which itself rests at the tube's base.
        spine.GetTransform().SetLocalPosition({0, 1.2f, 0});
        auto& skin = root.AddComponent<SkinnedMeshRenderer>();
        // The order matters: the mesh's weights refer to bones by index, so Hips must be entry 0
        // and Spine entry 1.
        skin.m_Bones = {hips.GetHandle(), spine.GetHandle()};
        skin.SetMesh(tube);
        skin.SetSharedMaterial(Material::Make(Color::White()));
        skin.SetBlendShapeWeight(0, 70);
        // Only the upper bone turns, so the lower half stays upright and the tube bends at the
        // joint.
        spine.GetTransform().SetLocalRotation(Quat::Euler(0, 0, -50));
        auto& b = root.AddComponent<BlobShadow>();
        b.m_Radius = 0.9f;
        b.m_Offset = {0.15f, 0.25f};
        s.bender = root.GetHandle();
        s.benderBone = spine.GetHandle();
    }

    // A fountain of sparkles.
    {
        GameObject& f = GameObject::Create("Fountain");
        f.GetTransform().SetPosition({0, 0.1f, 8.0f});
        // Turning by -90 degrees about x carries the forward axis from +z to +y, so the fountain
        // points upwards.
        f.GetTransform().SetRotation(Quat::Euler(-90, 0, 0));
        auto& ps = f.AddComponent<ParticleSystem>();
        ps.m_StartLifetime = RangeFloat(1.2f, 1.8f);
        ps.m_StartSpeed = RangeFloat(5.5f, 7.5f);
        ps.m_StartSize = RangeFloat(0.25f, 0.45f);
        ps.m_StartColor = RangeColor(Color::Bytes(255, 240, 90), Color::Bytes(255, 110, 200));
        ps.m_GravityModifier = 0.9f;
        // With lifetimes of 1.2 to 1.8 seconds, about 1.5 on average, 70 a second settles at
        // roughly 105 live particles. The burst of 30 at time 0 fills the fountain before that.
        ps.m_RateOverTime = 70;
        ps.m_ShapeAngle = 18;
        ps.m_ShapeRadius = 0.3f;
        ps.m_ColorOverLifetime = {Color(1, 1, 1, 1), Color(1, 1, 1, 0.9f), Color(1, 1, 1, 0)};
        ps.m_SizeOverLifetime = {0.6f, 1.0f, 0.7f};
        ps.m_Bursts = {{0.0f, 30.0f}};
        // A fixed seed keeps the random ranges repeatable, so pictures from different runs can be
        // compared.
        ps.m_Seed = 7;
        Solid("FountainBase", MeshKit::Cylinder(0.6f, 0.2f, 32), Material::Make(Color::Bytes(90, 200, 255)),
              {0, 0.1f, 8.0f});
        s.fountain = f.GetHandle();
    }

    // Bowling pins at the end, a ring and cones along the sides.
    auto pin = MeshKit::Lathe({{0, 0}, {0.16f, 0.02f}, {0.2f, 0.2f}, {0.18f, 0.4f}, {0.09f, 0.6f}, {0.08f, 0.7f},
                               {0.11f, 0.82f}, {0.08f, 0.95f}, {0, 0.98f}},
                              20);
    auto pinMat = Material::Make(Color::White());
    pinMat->SetFloat("_Glossiness", 0.9f);
    // Row n holds n + 1 pins, giving 1 + 2 + 3 + 4 = 10. Subtracting half the row number centres
    // each row: the last one stands at x -0.9, -0.3, 0.3 and 0.9.
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k <= row; ++k)
            Solid("Pin", pin, pinMat, {(float(k) - float(row) * 0.5f) * 0.6f, 0, 13.0f + float(row) * 0.55f});
    Solid("Ring", MeshKit::Torus(0.9f, 0.18f, 40, 14), Material::Make(Color::Bytes(255, 120, 60)), {0, 2.6f, 11.0f},
          {90, 0, 0});
    auto coneMat = Material::Make(Color::Bytes(80, 200, 120));
    auto cone = MeshKit::Cone(0.5f, 1.4f);
    // The right side is shifted by 3, half the spacing of 6, so the two lines of cones alternate
    // along the course.
    for (int i = 0; i < 6; ++i) {
        Solid("Tree", cone, coneMat, {-5.2f, 0.7f, float(i) * 6.0f});
        Solid("Tree", cone, coneMat, {5.2f, 0.7f, float(i) * 6.0f + 3});
    }
    Solid("Star", MeshKit::Extrude({{0, 0.5f}, {0.12f, 0.15f}, {0.48f, 0.15f}, {0.19f, -0.06f}, {0.3f, -0.42f},
                                    {0, -0.2f}, {-0.3f, -0.42f}, {-0.19f, -0.06f}, {-0.48f, 0.15f}, {-0.12f, 0.15f}},
                                   0.15f),
          Material::Make(Color::Bytes(255, 220, 0)), {-1.1f, 1.6f, 2.6f}, {0, 10, 0});

    // Load: more pins and crates down the course, sharing meshes and materials.
    auto crate = MeshKit::RoundedBox({0.7f, 0.7f, 0.7f}, 0.12f, 2);
    auto crateMats = {Material::Make(Color::Bytes(255, 140, 80)), Material::Make(Color::Bytes(120, 160, 255)),
                      Material::Make(Color::Bytes(250, 210, 90))};
    // An initializer list cannot be indexed, so the materials are copied into a vector for the
    // lookup by number below.
    std::vector<std::shared_ptr<Material>> cm(crateMats);
    for (int i = 0; i < extraObjects; ++i) {
        // Integer division puts ten objects in a row. For example, i = 23 gives row 2 at z 18.4
        // and column 3 at x -1.2. A count of zero or less adds nothing.
        float z = 16.0f + float(i / 10) * 1.2f;
        float x = float(i % 10) * 0.8f - 3.6f;
        // Odd numbers become pins and even ones crates. Halving the even numbers gives 0, 1, 2 and
        // so on, so the crates step through the three materials in turn.
        if (i % 2) Solid("ExtraPin", pin, pinMat, {x, 0, z});
        else Solid("ExtraCrate", crate, cm[std::size_t(i / 2) % cm.size()], {x, 0.35f, z}, {0, float(i * 17 % 90), 0});
    }
    return s;
}
