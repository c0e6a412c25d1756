// The frame order, first-frame rules, activation and destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/ComponentCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/support/Probe.h"

using namespace eng;
using test::Probe;
using test::ProbeLog;

namespace {

// Drives a World frame by frame and checks when component callbacks run, how activation and
// destruction behave, and how objects are found, moved between scenes and reparented. Probes write
// "label.Callback" lines to one shared log, so a test usually clears it after its setup and
// compares what the next frames or actions add. Objects are created without naming a world: where
// a test opens its own World beside the fixture's, new objects join that newer one. Handles show
// whether an object has been freed, which happens at a flush and not at the Destroy call.
class WorldTest : public ::testing::Test {
protected:
    // A world that ends logs OnDisable and OnDestroy for its awake probes. The fixture's world
    // ends after the test body, so those lines would otherwise leak into the next test.
    void SetUp() override { ProbeLog().clear(); }
    World world;
};

// The label is set after AddComponent, so on an active object Awake and OnEnable are logged before
// the label is there. Filters such as LogOf("b.") therefore miss those two lines.
Probe& MakeProbe(const std::string& label, Transform* parent = nullptr) {
    GameObject& g = GameObject::Create(label, parent);
    Probe& p = g.AddComponent<Probe>();
    p.m_Label = label;
    return p;
}

// Short enough that a few frames make no fixed step.
constexpr double Tiny = 0.001;

// Wrapping the list in a call keeps its commas inside parentheses; a bare braced list would be
// split into several arguments by the EXPECT_EQ macro.
std::vector<std::string> Expect(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

// Component lookups remember dynamic_cast's answer per class: the remembered
// answer must be the cast's, also where the asked-for base sits at an offset
// inside the object (a second base class) or is not there at all.
struct CastMark {
    virtual ~CastMark() = default;
    int m_Mark = 0;
};
class CastPlain : public Component {
    ENG_COMPONENT(CastPlain)
};
class CastMarked : public CastPlain, public CastMark {
    ENG_COMPONENT(CastMarked)
};
class CastMarkFirst : public CastMark, public Component {
    ENG_COMPONENT(CastMarkFirst)
};

TEST_F(WorldTest, ComponentCastGivesWhatDynamicCastGives) {
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    std::vector<Component*> comps = {&a.AddComponent<CastPlain>(), &a.AddComponent<CastMarked>(),
                                     &a.AddComponent<CastMarkFirst>(), &b.AddComponent<CastMarkFirst>(),
                                     &b.AddComponent<CastMarked>(), &b.AddComponent<CastPlain>()};
    // Twice round: the first asks the cast, the second is answered from memory.
    for (int round = 0; round < 2; ++round)
        for (Component* c : comps) {
            EXPECT_EQ(ComponentCast<CastMark>(c), dynamic_cast<CastMark*>(c)) << c->GetType().Name() << " round " << round;
            EXPECT_EQ(ComponentCast<CastPlain>(c), dynamic_cast<CastPlain*>(c)) << c->GetType().Name();
            EXPECT_EQ(ComponentCast<CastMarked>(c), dynamic_cast<CastMarked*>(c)) << c->GetType().Name();
        }
    CastMark* mark = b.GetComponent<CastMark>();
    ASSERT_NE(mark, nullptr);
    mark->m_Mark = 7;   // the pointer given is the real base: writing through it reaches the object
    EXPECT_EQ(b.GetComponent<CastMarkFirst>()->m_Mark, 7);
    EXPECT_EQ(a.GetComponents<CastMark>().size(), 2u);
    EXPECT_EQ(ComponentCast<CastMark>(nullptr), nullptr);
}

// A type taken back from the registry is unknown to data files again (a
// test's stand-in must not outlive its case), and can be registered anew.
class CaseOnly : public Component {
    ENG_COMPONENT(CaseOnly)
};

TEST_F(WorldTest, AnUnregisteredTypeIsNotFoundByNameUntilRegisteredAgain) {
    RegisterComponent<CastPlain>();
    RegisterComponent<CaseOnly>();
    EXPECT_EQ(ComponentType::Find("CaseOnly"), &CaseOnly::StaticType());
    UnregisterComponent<CaseOnly>();
    EXPECT_EQ(ComponentType::Find("CaseOnly"), nullptr);
    EXPECT_EQ(ComponentType::Find("CastPlain"), &CastPlain::StaticType()) << "the other types stay";
    UnregisterComponent<CaseOnly>();   // not registered: nothing happens
    RegisterComponent<CaseOnly>();
    EXPECT_EQ(ComponentType::Find("CaseOnly"), &CaseOnly::StaticType());
    UnregisterComponent<CaseOnly>();
}

TEST_F(WorldTest, ObjectCreatedBeforeTheFirstFrameStartsBeforeItsFirstUpdate) {
    // Created before any frame: Awake and OnEnable at AddComponent, the label is set afterwards.
    GameObject& g = GameObject::Create("a");
    g.AddComponent<Probe>().m_Label = "a";
    ProbeLog().clear();
    world.Frame(Tiny);   // shorter than a fixed step: no FixedUpdate yet
    EXPECT_EQ(ProbeLog(), Expect({"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(WorldTest, ObjectCreatedDuringUpdateStartsBeforeLateUpdateAndUpdatesNextFrame) {
    Probe& maker = MakeProbe("maker");
    bool made = false;
    maker.onUpdate = [&](Probe&) {
        // The callback runs in both frames. Without this flag the second frame would make another
        // "b" and mix its lines into the expected sequence.
        if (made) return;
        made = true;
        GameObject& g = GameObject::Create("b");
        Probe& p = g.AddComponent<Probe>();
        p.m_Label = "b";
        p.Rec("Created");
    };
    world.Frame(Tiny);
    world.Frame(Tiny);
    // The first frame gives Created, Start and LateUpdate, because b arrives when the Update phase
    // is already under way. Its first Update belongs to the second frame.
    EXPECT_EQ(test::LogOf("b."), Expect({"b.Created", "b.Start", "b.LateUpdate", "b.Update", "b.LateUpdate"}));
}

TEST_F(WorldTest, FixedStepsPerFrameFollowTheAccumulatedTime) {
    struct Row {
        double frame;
        int minSteps, maxSteps;
        double advance;
    };
    const Row rows[] = {
        {0.05, 2, 3, 0.05},           // 2.5 steps: 2 or 3
        {0.5, 16, 17, 1.0 / 3.0},     // capped at 1/3 s: 16.7 steps
        {0.01, 0, 1, 0.01},
    };
    for (const Row& r : rows) {
        World w;
        GameObject::Create("x").AddComponent<Probe>().m_Label = "x";
        // A frame of zero length gets Start out of the way without advancing the clock, so the
        // frame measured next holds nothing but its own steps.
        w.Frame(0.0);
        ProbeLog().clear();
        const double before = Time::Now();
        w.Frame(r.frame);
        int steps = int(test::LogOf("x.FixedUpdate").size());
        EXPECT_GE(steps, r.minSteps) << r.frame;
        EXPECT_LE(steps, r.maxSteps) << r.frame;
        // The cap applies to the clock as well as to the step count: a frame of 0.5 s moves Now by
        // 1/3 s, and the rest is dropped.
        EXPECT_NEAR(Time::Now() - before, r.advance, 1e-9) << r.frame;
    }
}

TEST_F(WorldTest, NoFixedStepsAtTimeScaleZero) {
    MakeProbe("x");
    // Fixed steps are fed by scaled time and stop at scale zero, while Update still runs once per
    // frame. The scale is put back to 1 at the end so that nothing later runs with time stopped.
    Time::SetTimeScale(0);
    test::Frames(world, 10);
    EXPECT_TRUE(test::LogOf("x.FixedUpdate").empty());
    EXPECT_EQ(test::LogOf("x.Update").size(), 10u);
    Time::SetTimeScale(1);
}

// Motion integrated in fixed steps gives the same state at any frame rate.
class Integrator : public Component {
    ENG_COMPONENT(Integrator)
public:
    float m_X = 0;
    int m_Steps = 0;
    void FixedUpdate() override {
        // DeltaTime must be the fixed step here, not the frame time. 250 steps of 0.02 s at speed
        // 3 give 15; with the frame time at 30 fps the same steps would give 25.
        m_X += 3.0f * Time::DeltaTime();
        ++m_Steps;
    }
};

TEST_F(WorldTest, SameInputAtThirtySixtyAndOneHundredTwentyFpsGivesTheSameState) {
    for (int fps : {30, 60, 120}) {
        // A new world starts its clock at zero, which the loop below relies on to run 5 s for
        // every frame rate.
        World w;
        Integrator& it = GameObject::Create("i").AddComponent<Integrator>();
        while (Time::Now() < 5.0 - 1e-9) w.Frame(1.0 / fps);
        // 5 s / 0.02 s is 250 steps, give or take one left in the accumulator. The position may be
        // off by the same single step, 3 * 0.02 = 0.06, plus a little for float summation.
        EXPECT_NEAR(it.m_Steps, 250, 1) << fps;
        EXPECT_NEAR(it.m_X, 15.0f, 3.0f * 0.02f + 1e-3f) << fps;
    }
}

TEST_F(WorldTest, ActivationRules) {
    struct Row {
        const char* name;
        std::function<void(GameObject&, Probe&)> act;
        std::vector<std::string> expected;
    };
    // Each row starts from an active object with a started probe and logs what the action causes.
    const Row rows[] = {
        {"deactivate", [](GameObject& g, Probe&) { g.SetActive(false); }, {"r.OnDisable"}},
        {"deactivate then reactivate: OnEnable again, no second Awake or Start",
         [](GameObject& g, Probe&) {
             // There is no frame between the two calls, yet both hooks must appear: a quick off
             // and on is not merged into "no change".
             g.SetActive(false);
             g.SetActive(true);
         },
         {"r.OnDisable", "r.OnEnable", "r.Update", "r.LateUpdate"}},
        {"disable the component: no updates", [](GameObject&, Probe& p) { p.SetEnabled(false); }, {"r.OnDisable"}},
        {"deactivating the parent reaches the child",
         [](GameObject& g, Probe&) { g.GetTransform().GetParent()->GetGameObject().SetActive(false); },
         {"r.OnDisable"}},
    };
    for (const Row& r : rows) {
        World w;
        GameObject& parent = GameObject::Create("parent");
        Probe& p = MakeProbe("r", &parent.GetTransform());
        w.Frame(Tiny);
        ProbeLog().clear();
        // The log then holds the hooks caused by the action followed by the callbacks of one more
        // frame. A row expecting just OnDisable thus also checks that no update came after it.
        r.act(p.GetGameObject(), p);
        w.Frame(Tiny);
        EXPECT_EQ(ProbeLog(), r.expected) << r.name;
    }
}

TEST_F(WorldTest, InactiveAtCreationAwakesOnFirstActivation) {
    GameObject& parent = GameObject::Create("parent");
    parent.SetActive(false);
    GameObject& child = GameObject::Create("c", &parent.GetTransform());
    Probe& p = child.AddComponent<Probe>();
    // Under an inactive parent AddComponent does not call Awake, so the label is in place before
    // any hook runs and even "c.Awake" carries it. The log is not cleared before the first check,
    // which makes that check cover creation too.
    p.m_Label = "c";
    world.Frame(Tiny);
    EXPECT_TRUE(ProbeLog().empty());
    parent.SetActive(true);
    world.Frame(Tiny);
    EXPECT_EQ(ProbeLog(), Expect({"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));
}

TEST_F(WorldTest, DisabledAtCreationStartsAfterItsFirstEnable) {
    Probe& p = MakeProbe("d");
    // The probe was already awake and enabled when it was made, so enabling it later brings
    // OnEnable and the postponed Start but no second Awake.
    p.SetEnabled(false);
    world.Frame(Tiny);
    ProbeLog().clear();
    world.Frame(Tiny);
    EXPECT_TRUE(ProbeLog().empty());
    p.SetEnabled(true);
    world.Frame(Tiny);
    EXPECT_EQ(ProbeLog(), Expect({"d.OnEnable", "d.Start", "d.Update", "d.LateUpdate"}));
}

// A component awake but kept from its Start waits through frames in which
// nothing could start; whatever way it becomes able to, it starts that frame.
TEST_F(WorldTest, AWaitingComponentStartsOnceItCanAfterQuietFrames) {
    struct Row {
        const char* name;
        bool viaParent;   // deactivate and reactivate the parent instead of the object itself
    };
    const Row rows[] = {{"the object reactivated", false}, {"its parent reactivated", true}};
    for (const Row& r : rows) {
        ProbeLog().clear();
        GameObject& parent = GameObject::Create("parent");
        Probe& p = MakeProbe("w", &parent.GetTransform());
        GameObject& toggled = r.viaParent ? parent : p.GetGameObject();
        toggled.SetActive(false);   // awake, not started
        for (int i = 0; i < 3; ++i) world.Frame(Tiny);
        Probe& other = MakeProbe("o");   // another component wakes and starts meanwhile
        (void)other;
        for (int i = 0; i < 2; ++i) world.Frame(Tiny);
        ProbeLog().clear();
        toggled.SetActive(true);
        world.Frame(Tiny);
        const auto log = test::LogOf("w.");
        EXPECT_EQ(std::count(log.begin(), log.end(), "w.Start"), 1) << r.name;
        GameObject::Destroy(&parent);
        GameObject::Destroy(&other.GetGameObject());
        world.Frame(Tiny);
    }
}

TEST_F(WorldTest, DestroyMarksAndTheFlushFreesSubtreeWithHooks) {
    Probe& parent = MakeProbe("p");
    Probe& child = MakeProbe("c", &parent.GetTransform());
    world.Frame(Tiny);
    // Handles do not keep their objects alive; they turn empty once the flush frees them. The
    // references parent and child must not be used after that point.
    Handle<GameObject> hp(&parent.GetGameObject());
    Handle<Probe> hc(&child);
    ProbeLog().clear();
    GameObject::Destroy(&parent.GetGameObject());
    // Fully alive until the flush.
    ASSERT_TRUE(hp);
    ASSERT_TRUE(hc);
    EXPECT_EQ(GameObject::Find("c"), &child.GetGameObject());
    world.Frame(Tiny);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    // Marked in the frame before: it still updated then; the flush of this frame runs the hooks.
    EXPECT_EQ(ProbeLog(), Expect({"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable", "p.OnDestroy",
                                  "c.OnDisable", "c.OnDestroy"}));
}

TEST_F(WorldTest, AHandleStaysEmptyWhenItsSlotIsReused) {
    GameObject& a = GameObject::Create("a");
    Handle<GameObject> h(&a);
    // The id is copied out now because a refers to freed memory after the flush.
    const ObjectId id = a.GetId();
    GameObject::Destroy(&a);
    world.DestroyFlush();
    // New objects take freed slots; the old handle must not see them.
    for (int i = 0; i < 8; ++i) GameObject::Create("n" + std::to_string(i));
    EXPECT_FALSE(h);
    EXPECT_EQ(Object::Lookup(id), nullptr);
}

TEST_F(WorldTest, CallbacksMayDestroyAndCreateDuringAPhase) {
    Probe& a = MakeProbe("a");
    Probe& b = MakeProbe("b");
    Handle<Probe> hb(&b);
    a.onUpdate = [&](Probe&) {
        // In frame 1 the handle is set and b gets marked. By frame 2 it is empty, so the test
        // skips the Destroy and that frame merely makes another "n".
        if (hb) GameObject::Destroy(&hb->GetGameObject());
        MakeProbe("n");
    };
    world.Frame(Tiny);
    world.Frame(Tiny);
    EXPECT_FALSE(hb);
    // b was marked in frame 1 and freed at its flush; the new objects start before late update.
    EXPECT_EQ(test::LogOf("b.").back(), "b.OnDestroy");
    // A loose lower bound: the first "n" alone gives Start and LateUpdate in frame 1, then Update
    // and LateUpdate in frame 2.
    EXPECT_GE(test::LogOf("n.").size(), 3u);
}

// Probes that run before and after the others in every update phase.
class EarlyProbe : public Probe {
    ENG_COMPONENT(EarlyProbe)
    ENG_COMPONENT_BASE(Probe)
public:
    static void Describe(TypeBuilder<EarlyProbe>& t) { t.UpdateOrder(-1); }
};
class LateProbe : public Probe {
    ENG_COMPONENT(LateProbe)
    ENG_COMPONENT_BASE(Probe)
public:
    static void Describe(TypeBuilder<LateProbe>& t) { t.UpdateOrder(1); }
};
class LateProbeChild : public LateProbe {
    ENG_COMPONENT(LateProbeChild)
    ENG_COMPONENT_BASE(LateProbe)
};
class LatestProbe : public Probe {
    ENG_COMPONENT(LatestProbe)
    ENG_COMPONENT_BASE(Probe)
public:
    static void Describe(TypeBuilder<LatestProbe>& t) { t.UpdateOrder(5); }
};
class EarliestProbe : public Probe {
    ENG_COMPONENT(EarliestProbe)
    ENG_COMPONENT_BASE(Probe)
public:
    static void Describe(TypeBuilder<EarliestProbe>& t) { t.UpdateOrder(-5); }
};

template <class T> T& MakeOrdered(const std::string& label) {
    T& p = GameObject::Create(label).AddComponent<T>();
    p.m_Label = label;
    return p;
}

// The labels of the probes that received hook, in the order they did.
std::vector<std::string> Callers(const std::string& hook) {
    std::vector<std::string> out;
    const std::string tail = "." + hook;
    for (const std::string& e : ProbeLog())
        if (e.size() > tail.size() && e.compare(e.size() - tail.size(), tail.size(), tail) == 0)
            out.push_back(e.substr(0, e.size() - tail.size()));
    return out;
}

TEST_F(WorldTest, UpdateOrdersRunLowestFirstAndCreationOrderWithinOne) {
    EXPECT_EQ(LateProbeChild::StaticType().UpdateOrder(), 1) << "a derived type starts with its base's order";
    MakeOrdered<LateProbeChild>("late1");
    MakeProbe("a");
    MakeOrdered<EarlyProbe>("early");
    MakeOrdered<LateProbe>("late2");
    MakeProbe("b");
    world.Frame(0.02);
    for (const char* hook : {"FixedUpdate", "Update", "LateUpdate"})
        EXPECT_EQ(Callers(hook), Expect({"early", "a", "b", "late1", "late2"})) << hook;
}

TEST_F(WorldTest, AnOrderAddedDuringAPhaseLeavesTheRestOfThePhaseAlone) {
    // The first components of a lower and of a higher order are made while
    // the default order runs: the phase goes on with the default order once
    // each, and the new ones join from the next frame in their places.
    Probe& a = MakeProbe("a");
    MakeProbe("b");
    bool made = false;
    a.onUpdate = [&](Probe&) {
        if (made) return;
        made = true;
        MakeOrdered<LatestProbe>("last");
        MakeOrdered<EarliestProbe>("first");
    };
    world.Frame(Tiny);
    EXPECT_EQ(Callers("Update"), Expect({"a", "b"}));
    ProbeLog().clear();
    world.Frame(Tiny);
    EXPECT_EQ(Callers("Update"), Expect({"first", "a", "b", "last"}));
}

// Types that override some of the update hooks: the frame calls only those,
// and still in update order, then creation order, across the types.
class FixedOnly : public Component {
    ENG_COMPONENT(FixedOnly)
public:
    std::string m_Label;
    void FixedUpdate() override { ProbeLog().push_back(m_Label + ".FixedUpdate"); }
};
class UpdateOnly : public Component {
    ENG_COMPONENT(UpdateOnly)
public:
    std::string m_Label;
    std::function<void()> onUpdate;
    void Update() override {
        ProbeLog().push_back(m_Label + ".Update");
        if (onUpdate) onUpdate();
    }
};
class LateOnlyEarly : public Component {
    ENG_COMPONENT(LateOnlyEarly)
public:
    static void Describe(TypeBuilder<LateOnlyEarly>& t) { t.UpdateOrder(-1); }
    std::string m_Label;

private:
    void LateUpdate() override { ProbeLog().push_back(m_Label + ".LateUpdate"); }
};
// Inherits its base's Update and adds LateUpdate.
class UpdateAndLate : public UpdateOnly {
    ENG_COMPONENT(UpdateAndLate)
    ENG_COMPONENT_BASE(UpdateOnly)
public:
    void LateUpdate() override { ProbeLog().push_back(m_Label + ".LateUpdate"); }
};
class NoHooks : public Component {
    ENG_COMPONENT(NoHooks)
};

template <class T> T& MakeLabelled(const std::string& label) {
    T& c = GameObject::Create(label).AddComponent<T>();
    c.m_Label = label;
    return c;
}

TEST_F(WorldTest, TheFrameCallsOnlyTheUpdateHooksATypeOverrides) {
    struct Row {
        const ComponentType& type;
        unsigned hooks;
    };
    for (const Row& r : {Row{Probe::StaticType(), HookFixedUpdate | HookUpdate | HookLateUpdate},
                         Row{FixedOnly::StaticType(), HookFixedUpdate}, Row{UpdateOnly::StaticType(), HookUpdate},
                         Row{LateOnlyEarly::StaticType(), HookLateUpdate},
                         Row{UpdateAndLate::StaticType(), HookUpdate | HookLateUpdate},
                         Row{NoHooks::StaticType(), 0u}})
        EXPECT_EQ(r.type.UpdateHooks(), r.hooks) << r.type.Name();

    MakeProbe("a");
    UpdateOnly& u = MakeLabelled<UpdateOnly>("u");
    MakeLabelled<FixedOnly>("f");
    MakeLabelled<LateOnlyEarly>("early");
    MakeLabelled<UpdateAndLate>("ul");
    MakeOrdered<LateProbe>("late");
    MakeProbe("b");
    GameObject::Create("none").AddComponent<NoHooks>();
    // Changes made inside the update phase: a later component disabled
    // misses it, one whose object is destroyed runs to the frame's
    // destroy-flush, one made starts before late update.
    UpdateOnly& victim = MakeLabelled<UpdateOnly>("victim");
    UpdateAndLate& doomed = MakeLabelled<UpdateAndLate>("doomed");
    bool once = false;
    u.onUpdate = [&] {
        if (once) return;
        once = true;
        victim.SetEnabled(false);
        GameObject::Destroy(&doomed.GetGameObject());
        MakeLabelled<UpdateAndLate>("made");
    };
    world.Frame(0.02);
    EXPECT_EQ(Callers("FixedUpdate"), Expect({"a", "f", "b", "late"}));
    EXPECT_EQ(Callers("Update"), Expect({"a", "u", "ul", "b", "doomed", "late"}));
    EXPECT_EQ(Callers("LateUpdate"), Expect({"early", "a", "ul", "b", "doomed", "made", "late"}));
    ProbeLog().clear();
    victim.SetEnabled(true);
    world.Frame(Tiny);
    EXPECT_EQ(Callers("Update"), Expect({"a", "u", "ul", "b", "victim", "made", "late"}));
}

TEST_F(WorldTest, DestroyAfterDelayUsesScaledTime) {
    Probe& p = MakeProbe("t");
    Handle<GameObject> h(&p.GetGameObject());
    GameObject::Destroy(&p.GetGameObject(), 0.5f);
    test::Frames(world, 29);   // 0.483 s
    EXPECT_TRUE(h);
    // 31 frames of 1/60 s make 0.517 s, clearly past the delay. Frame 30 falls right on 0.5 s,
    // where rounding could decide either way, so it is not checked alone.
    test::Frames(world, 2);
    EXPECT_FALSE(h);
}

TEST_F(WorldTest, MessagesReachNamedHandlersAndUnknownNamesWarn) {
    Probe& p = MakeProbe("m");
    ProbeLog().clear();
    // Counts the warnings logged from here on. The two handled messages must add none, so the
    // single warning belongs to the unknown name.
    LogCapture cap;
    EXPECT_TRUE(p.GetGameObject().SendMessage("Ping"));
    EXPECT_TRUE(p.GetGameObject().SendMessage("Count", 7));
    EXPECT_FALSE(p.GetGameObject().SendMessage("NoSuchHandler"));
    EXPECT_EQ(ProbeLog(), Expect({"m.Ping", "m.Count7"}));
    EXPECT_EQ(cap.Warnings(), 1);
    EXPECT_TRUE(cap.Contains("NoSuchHandler"));
}

TEST_F(WorldTest, FindByNameAndPathSkipsInactiveObjects) {
    GameObject& root = GameObject::Create("Root");
    GameObject& a = GameObject::Create("A", &root.GetTransform());
    GameObject& b = GameObject::Create("B", &a.GetTransform());
    EXPECT_EQ(GameObject::Find("B"), &b);
    EXPECT_EQ(GameObject::Find("Root/A/B"), &b);
    // A transform's path starts below that transform, so "Root" is left out here, while the
    // GameObject path starts at the root's own name.
    EXPECT_EQ(root.GetTransform().Find("A/B"), &b.GetTransform());
    // B's own active flag is untouched. It drops out of both GameObject searches because its
    // parent is inactive.
    a.SetActive(false);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    EXPECT_EQ(GameObject::Find("Root/A/B"), nullptr);
    EXPECT_EQ(root.GetTransform().Find("A/B"), &b.GetTransform());   // transforms find inactive children
}

TEST_F(WorldTest, ChildAtFindsByPathAndNamesWhoLookedForWhatWhenMissing) {
    GameObject& root = GameObject::Create("Root");
    GameObject& a = GameObject::Create("A", &root.GetTransform());
    GameObject& b = GameObject::Create("B", &a.GetTransform());
    a.SetActive(false);
    struct Case {
        GameObject* parent;
        const char* path;
        GameObject* found;
        const char* logged;   // "" when nothing is
    };
    const Case cases[] = {
        {&root, "A/B", &b, ""},   // inactive ones included
        {&root, "A/C", nullptr, "title screen: no object \"A/C\" below Root"},
        {&a, "B/C", nullptr, "title screen: no object \"B/C\" below Root/A"},
        {nullptr, "A", nullptr, "title screen: no parent for \"A\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture cap;
        EXPECT_EQ(GameObject::ChildAt("title screen", c.parent, c.path), c.found);
        EXPECT_EQ(cap.Errors(), *c.logged ? 1 : 0) << cap.Text();
        if (*c.logged) {
            EXPECT_TRUE(cap.Contains(c.logged)) << cap.Text();
        }
    }
}

TEST(WorldShutdown, EndingTheWorldDisablesAndDestroysEveryAwakeComponent) {
    ProbeLog().clear();
    {
        // The inner block ends this world while the test can still read the log; the fixture's
        // world would end too late for that.
        World w;
        MakeProbe("scene");
        GameObject::DontDestroyOnLoad(MakeProbe("kept").GetGameObject());
        w.Frame(Tiny);
        ProbeLog().clear();
    }
    std::vector<std::string> log = ProbeLog();
    // Sorting leaves the order of the two objects open. "OnDestroy" sorts before "OnDisable", so
    // the expected list is alphabetical and does not show the call order.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, Expect({"kept.OnDestroy", "kept.OnDisable", "scene.OnDestroy", "scene.OnDisable"}));
}

TEST_F(WorldTest, SurvivorsStayWhenLoadedScenesAreCleared) {
    Probe& keep = MakeProbe("keep");
    Probe& lose = MakeProbe("lose");
    GameObject::DontDestroyOnLoad(keep.GetGameObject());
    Handle<Probe> hk(&keep), hl(&lose);
    // Works at once, without a frame or a separate flush: the handle to the lost probe is already
    // empty on the next lines.
    world.ClearLoadedScenesNow();
    EXPECT_TRUE(hk);
    EXPECT_FALSE(hl);
    EXPECT_EQ(keep.GetGameObject().GetScene(), &world.PersistentScene());
}

TEST_F(WorldTest, ReparentingKeepsWorldPlacementOrLocalValues) {
    GameObject& p = GameObject::Create("p");
    p.GetTransform().SetLocalPose({10, 0, 0}, Quat::Euler(0, 90, 0), {2, 2, 2});
    GameObject& c = GameObject::Create("c");
    c.GetTransform().SetPosition({1, 2, 3});
    // With true the local values are recomputed to hold the world position. Relative to the parent
    // (1, 2, 3) is (-9, 2, 3); undoing the turn and the scale of 2 gives local (-1.5, 1, -4.5).
    c.GetTransform().SetParent(&p.GetTransform(), true);
    Vec3 w = c.GetTransform().GetPosition();
    EXPECT_NEAR(w.x, 1, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    EXPECT_NEAR(w.z, 3, 1e-4);
    GameObject& d = GameObject::Create("d");
    d.GetTransform().SetLocalPosition({1, 0, 0});
    d.GetTransform().SetParent(&p.GetTransform(), false);
    EXPECT_EQ(d.GetTransform().GetLocalPosition(), Vec3(1, 0, 0));
    // Local +x of a parent turned 90 degrees about y and scaled 2 points along world -z.
    Vec3 dw = d.GetTransform().GetPosition();
    EXPECT_NEAR(dw.x, 10, 1e-4);
    EXPECT_NEAR(dw.z, -2, 1e-4);
}

// Pause and resume reach every awake component on an active object, in the
// persistent scene too; disabled, inactive and not-yet-awake ones hear nothing.
class PauseProbe : public Component {
    ENG_COMPONENT(PauseProbe)
public:
    std::string m_Label;
    void OnApplicationPause(bool paused) override { ProbeLog().push_back(m_Label + (paused ? ".pause" : ".resume")); }
};

TEST_F(WorldTest, ApplicationPauseReachesAwakeEnabledComponentsOnActiveObjects) {
    World& w = world;
    auto make = [](const char* label, GameObject& g) -> PauseProbe& {
        PauseProbe& p = g.AddComponent<PauseProbe>();
        p.m_Label = label;
        return p;
    };
    make("scene", GameObject::Create("A"));
    GameObject& persistent = GameObject::Create("P");
    make("persistent", persistent);
    GameObject::DontDestroyOnLoad(persistent);
    make("disabled", GameObject::Create("D")).SetEnabled(false);
    GameObject& inactive = GameObject::Create("I");
    inactive.SetActive(false);
    // Added to an object that is already inactive, this probe has never been awake, so it stands
    // for both the inactive and the not-yet-awake case.
    make("inactive", inactive);
    w.Frame(1.0 / 60);
    ProbeLog().clear();
    w.SendApplicationPause(true);
    w.SendApplicationPause(false);
    // The exact list also fixes the order: the loaded scene hears of the change before the
    // persistent one, and pause reaches both before resume starts.
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"scene.pause", "persistent.pause", "scene.resume", "persistent.resume"}));
}

// An OnDestroy that destroys another object of the same dying tree (not
// marked itself) must not leave a freed object in the destroy queue.
class DestroysOther : public Component {
    ENG_COMPONENT(DestroysOther)
public:
    Handle<GameObject> m_Other;
    void OnDestroy() override {
        // This Destroy arrives while the flush is already taking the same tree apart. Reading
        // through the handle gives null if the other object has been freed by then.
        if (GameObject* o = m_Other.Get()) GameObject::Destroy(o);
        ProbeLog().push_back("destroys-other.OnDestroy");
    }
};

TEST_F(WorldTest, AnOnDestroyThatDestroysAPartOfItsOwnDyingTreeIsSafe) {
    struct Row {
        const char* what;
        bool otherFirst;   // the other object comes before the destroyer in the tree
    };
    for (const Row& r : {Row{"other after", false}, Row{"other before", true}}) {
        GameObject& root = GameObject::Create("Root");
        GameObject* other = nullptr;
        // As an earlier sibling Other comes before Holder in the tree; as a child of Holder it
        // comes after. The two rows thus put the nested Destroy on either side of Other's own
        // turn.
        if (r.otherFirst) other = &GameObject::Create("Other", &root.GetTransform());
        GameObject& effectHolder = GameObject::Create("Holder", &root.GetTransform());
        if (!r.otherFirst) other = &GameObject::Create("Other", &effectHolder.GetTransform());
        MakeProbe("effect", &other->GetTransform());
        effectHolder.AddComponent<DestroysOther>().m_Other = other;
        world.Frame(Tiny);
        ProbeLog().clear();
        Handle<GameObject> hRoot(&root), hOther(other);
        GameObject::Destroy(&root);
        world.DestroyFlush();
        // Runs another flush, which would trip over a freed object still waiting in the queue.
        world.Frame(Tiny);
        EXPECT_FALSE(hRoot) << r.what;
        EXPECT_FALSE(hOther) << r.what;
        EXPECT_EQ(test::LogOf("effect.OnDestroy").size(), 1u) << r.what;
    }
}

} // namespace

namespace {

// Many roots leave in one flush (a scene unload): the one-pass removal must
// keep the survivors in order, skip nothing, free behaviours that never
// started, and let components destroyed alone in the same flush go too.
TEST_F(WorldTest, ManyRootsDestroyedInOneFlushLeaveTheRestInOrder) {
    struct Row {
        const char* name;
        int roots;
        int every;          // destroy roots i with i % every == 0
        bool singleComps;   // also destroy the components of roots i % every == 1 on their own
        bool startFirst;    // run a frame (Start) before destroying
    };
    const Row rows[] = {
        {"all, started", 300, 1, false, true},
        {"every other, started", 300, 2, true, true},
        {"every third, never started", 300, 3, true, false},
    };
    for (const Row& r : rows) {
        World w;
        std::vector<Handle<GameObject>> objs;
        std::vector<Handle<Component>> comps;
        for (int i = 0; i < r.roots; ++i) {
            Probe& p = MakeProbe("r" + std::to_string(i));
            objs.emplace_back(&p.GetGameObject());
            comps.emplace_back(&p);
        }
        if (r.startFirst) w.Frame(Tiny);
        for (int i = 0; i < r.roots; ++i) {
            // With every = 3, roots 0, 3, ... 297 go (100), roots 1, 4, ... 298 lose just their
            // probe (100), and the other 100 stay whole. With every = 2 all 150 surviving roots
            // lose their probe. With every = 1 the second branch is never reached.
            if (i % r.every == 0) GameObject::Destroy(objs[std::size_t(i)].Get());
            else if (r.singleComps && i % r.every == 1) GameObject::Destroy(comps[std::size_t(i)].Get());
        }
        ProbeLog().clear();
        w.DestroyFlush();
        std::vector<std::string> survivors;
        for (GameObject* g : w.GetActiveScene()->GetRootGameObjects()) survivors.push_back(g->GetName());
        std::vector<std::string> expected;
        for (int i = 0; i < r.roots; ++i) {
            const bool gone = i % r.every == 0;
            EXPECT_EQ(bool(objs[std::size_t(i)]), !gone) << r.name << " r" << i;
            const bool compGone = gone || (r.singleComps && i % r.every == 1);
            EXPECT_EQ(bool(comps[std::size_t(i)]), !compGone) << r.name << " r" << i;
            if (!gone) expected.push_back("r" + std::to_string(i));
        }
        EXPECT_EQ(survivors, expected) << r.name;
        // Only survivors with their component update, each once.
        ProbeLog().clear();
        w.Frame(Tiny);
        // The dot in ".Update" keeps LateUpdate and FixedUpdate lines out of the count. The
        // expected numbers are 0, 0 and 100 for the three rows; in the last one the survivors get
        // their Start in this same frame.
        int updates = int(std::count_if(ProbeLog().begin(), ProbeLog().end(),
                                        [](const std::string& s) { return s.ends_with(".Update"); }));
        int live = 0;
        for (auto& c : comps) live += bool(c);
        EXPECT_EQ(updates, live) << r.name;
    }
}

} // namespace
