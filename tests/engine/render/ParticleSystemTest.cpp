// Particle emission and lifetime over time, with no GL: counts after a
// number of 1/60 s frames for each emission setting.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawApi.h"
#include "engine/render/ParticleSystem.h"

using namespace eng;

namespace {

// Settings for one emitter, filled positionally by the rows below, so the field order is part of
// every row: {"...", 30, {}, 0.5f, 1, false} means rate 30, no bursts, lifetime 0.5, duration 1
// and no looping. A new field belongs at the end, or the values after it shift to the wrong
// setting.
struct Emitter {
    const char* name;
    float rate = 0;
    // Each burst is {time in seconds, particle count}, so {0.5f, 7} adds 7 particles half a second
    // into the cycle.
    std::vector<Vec2> bursts;
    float lifetime = 1;
    float duration = 5;
    bool looping = true;
    float delay = 0;
    float speed = 1;   // simulation speed
    int maxParticles = 1000;
};

// Needs a live World, since the object is created without naming one. The component belongs to its
// GameObject, so the returned reference must not be used after the world is gone.
ParticleSystem& Make(const Emitter& s) {
    GameObject& g = GameObject::Create(s.name);
    auto& ps = g.AddComponent<ParticleSystem>();
    ps.m_PlayOnAwake = false;
    ps.m_RateOverTime = s.rate;
    for (Vec2 b : s.bursts) ps.m_Bursts.push_back(b);
    ps.m_StartLifetime = s.lifetime;
    ps.m_Duration = s.duration;
    ps.m_Looping = s.looping;
    ps.m_StartDelay = s.delay;
    ps.m_SimulationSpeed = s.speed;
    ps.m_MaxParticles = s.maxParticles;
    // The second argument also removes live particles. Without it, whatever the default settings
    // had emitted would be included in the counts, and Play would not begin from an empty system.
    ps.Stop(false, true);   // it played on awake with the default settings
    ps.Play();
    return ps;
}

TEST(ParticleSystem, CountsOverTime) {
    struct Row {
        Emitter setup;
        int frames;      // at 60 fps
        // A range rather than one number, because summing steps of 1/60 s can land a particle one
        // frame early or late. Burst rows have low equal to high, as a burst adds a whole count at
        // once.
        int low, high;   // expected particle count
        // Stays true while a system is waiting out its delay or looping with no live particles. It
        // turns false here just for the one-shot whose particles have all died.
        bool playing;
    };
    // Expected counts follow from rate, time and lifetime. Thirty frames are 0.5 s, so 30/s gives
    // 15; after 120 frames 60 have been emitted but a lifetime of 1 s leaves the last 30. The
    // looping burst has a 1 s cycle, and 130 frames (2.17 s) reach the starts at 0, 1 and 2 s,
    // giving 3 x 5 = 15. The one-shot ends at 1 s and its last particle dies at 1.5 s, before
    // frame 100 (1.67 s). With a delay of 1 s, 90 frames leave 0.5 s of emission.
    const std::vector<Row> rows = {
        {{"rate 30/s after 0.5 s", 30}, 30, 14, 16, true},
        {{"rate 30/s, 1 s lifetime, steady after 2 s", 30}, 120, 29, 31, true},
        {{"burst of 12 at the start", 0, {{0, 12}}}, 1, 12, 12, true},
        {{"burst at 0.5 s not yet due", 0, {{0.5f, 7}}}, 20, 0, 0, true},
        {{"burst at 0.5 s has fired", 0, {{0.5f, 7}}}, 40, 7, 7, true},
        {{"burst particles die after their lifetime", 0, {{0, 12}}, 0.5f}, 40, 0, 0, true},
        {{"looping burst fires again each cycle", 0, {{0, 5}}, 10, 1}, 130, 15, 15, true},
        {{"one-shot stops emitting at its duration", 30, {}, 0.5f, 1, false}, 61, 13, 16, true},
        {{"one-shot is stopped once all have died", 30, {}, 0.5f, 1, false}, 100, 0, 0, false},
        {{"start delay holds emission back", 30, {}, 1, 5, true, 1}, 50, 0, 0, true},
        {{"start delay then emission", 30, {}, 1, 5, true, 1}, 90, 14, 16, true},
        {{"simulation speed 2 doubles the rate", 30, {}, 5, 5, true, 0, 2}, 30, 29, 31, true},
        {{"max particles caps the count", 100, {{0, 50}}, 5, 5, true, 0, 1, 20}, 60, 20, 20, true},
    };
    for (const Row& r : rows) {
        // Declared inside the loop so each row runs in a world of its own, and before Make, which
        // creates its object in it.
        World world;
        ParticleSystem& ps = Make(r.setup);
        for (int i = 0; i < r.frames; ++i) world.Frame(1.0 / 60);
        EXPECT_GE(ps.ParticleCount(), r.low) << r.setup.name;
        EXPECT_LE(ps.ParticleCount(), r.high) << r.setup.name;
        EXPECT_EQ(ps.IsPlaying(), r.playing) << r.setup.name;
    }
}

// At 60/s for half a second about 30 particles are live, all younger than their 1 s lifetime, so
// the bound of 20 leaves a wide margin.
TEST(ParticleSystem, StopLetsParticlesPlayOutAndClearRemovesThem) {
    World world;
    ParticleSystem& ps = Make({"stop", 60, {}, 1});
    for (int i = 0; i < 30; ++i) world.Frame(1.0 / 60);
    int live = ps.ParticleCount();
    ASSERT_GT(live, 20);
    // With the default arguments the live particles are kept: emission ends at once, while the
    // system counts as playing until the last of them dies.
    ps.Stop();
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsPlaying()) << "live particles still play";
    world.Frame(1.0 / 60);
    EXPECT_LE(ps.ParticleCount(), live) << "no new particles after stop";
    // Together with the frame above this is 62 frames, or 1.03 s, just longer than the lifetime of
    // a particle born right before the stop.
    for (int i = 0; i < 61; ++i) world.Frame(1.0 / 60);
    EXPECT_TRUE(ps.IsStopped());
    ps.Play();
    for (int i = 0; i < 30; ++i) world.Frame(1.0 / 60);
    EXPECT_GT(ps.ParticleCount(), 20) << "plays again";
    // Clearing as well makes the system stopped immediately, with no frames needed for particles
    // to run out.
    ps.Stop(true, true);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_TRUE(ps.IsStopped());
}

// The first argument of Play, Stop and Clear decides whether systems on child objects are
// included. The parent link comes from the transform passed when the child is created.
TEST(ParticleSystem, PlayAndStopReachChildSystems) {
    World world;
    GameObject& root = GameObject::Create("Effect");
    auto& parent = root.AddComponent<ParticleSystem>();
    GameObject& child = GameObject::Create("Sparks", &root.GetTransform());
    auto& sparks = child.AddComponent<ParticleSystem>();
    // A rate of 0 and one burst at time 0 make the count exactly 4 after a single frame.
    for (ParticleSystem* p : {&parent, &sparks}) {
        p->m_PlayOnAwake = false;
        p->m_RateOverTime = 0;
        p->m_Bursts = {{0, 4}};
    }
    parent.Stop(true, true);   // both played on awake
    parent.Play(false);
    world.Frame(1.0 / 60);
    EXPECT_EQ(sparks.ParticleCount(), 0) << "without children";
    // Clears the four particles of the first play and rewinds the parent, so that the count below
    // is 4 from the new burst rather than 8.
    parent.Stop(false, true);
    parent.Play(true);
    world.Frame(1.0 / 60);
    EXPECT_EQ(parent.ParticleCount(), 4);
    EXPECT_EQ(sparks.ParticleCount(), 4);
    parent.Clear(true);
    EXPECT_EQ(sparks.ParticleCount(), 0);
}

// Leaves every setting at its default: play on awake is on and the default emission yields
// particles within half a second.
TEST(ParticleSystem, PlayOnAwakeStartsByItself) {
    World world;
    GameObject& g = GameObject::Create("Auto");
    auto& ps = g.AddComponent<ParticleSystem>();
    for (int i = 0; i < 30; ++i) world.Frame(1.0 / 60);
    EXPECT_TRUE(ps.IsEmitting());
    EXPECT_GT(ps.ParticleCount(), 0);
}

TEST(ParticleSystem, GravityPullsDownAndWorldSpaceParticlesStayBehind) {
    World world;
    GameObject& g = GameObject::Create("Drop");
    auto& ps = g.AddComponent<ParticleSystem>();
    ps.m_PlayOnAwake = false;
    ps.m_RateOverTime = 0;
    // No start speed and a point shape put the particle at the emitter's origin at rest, which
    // leaves gravity as the one thing that moves it.
    ps.m_StartSpeed = 0;
    ps.m_Shape = ParticleShape::Point;
    ps.m_GravityModifier = 1;
    ps.m_SimulationSpace = ParticleSpace::World;
    // Must outlast the 61 frames run here, or the particle would be gone before its position is
    // read.
    ps.m_StartLifetime = 10;
    ps.Emit(1);
    // Free fall for 1 s covers 0.5 x 9.81 x 1 = 4.905. The tolerance of 0.2 leaves room for
    // stepping: adding gravity to the speed before moving, 60 times, would give about 4.99.
    for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);
    ASSERT_EQ(ps.ParticleCount(), 1);
    // About 4.9 m after a second of free fall.
    EXPECT_NEAR(ps.Particles()[0].position.y, -4.9f, 0.2f);
    // Moved after emission and followed by a frame, so a particle tied to the emitter would show
    // up near x = 10.
    g.GetTransform().SetPosition({10, 0, 0});
    world.Frame(1.0 / 60);
    EXPECT_NEAR(ps.Particles()[0].position.x, 0, 1e-4f) << "world-space particles do not follow the emitter";
}

TEST(ParticleSystem, RangeSettingsReadAConstantOrTwoValues) {
    SettingReadContext ctx;
    std::vector<std::string> problems;
    // Read reports bad input by appending to this list instead of failing, so the list has to live
    // as long as the context is used.
    ctx.problems = &problems;
    RangeFloat f;
    Json j;
    ASSERT_TRUE(ParseJson("[1, 3]", j));
    SettingTraits<RangeFloat>::Read(f, j, ctx);
    EXPECT_EQ(f.min, 1);
    EXPECT_EQ(f.max, 3);
    ASSERT_TRUE(ParseJson("2.5", j));
    SettingTraits<RangeFloat>::Read(f, j, ctx);
    EXPECT_EQ(f.min, 2.5f);
    EXPECT_EQ(f.max, 2.5f);
    RangeColor c;
    ASSERT_TRUE(ParseJson(R"(["#FF0000", "#0000FF"])", j));
    SettingTraits<RangeColor>::Read(c, j, ctx);
    EXPECT_EQ(c.min, Color(1, 0, 0));
    EXPECT_EQ(c.max, Color(0, 0, 1));
    // An array of four numbers is one colour, unlike the array of two colour strings above, so
    // both ends of the range receive the same value.
    ASSERT_TRUE(ParseJson(R"([1, 0.5, 0, 1])", j));
    SettingTraits<RangeColor>::Read(c, j, ctx);
    EXPECT_EQ(c.min, c.max);
    EXPECT_TRUE(problems.empty());
    ASSERT_TRUE(ParseJson(R"("fast")", j));
    // Reads into the same f as before; the 2.5 from the earlier read must survive the rejected
    // string.
    SettingTraits<RangeFloat>::Read(f, j, ctx);
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_EQ(f.min, 2.5f) << "a bad value keeps the old one";
}

// Collects what a system submits, as a camera pass would ask for it.
class CollectingContext : public DrawContext {
public:
    // Keeps a reference, so the camera must outlive this context.
    explicit CollectingContext(const Camera& cam) : m_Camera(cam) {}
    // Copies the vertices, so they can be read after the draw returns. Each call replaces the
    // previous batch, which suits a system that submits a single one.
    void Submit(const DrawBatchDesc& b) override { m_Vertices.assign(b.vertices, b.vertices + b.vertexCount); }
    const Mat4& ViewProjection() const override { return m_Identity; }
    Vec3 CameraPosition() const override { return m_Camera.GetTransform().GetPosition(); }
    const Camera* GetCamera() const override { return &m_Camera; }
    int ScreenWidth() const override { return 64; }
    int ScreenHeight() const override { return 64; }
    std::vector<DrawVertex> m_Vertices;

private:
    const Camera& m_Camera;
    Mat4 m_Identity = Mat4::Identity();
};

// One particle shot straight along +z at 2 units per second with size 1,
// from an emitter at (5, 0, 0) scaled by 0.5, drawn after 1 s: in local
// space the whole effect shrinks with its object (an eaten food's sparkle
// at 0.9); in world space the particles keep their own units.
TEST(ParticleSystem, ScaleAppliesToLocalSpaceEffects) {
    struct Row {
        const char* name;
        ParticleSpace space;
        // Local: 2 units/s x 1 s x scale 0.5 = 1 along z, and size 1 x 0.5 has a half size of
        // 0.25. World: 2 and 0.5, unscaled.
        float expectedZ, expectedHalfSize;
    };
    const Row rows[] = {
        {"local: distance and size scale with the object", ParticleSpace::Local, 1.0f, 0.25f},
        {"world: neither scales", ParticleSpace::World, 2.0f, 0.5f},
    };
    for (const Row& r : rows) {
        World w;
        GameObject& camObj = GameObject::Create("Cam");
        // Straight behind the emitter at the same x, so the particle's quad is seen face on and
        // its width along x is its full size.
        camObj.GetTransform().SetPosition({5, 0, -10});
        auto& cam = camObj.AddComponent<Camera>();
        GameObject& g = GameObject::Create("Effect");
        g.GetTransform().SetPosition({5, 0, 0});
        g.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
        auto& ps = g.AddComponent<ParticleSystem>();
        // Stops and clears what play on awake started, leaving the particle from Emit as the
        // single one drawn.
        ps.Stop(false, true);
        ps.m_SimulationSpace = r.space;
        ps.m_Shape = ParticleShape::Cone;
        // With no angle and no radius the cone narrows to one ray along +z from the emitter.
        ps.m_ShapeAngle = 0;
        ps.m_ShapeRadius = 0;
        ps.m_StartSpeed = 2.0f;
        ps.m_StartSize = 1.0f;
        ps.m_StartLifetime = 5.0f;
        ps.m_RateOverTime = 0;
        ps.Emit(1);
        // Advances the system by exactly 1 s without running world frames.
        ps.Simulate(1.0f);
        CollectingContext ctx(cam);
        ps.Draw(ctx);
        // One particle is a quad of two triangles, hence 6 vertices.
        ASSERT_EQ(ctx.m_Vertices.size(), 6u) << r.name;
        // Builds the bounding box of the quad: its centre is the particle's position and half its
        // x extent is the half size, whatever order the corners come in.
        Vec3 lo = ctx.m_Vertices[0].position, hi = lo;
        for (const DrawVertex& v : ctx.m_Vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
        }
        EXPECT_NEAR((lo.z + hi.z) / 2, r.expectedZ, 1e-3f) << r.name;
        EXPECT_NEAR((lo.x + hi.x) / 2, 5, 1e-3f) << r.name;
        EXPECT_NEAR((hi.x - lo.x) / 2, r.expectedHalfSize, 1e-3f) << r.name;
    }
}

} // namespace
