// One fixed step of a stage-sized world: about 100 frozen standing pins, 60
// capsules moved by transform, 200 triggers, floors and walls, and a runner
// teleported forward every step whose push-check trigger meets the triggers
// on her way. The same world is built once through our components and twice
// straight on Bullet (the same shapes and filtering; once with the physics
// world's settings, so the overhead of our layer reads off the medians, and
// once in Bullet's stock configuration).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Profile.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleBoxCollision.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/StepWorld.h"
#include "engine/physics/TriggerOverlap.h"

namespace {

using Clock = std::chrono::steady_clock;

// ---- The stage, as data shared by both builds -------------------------------

constexpr int Pins = 100, Mobs = 60, Foods = 120, WallVolumes = 50, GroupTriggers = 30;
constexpr float RunnerSpeed = 0.225f;   // per step: 11.25 u/s
constexpr float CourseStart = -90, CourseEnd = 130;

struct BoxSpec {
    eng::Vec3 pos, size;
};
const BoxSpec Floors[] = {
    {{0, -0.5f, 15}, {6, 1, 230}},      // floor 0
    {{0, -45.5f, 210}, {6, 1, 160}},    // floor 1
    {{0, -45.5f, 307}, {5, 1, 34}},     // goal lane
    {{0, -45.5f, 330}, {8, 1, 8}},      // goal deck
};
const BoxSpec Walls[] = {
    {{-3.2f, 0.5f, 15}, {0.4f, 2, 230}}, {{3.2f, 0.5f, 15}, {0.4f, 2, 230}},
    {{-3.2f, -44.5f, 210}, {0.4f, 2, 160}}, {{3.2f, -44.5f, 210}, {0.4f, 2, 160}},
    {{-2.9f, -44.5f, 307}, {0.4f, 2, 34}}, {{2.9f, -44.5f, 307}, {0.4f, 2, 34}},
};

eng::Vec3 FoodPos(int i) { return {float(i % 5 - 2), 0.7f, -80.0f + 1.7f * float(i)}; }
eng::Vec3 WallPos(int i) { return {float(i % 4) - 1.5f, 0, -60.0f + 3.8f * float(i)}; }
eng::Vec3 GroupPos(int i) { return {0, 0, -70.0f + 6.6f * float(i)}; }
eng::Vec3 PinPos(int i) { return {-2.25f + 0.5f * float(i % 10), -45.0f, 300.0f + 0.6f * float(i / 10)}; }
eng::Vec3 MobPos(int i, int step) {
    // Mobs run back along the course and wrap around.
    const float span = CourseEnd - CourseStart;
    float z = 120.0f - 3.3f * float(i) - 0.1f * float(step);
    z = CourseStart + std::fmod(std::fmod(z - CourseStart, span) + span, span);
    return {float(i % 5 - 2), 0, z};
}
// Mobs that do not run stand on the far floor, out of the runners' way.
eng::Vec3 StandPos(int i) { return {float(i % 5 - 2), -45, 140.0f + 2.1f * float(i)}; }
eng::Vec3 RunnerPos(int step) {
    const float span = CourseEnd - CourseStart;
    return {0.8f * std::sin(0.01f * float(step)), 0, CourseStart + std::fmod(RunnerSpeed * float(step), span)};
}

double Median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}
double Percentile(std::vector<double>& v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// ---- Our components -----------------------------------------------------------

// Layers, as a stage would set them so that triggers meet only what needs
// them: 0 floors and walls; 8 the runner's body; 9 sensors met by her push
// check only (food, group triggers); 10 the push check; 11 volumes met by her
// body and the pins (wall sides, the lane volume); 12 mobs; 13 pins.
constexpr int LayerRunner = 8, LayerSensor = 9, LayerProbe = 10, LayerBodySensor = 11, LayerMob = 12, LayerPin = 13;

class CountingProbe : public eng::Component {
    ENG_COMPONENT(CountingProbe)
public:
    int m_Events = 0;
    void OnTriggerEnter(eng::Collider&) override { ++m_Events; }
    void OnTriggerExit(eng::Collider&) override { ++m_Events; }
    void OnCollisionEnter(const eng::Collision&) override { ++m_Events; }
    bool WantsUpdates() const override { return false; }
};

struct EngineStage {
    eng::World world;
    eng::PhysicsWorld& physics = world.AddSystem(std::make_unique<eng::PhysicsWorld>());
    eng::GameObject* runner = nullptr;
    eng::Rigidbody* runnerBody = nullptr;
    std::vector<eng::GameObject*> mobs;
    std::vector<eng::Rigidbody*> mobBodies, pinBodies;
    CountingProbe* probe = nullptr;
    int step = 0;
    int moving = Mobs;   // mobs moved every step; the others stand (and sleep)

    explicit EngineStage(int movingMobs);
    void Step();
    eng::GameObject& StaticBox(const char* name, eng::Vec3 pos, eng::Vec3 size, bool trigger, int layer) {
        eng::GameObject& g = eng::GameObject::Create(name);
        g.GetTransform().SetPosition(pos);
        g.SetLayer(layer);
        auto& b = g.AddComponent<eng::BoxCollider>();
        b.SetSize(size);
        b.SetIsTrigger(trigger);
        return g;
    }
};

EngineStage::EngineStage(int movingMobs) : moving(movingMobs) {
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) physics.SetLayerCollision(a, b, false);
    const std::pair<int, int> meet[] = {
        {0, LayerRunner}, {0, LayerMob}, {0, LayerPin},
        {LayerRunner, LayerMob}, {LayerRunner, LayerPin}, {LayerRunner, LayerBodySensor},
        {LayerMob, LayerMob}, {LayerMob, LayerProbe}, {LayerPin, LayerPin}, {LayerPin, LayerBodySensor},
        {LayerSensor, LayerProbe},
    };
    for (auto [a, b] : meet) physics.SetLayerCollision(a, b, true);

    for (const BoxSpec& f : Floors) StaticBox("Floor", f.pos, f.size, false, 0);
    for (const BoxSpec& w : Walls) StaticBox("Wall", w.pos, w.size, false, 0);
    for (int i = 0; i < Foods; ++i) {
        eng::GameObject& g = eng::GameObject::Create("Food");
        g.GetTransform().SetPosition(FoodPos(i));
        g.SetLayer(LayerSensor);
        auto& s = g.AddComponent<eng::SphereCollider>();
        s.SetRadius(0.4f);
        s.SetIsTrigger(true);
    }
    for (int i = 0; i < WallVolumes; ++i)
        StaticBox("WallSide", WallPos(i) + eng::Vec3{0, 1, 0}, {1, 2, 4}, true, LayerBodySensor);
    for (int i = 0; i < GroupTriggers; ++i)
        StaticBox("WallE", GroupPos(i) + eng::Vec3{0, 1.5f, 0}, {6, 3, 0.5f}, true, LayerSensor);
    // The lane volume around the pins is a trigger too (201 in all).
    StaticBox("Stage", {0, -44, 307}, {5, 3.5f, 26}, true, LayerBodySensor);

    for (int i = 0; i < Pins; ++i) {
        eng::GameObject& g = eng::GameObject::Create("Pin");
        g.GetTransform().SetPosition(PinPos(i));
        g.SetLayer(LayerPin);
        auto& rb = g.AddComponent<eng::Rigidbody>();
        rb.SetMass(1.5f);
        rb.SetConstraints(eng::RigidbodyConstraints::FreezeAll);
        pinBodies.push_back(&rb);
        auto& c = g.AddComponent<eng::CapsuleCollider>();
        c.SetRadius(0.2f);
        c.SetHeight(1.2f);
        c.SetCenter({0, 0.6f, 0});
    }
    for (int i = 0; i < Mobs; ++i) {
        eng::GameObject& g = eng::GameObject::Create("Mob");
        g.GetTransform().SetPosition(i < moving ? MobPos(i, 0) : StandPos(i));
        g.SetLayer(LayerMob);
        auto& rb = g.AddComponent<eng::Rigidbody>();
        rb.SetConstraints(eng::RigidbodyConstraints::FreezeRotation);
        auto& c = g.AddComponent<eng::CapsuleCollider>();
        c.SetRadius(0.3f);
        c.SetHeight(1.8f);
        c.SetCenter({0, 0.9f, 0});
        mobs.push_back(&g);
        mobBodies.push_back(&rb);
    }
    runner = &eng::GameObject::Create("Runner");
    runner->GetTransform().SetPosition(RunnerPos(0));
    runner->SetLayer(LayerRunner);
    runnerBody = &runner->AddComponent<eng::Rigidbody>();
    runnerBody->SetMass(5);
    runnerBody->SetConstraints(eng::RigidbodyConstraints::FreezeRotation);
    auto& cap = runner->AddComponent<eng::CapsuleCollider>();
    cap.SetRadius(0.3f);
    cap.SetHeight(1.6f);
    cap.SetCenter({0, 0.8f, 0});
    eng::GameObject& push = eng::GameObject::Create("PushCheck", &runner->GetTransform());
    push.SetLayer(LayerProbe);
    push.AddComponent<eng::Rigidbody>().SetIsKinematic(true);
    auto& box = push.AddComponent<eng::BoxCollider>();
    box.SetSize({0.6f, 1.6f, 0.6f});
    box.SetCenter({0, 0.8f, 0.4f});
    box.SetIsTrigger(true);
    probe = &push.AddComponent<CountingProbe>();
}

void EngineStage::Step() {
    ++step;
    runner->GetTransform().SetPosition(RunnerPos(step));
    runnerBody->SetVelocity({});
    for (std::size_t i = 0; i < std::size_t(moving); ++i) {
        mobs[i]->GetTransform().SetPosition(MobPos(int(i), step));
        mobBodies[i]->SetVelocity({});
    }
    physics.FixedStep();
}

// ---- The same world on Bullet ---------------------------------------------------

// The same matrix as group and mask bits.
enum : int {
    GroupStatic = 1,
    GroupRunner = 2,
    GroupSensor = 4,
    GroupProbe = 8,
    GroupBodySensor = 16,
    GroupMob = 32,
    GroupPin = 64,
};

btVector3 Bt(eng::Vec3 v) { return {v.x, v.y, v.z}; }

// Which settings the raw world uses: the physics world's own, or Bullet's
// stock configuration (no custom algorithms, default broadphase and world).
enum class RawSettings { Ours, Stock };

struct RawStage {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    // The physics world's own settings: its dynamics world (eng::MakeStepWorld),
    // its capsule-box and trigger tests, the broadphase prediction, no
    // gyroscopic term for bodies that cannot turn.
    std::unique_ptr<eng::CapsuleBoxCollision> capsuleBox;
    std::unique_ptr<eng::TriggerOverlap> triggerOverlap;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> worldOwner;
    btDiscreteDynamicsWorld& world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    btRigidBody* runner = nullptr;
    btCollisionObject* push = nullptr;
    std::vector<btRigidBody*> mobs;
    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> touching;
    int step = 0;
    int moving = Mobs;
    RawSettings settings = RawSettings::Ours;

    template <class S, class... A> S* Shape(A&&... a) {
        auto s = std::make_unique<S>(std::forward<A>(a)...);
        S* p = s.get();
        shapes.push_back(std::move(s));
        return p;
    }
    btBoxShape* Box(eng::Vec3 size) {
        btBoxShape* b = Shape<btBoxShape>(Bt(size * 0.5f));
        b->setMargin(std::min(0.04f, 0.2f * std::min({size.x, size.y, size.z})));
        return b;
    }
    void Static(btCollisionShape* shape, eng::Vec3 pos, bool trigger, int group, int mask) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(pos)));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        world.addCollisionObject(o.get(), group, mask);
        o->forceActivationState(ISLAND_SLEEPING);   // static objects rest unless moved
        objects.push_back(std::move(o));
    }
    btRigidBody* Body(btCollisionShape* shape, float mass, eng::Vec3 centre, btVector3 linearFactor,
                      btVector3 angularFactor, int group, int mask) {
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(centre));
        auto b = std::make_unique<btRigidBody>(info);
        btRigidBody* p = b.get();
        p->setLinearFactor(linearFactor);
        p->setAngularFactor(angularFactor);
        p->setSleepingThresholds(0.2f, 0.25f);
        if (settings == RawSettings::Ours && angularFactor.isZero()) p->setFlags(p->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        world.addRigidBody(p, group, mask);
        objects.push_back(std::move(b));
        return p;
    }
    void Teleport(btRigidBody* b, btVector3 pos) {
        const btTransform t(btQuaternion::getIdentity(), pos);
        b->setWorldTransform(t);
        b->setInterpolationWorldTransform(t);
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->activate(true);
    }

    explicit RawStage(int movingMobs, RawSettings how = RawSettings::Ours)
        : worldOwner(how == RawSettings::Ours
                         ? eng::MakeStepWorld(&dispatcher, &broadphase, &solver, &config)
                         : std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config)),
          world(*worldOwner), moving(movingMobs), settings(how) {
        world.setGravity(btVector3(0, -9.81f, 0));
        if (settings == RawSettings::Ours) {
            capsuleBox = std::make_unique<eng::CapsuleBoxCollision>(dispatcher);
            triggerOverlap = std::make_unique<eng::TriggerOverlap>(dispatcher, capsuleBox.get());
            world.setForceUpdateAllAabbs(false);
            broadphase.setVelocityPrediction(1.0f);
        }
        const int bodies = GroupRunner | GroupMob | GroupPin;
        for (const BoxSpec& f : Floors) Static(Box(f.size), f.pos, false, GroupStatic, bodies);
        for (const BoxSpec& w : Walls) Static(Box(w.size), w.pos, false, GroupStatic, bodies);
        btSphereShape* food = Shape<btSphereShape>(0.4f);
        for (int i = 0; i < Foods; ++i) Static(food, FoodPos(i), true, GroupSensor, GroupProbe);
        btBoxShape* wallSide = Box({1, 2, 4});
        for (int i = 0; i < WallVolumes; ++i)
            Static(wallSide, WallPos(i) + eng::Vec3{0, 1, 0}, true, GroupBodySensor, GroupRunner | GroupPin);
        btBoxShape* group = Box({6, 3, 0.5f});
        for (int i = 0; i < GroupTriggers; ++i)
            Static(group, GroupPos(i) + eng::Vec3{0, 1.5f, 0}, true, GroupSensor, GroupProbe);
        Static(Box({5, 3.5f, 26}), {0, -44, 307}, true, GroupBodySensor, GroupRunner | GroupPin);

        const btVector3 zero(0, 0, 0), one(1, 1, 1);
        btCapsuleShape* pin = Shape<btCapsuleShape>(0.2f, 0.8f);
        for (int i = 0; i < Pins; ++i)
            Body(pin, 1.5f, PinPos(i) + eng::Vec3{0, 0.6f, 0}, zero, zero, GroupPin,
                 GroupStatic | GroupRunner | GroupPin | GroupBodySensor);
        btCapsuleShape* mob = Shape<btCapsuleShape>(0.3f, 1.2f);
        for (int i = 0; i < Mobs; ++i)
            mobs.push_back(Body(mob, 1, (i < moving ? MobPos(i, 0) : StandPos(i)) + eng::Vec3{0, 0.9f, 0}, one, zero, GroupMob,
                                GroupStatic | GroupRunner | GroupMob | GroupProbe));
        runner = Body(Shape<btCapsuleShape>(0.3f, 1.0f), 5, RunnerPos(0) + eng::Vec3{0, 0.8f, 0}, one, zero,
                      GroupRunner, GroupStatic | GroupMob | GroupPin | GroupBodySensor);

        auto p = std::make_unique<btCollisionObject>();
        p->setCollisionShape(Box({0.6f, 1.6f, 0.6f}));
        p->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        p->forceActivationState(DISABLE_DEACTIVATION);
        world.addCollisionObject(p.get(), GroupProbe, GroupSensor | GroupMob);
        push = p.get();
        objects.push_back(std::move(p));
    }

    void Step(bool walkContacts) {
        ++step;
        const eng::Vec3 r = RunnerPos(step);
        Teleport(runner, Bt(r + eng::Vec3{0, 0.8f, 0}));
        push->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(r + eng::Vec3{0, 0.8f, 0.4f})));
        for (std::size_t i = 0; i < std::size_t(moving); ++i)
            Teleport(mobs[i], Bt(MobPos(int(i), step) + eng::Vec3{0, 0.9f, 0}));
        world.stepSimulation(0.02f, 0);
        if (!walkContacts) return;
        // The least a user of raw Bullet does to learn what touches.
        touching.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j)
                if (m->getContactPoint(j).getDistance() < 0) {
                    touching.emplace_back(m->getBody0(), m->getBody1());
                    break;
                }
        }
        std::sort(touching.begin(), touching.end());
    }
};

// ---- Benchmarks ------------------------------------------------------------------

constexpr int WarmUpSteps = 150;   // pins settle and fall asleep, as they stand in a stage

double Micros(Clock::time_point t0) { return std::chrono::duration<double, std::micro>(Clock::now() - t0).count(); }

template <class StepFn> void Measure(benchmark::State& state, StepFn&& step) {
    for (int i = 0; i < WarmUpSteps; ++i) step();
    std::vector<double> us;
    us.reserve(20000);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        step();
        us.push_back(Micros(t0));
    }
    state.counters["median_us"] = Median(us);
    state.counters["p90_us"] = Percentile(us, 0.9);
}

// The argument is the number of mobs moved every step: all 60 in the heaviest
// case; in play one group runs at a time while the others stand.
void BM_StageStep_Engine(benchmark::State& state) {
    EngineStage stage(int(state.range(0)));
    // Built in one frame, stepped from the next: the frame's end applies the
    // settings written after the components were added.
    stage.physics.EndFrame();
    auto t0 = Clock::now();
    stage.Step();
    state.counters["first_step_us"] = Micros(t0);
    {
        // The same stage stepped in the frame that built it: every setting
        // written after its component was added is applied by that step.
        EngineStage fresh(int(state.range(0)));
        t0 = Clock::now();
        fresh.Step();
        state.counters["first_step_same_frame_us"] = Micros(t0);
    }
    Measure(state, [&] { stage.Step(); });
    state.counters["touching"] = stage.physics.Stats().touchingPairs;
    state.counters["probe_events"] = stage.probe->m_Events;
    int awake = 0;
    for (eng::Rigidbody* rb : stage.pinBodies) awake += rb->IsSleeping() ? 0 : 1;
    state.counters["pins_awake"] = awake;
    // Mean time of each phase of the step over 1,000 more steps, profiled.
    eng::Profiler::Start();
    for (int i = 0; i < 1000; ++i) stage.Step();
    eng::Profiler::Stop();
    for (const eng::Profiler::Total& t : eng::Profiler::Totals())
        if (t.name.rfind("Physics.", 0) == 0) state.counters[t.name.substr(8) + "_us"] = 1000.0 * t.ms / double(t.count);
}

void BM_StageStep_RawBullet(benchmark::State& state) {
    RawStage stage(int(state.range(0)));
    const auto t0 = Clock::now();
    stage.Step(false);
    state.counters["first_step_us"] = Micros(t0);
    Measure(state, [&] { stage.Step(false); });
    int active = 0;
    for (int i = 0; i < stage.world.getNumCollisionObjects(); ++i)
        active += stage.world.getCollisionObjectArray()[i]->isActive() ? 1 : 0;
    state.counters["active_objects"] = active;
    state.counters["pairs"] = stage.broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
}

void BM_StageStep_RawBulletWithContacts(benchmark::State& state) {
    RawStage stage(int(state.range(0)));
    Measure(state, [&] { stage.Step(true); });
    state.counters["touching"] = double(stage.touching.size());
}

// Three worlds stepped in turn in one loop: ours, raw Bullet with the
// physics world's settings, and raw Bullet in its stock configuration; the
// ratios of the medians are the figures that hold on a loaded machine. Each
// world takes a block of steps in its turn, so that it runs with its own
// data in the caches as it would alone, and the machine's load still falls
// on all three alike.
void BM_StageStep_Ratios(benchmark::State& state) {
    constexpr int Block = 20;
    EngineStage ours(int(state.range(0)));
    RawStage raw(int(state.range(0)));
    RawStage stock(int(state.range(0)), RawSettings::Stock);
    for (int i = 0; i < WarmUpSteps; ++i) {
        ours.Step();
        raw.Step(true);
        stock.Step(true);
    }
    std::vector<double> oursUs, rawUs, stockUs;
    for (auto _ : state) {
        for (int i = 0; i < Block; ++i) {
            const auto t0 = Clock::now();
            ours.Step();
            oursUs.push_back(Micros(t0));
        }
        for (int i = 0; i < Block; ++i) {
            const auto t0 = Clock::now();
            raw.Step(true);
            rawUs.push_back(Micros(t0));
        }
        for (int i = 0; i < Block; ++i) {
            const auto t0 = Clock::now();
            stock.Step(true);
            stockUs.push_back(Micros(t0));
        }
    }
    const double o = Median(oursUs), r = Median(rawUs), s = Median(stockUs);
    state.counters["ours_us"] = o;
    state.counters["raw_us"] = r;
    state.counters["stock_us"] = s;
    state.counters["ours_per_raw"] = r > 0 ? o / r : 0.0;
    state.counters["ours_per_stock"] = s > 0 ? o / s : 0.0;
}

} // namespace

BENCHMARK(BM_StageStep_Engine)->Arg(60)->Arg(10)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_StageStep_RawBullet)->Arg(60)->Arg(10)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_StageStep_RawBulletWithContacts)->Arg(60)->Arg(10)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_StageStep_Ratios)->Arg(60)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
