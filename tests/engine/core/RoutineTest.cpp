// Routine waits and stop rules.
#include <gtest/gtest.h>

#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/Routine.h"
#include "tests/support/Probe.h"

using namespace eng;
using test::ProbeLog;

namespace {

// Records the frame steps the world runs, so tests can see where a routine resumed.
class StepMarker : public EngineSystem {
public:
    // The marker's entries share the probe log with the components' updates and the routines' own
    // entries, so the position in that one list gives the order within a frame.
    const char* Name() const override { return "StepMarker"; }
    void FixedStep() override { ProbeLog().push_back("physics"); }
    void Render() override { ProbeLog().push_back("render"); }
};

// A component to own the routines. Its "update" entry marks where component updates fall in the
// frame.
class Runner : public Component {
    ENG_COMPONENT(Runner)
public:
    // Ties the text "Named" to the member function, which is what lets StartRoutine find it from a
    // string.
    static void Describe(TypeBuilder<Runner>& t) { t.RoutineNamed("Named", &Runner::Named); }
    void Update() override { ProbeLog().push_back("update"); }
    // There is no wait in it, so a start runs it to its end at once and the log shows it without a
    // frame.
    Routine Named() {
        ProbeLog().push_back("named");
        co_return;
    }
};

struct RoutineTest : ::testing::Test {
    // The log is cleared twice: first of what an earlier test left, then of what the opening frame
    // adds. That frame passes no time; it gets the new component's first frame out of the way, so
    // the tests begin from a settled object.
    void SetUp() override {
        ProbeLog().clear();
        world.AddSystem(std::make_unique<StepMarker>());
        runner = &GameObject::Create("runner").AddComponent<Runner>();
        world.Frame(0.0);
        ProbeLog().clear();
    }
    // Gives the position of the first matching entry, or -1 when there is none, so callers check
    // for a result before they compare positions.
    int FirstIndex(const std::string& s) {
        for (std::size_t i = 0; i < ProbeLog().size(); ++i)
            if (ProbeLog()[i] == s) return int(i);
        return -1;
    }
    World world;
    Runner* runner = nullptr;
};



TEST_F(RoutineTest, StartRunsSynchronouslyToTheFirstWait) {
    auto r = []() -> Routine {
        ProbeLog().push_back("a");
        co_await NextFrame();
        ProbeLog().push_back("b");
    };
    RoutineHandle h = runner->StartRoutine(r());
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(h.IsRunning());
    world.Frame(1.0 / 60);
    // The wait for the next frame ends after the component updates and before rendering. The whole
    // list is compared, so a second resume would show as well.
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"a", "update", "b", "render"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, SecondsNeverResumeEarlyAndResumeWithinAFrameAfterTheDeadline) {
    struct Row {
        float seconds;
        float timeScale;
        int framesAtMost;   // -1: never within the run
    };
    // The limit counts frames of 1/60 s. At time scale 2 a frame adds 1/30 s of game time, so half
    // a second takes 15 frames, and the limit of 16 leaves one for rounding.
    const Row rows[] = {
        {1.0f, 1.0f, 61},   // 60 frames of 1/60 reach 1 s; at most one frame late
        {0.0f, 1.0f, 1},    // costs exactly one frame
        {-1.0f, 1.0f, 1},
        {0.5f, 2.0f, 16},   // scaled time runs twice as fast
        {1.0f, 0.0f, -1},   // time scale 0: never
    };
    for (const Row& r : rows) {
        // A fresh world per row keeps the routine, the clock and the time scale of one row out of
        // the next.
        World w;
        Runner& run = GameObject::Create("r").AddComponent<Runner>();
        w.Frame(0.0);
        Time::SetTimeScale(r.timeScale);
        double started = Time::Now();
        int resumedAt = -1;
        double resumedTime = 0;
        int frame = 0;
        // The closure is a named local that outlives the frames below, so the body may use its
        // captures after it resumes.
        auto body = [&]() -> Routine {
            co_await WaitSeconds(r.seconds);
            resumedAt = frame;
            resumedTime = Time::Now();
        };
        run.StartRoutine(body());
        // The body reads the loop's own counter through its capture and so records the frame it
        // resumed in. The loop stops once that is set; after 120 frames, two seconds at scale 1, a
        // wait still pending counts as not ending.
        for (frame = 1; frame <= 120 && resumedAt < 0; ++frame) w.Frame(1.0 / 60);
        // The time scale is global. It is put back before the checks, since those can leave the
        // row or the test early.
        Time::SetTimeScale(1);
        if (r.framesAtMost < 0) {
            EXPECT_EQ(resumedAt, -1) << r.seconds;
            continue;
        }
        ASSERT_GE(resumedAt, 1) << r.seconds;
        EXPECT_LE(resumedAt, r.framesAtMost) << r.seconds;
        // The tiny allowance covers the rounding from adding many frames of 1/60; beyond that the
        // wait must not end before its time.
        EXPECT_GE(resumedTime - started + 1e-9, double(r.seconds)) << "resumed early: " << r.seconds;
    }
}

TEST_F(RoutineTest, EachWaitResumesAtItsPointOfTheFrame) {
    struct Row {
        const char* name;
        // A function that makes the routine, so nothing starts until its row is reached. The inner
        // lambdas capture nothing, which matters because they are gone by the time the body
        // resumes.
        std::function<Routine()> make;
        const char* resumesAfter;    // log entry the resume must follow in the frame
        const char* resumesBefore;   // and precede
    };
    const Row rows[] = {
        {"next frame", [] { return []() -> Routine { co_await NextFrame(); ProbeLog().push_back("resumed"); }(); },
         "update", "render"},
        {"fixed step",
         [] { return []() -> Routine { co_await NextFixedStep(); ProbeLog().push_back("resumed"); }(); }, "physics",
         "update"},
        {"end of frame",
         [] { return []() -> Routine { co_await EndOfFrame(); ProbeLog().push_back("resumed"); }(); }, "render",
         nullptr},
        {"until true", [] {
             // The condition holds from the start, and the routine still has to resume at the
             // usual point between update and render instead of running on inside the start call.
             return []() -> Routine { co_await WaitUntil([] { return true; }); ProbeLog().push_back("resumed"); }();
         }, "update", "render"},
    };
    for (const Row& r : rows) {
        ProbeLog().clear();
        runner->StartRoutine(r.make());
        world.Frame(0.03);   // one fixed step
        int at = FirstIndex("resumed");
        ASSERT_GE(at, 0) << r.name;
        int after = FirstIndex(r.resumesAfter);
        EXPECT_GT(at, after) << r.name;
        // Nothing in the log follows the end of the frame, so that row has no upper bound to
        // check.
        if (r.resumesBefore) {
            EXPECT_LT(at, FirstIndex(r.resumesBefore)) << r.name;
        }
    }
}

TEST_F(RoutineTest, UntilTestsOncePerFrameAndWaitingOnAnotherRoutineCostsAFrame) {
    int calls = 0;
    bool flag = false;
    bool resumed = false;
    auto waiter = [&]() -> Routine {
        co_await WaitUntil([&] {
            ++calls;
            return flag;
        });
        resumed = true;
    };
    runner->StartRoutine(waiter());
    test::Frames(world, 5);
    // Five frames, five tests: starting the routine does not test the condition itself, or the
    // count would be six.
    EXPECT_EQ(calls, 5);
    flag = true;
    world.Frame(1.0 / 60);
    EXPECT_TRUE(resumed);

    // A child that ends at once still makes the parent wait one frame.
    bool parentDone = false;
    auto parent = [&]() -> Routine {
        // A child routine is awaited directly, without being started through a component.
        co_await []() -> Routine { co_return; }();
        parentDone = true;
    };
    runner->StartRoutine(parent());
    // The child ended during the start, yet the parent has not gone on; the next frame lets it.
    EXPECT_FALSE(parentDone);
    world.Frame(1.0 / 60);
    EXPECT_TRUE(parentDone);
}

TEST_F(RoutineTest, StopRules) {
    struct Row {
        const char* name;
        std::function<void(World&, Runner&, RoutineHandle&)> act;
        bool resumesLater;
    };
    // Each action takes place while the routine is in its wait. The first row switches the owner
    // on again, to show that reactivation does not revive what was cancelled.
    const Row rows[] = {
        {"deactivating the owner cancels for good",
         [](World& w, Runner& r, RoutineHandle&) {
             r.GetGameObject().SetActive(false);
             w.Frame(0.1);
             r.GetGameObject().SetActive(true);
         },
         false},
        {"deactivating an ancestor cancels",
         [](World&, Runner& r, RoutineHandle&) { r.GetTransform().GetParent()->GetGameObject().SetActive(false); },
         false},
        {"disabling the component does not stop it", [](World&, Runner& r, RoutineHandle&) { r.SetEnabled(false); },
         true},
        {"destroying the owner cancels at the flush",
         [](World&, Runner& r, RoutineHandle&) { GameObject::Destroy(&r.GetGameObject()); }, false},
        {"stopping by handle", [](World&, Runner& r, RoutineHandle& h) { r.StopRoutine(h); }, false},
        {"stopping all", [](World&, Runner& r, RoutineHandle&) { r.StopAllRoutines(); }, false},
    };
    for (const Row& row : rows) {
        World w;
        GameObject& parent = GameObject::Create("parent");
        // The owner hangs below a parent so that the row about an ancestor has one to deactivate.
        Runner& r = GameObject::Create("r", &parent.GetTransform()).AddComponent<Runner>();
        w.Frame(0.0);
        bool resumed = false;
        auto body = [&]() -> Routine {
            // Longer than the 0.1 s frame the first row runs itself, so the wait is still pending
            // when that row reactivates the owner.
            co_await WaitSeconds(0.2f);
            resumed = true;
        };
        RoutineHandle h = r.StartRoutine(body());
        row.act(w, r, h);
        // Enough frames for a surviving wait to end. They also carry the flush in which a
        // destroyed owner really goes.
        test::Frames(w, 30);
        EXPECT_EQ(resumed, row.resumesLater) << row.name;
    }
}

TEST_F(RoutineTest, CancellingAnAwaitedRoutineCancelsTheWaiter) {
    bool waiterResumed = false;
    RoutineHandle child = runner->StartRoutine([]() -> Routine { co_await WaitSeconds(10); }());
    auto body = [&, child]() -> Routine {
        // The handle is captured by value, so waiting on it does not depend on the local variable.
        co_await child;
        waiterResumed = true;
    };
    RoutineHandle waiter = runner->StartRoutine(body());
    // The waiter must be ended within this call: it is checked before a frame has run. Otherwise
    // it would wait for a routine that can no longer finish.
    runner->StopRoutine(child);
    EXPECT_FALSE(waiter.IsRunning());
    test::Frames(world, 3);
    EXPECT_FALSE(waiterResumed);
}

TEST_F(RoutineTest, DestroyingManyOwnersAtOnceEndsTheirRoutinesAndTheirWaiters) {
    // Owners destroyed in one flush: their routines end together, a survivor
    // waiting on one of them is cancelled with it (a chain, two deep), the rest run on.
    std::vector<GameObject*> owners;
    std::vector<RoutineHandle> theirs;
    for (int i = 0; i < 50; ++i) {
        Runner& r = GameObject::Create("owner" + std::to_string(i)).AddComponent<Runner>();
        owners.push_back(&r.GetGameObject());
        // The long wait ensures that none of these ends by itself, so an ended routine was
        // cancelled.
        theirs.push_back(r.StartRoutine([]() -> Routine { co_await WaitSeconds(100); }()));
    }
    RoutineHandle target = theirs[17];
    RoutineHandle waiter = runner->StartRoutine([target]() -> Routine { co_await target; }());
    // Completes the chain: the owner's routine is awaited by the first waiter, and that one by
    // this. Cancelling has to travel both links.
    RoutineHandle second = runner->StartRoutine([waiter]() -> Routine { co_await waiter; }());
    // Same object as the two waiters but waiting on no one, so it shows that the cancelling
    // follows the waits and does not sweep the whole owner.
    RoutineHandle other = runner->StartRoutine([]() -> Routine { co_await WaitSeconds(100); }());
    for (GameObject* g : owners) GameObject::Destroy(g);
    // Called directly, so the results below come from the flush alone and not from a frame's other
    // steps.
    world.DestroyFlush();
    for (const RoutineHandle& h : theirs) EXPECT_FALSE(h.IsRunning());
    EXPECT_FALSE(waiter.IsRunning());
    EXPECT_FALSE(second.IsRunning());
    EXPECT_TRUE(other.IsRunning());
    // Of 53 routines started, the 50 owners' and the two in the chain are gone.
    EXPECT_EQ(world.Routines().ActiveCount(), 1u);
    test::Frames(world, 2);
    EXPECT_TRUE(other.IsRunning());
}

TEST_F(RoutineTest, AnOwnerThatDeactivatesItselfInsideItsRoutineStopsCleanly) {
    int steps = 0;
    auto body = [&]() -> Routine {
        ++steps;
        co_await NextFrame();
        ++steps;
        // The body is running while it is cancelled, so it goes on to its next wait and is dropped
        // there: two steps are counted and the third is not reached.
        runner->GetGameObject().SetActive(false);   // cancels this very routine
        co_await NextFrame();
        ++steps;
    };
    runner->StartRoutine(body());
    test::Frames(world, 4);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(world.Routines().ActiveCount(), 0u);
}

// A routine of another object (a screen's routine run by a transition) that
// hides its own object and returns in the same step has finished: whoever
// waits on it goes on instead of being cancelled with it.
TEST_F(RoutineTest, ABodyThatReturnsAfterItsOwnerWasDeactivatedIsFinishedNotCancelled) {
    // The hidden object is not the waiter's owner, so hiding it gives the waiter no reason of its
    // own to be cancelled.
    Runner* screen = &GameObject::Create("screen").AddComponent<Runner>();
    struct Row {
        const char* name;
        bool waitFirst;   // the body waits a frame before hiding its owner
    };
    const Row rows[] = {{"hides at once", false}, {"hides after a frame", true}};
    for (const Row& row : rows) {
        // The row before left the screen hidden, and a routine cannot be started on an inactive
        // object.
        screen->GetGameObject().SetActive(true);
        bool waiterResumed = false;
        // The choice is passed as a parameter, which is copied into the routine and stays valid
        // across its wait.
        auto hide = [screen](bool waitFirst) -> Routine {
            if (waitFirst) co_await NextFrame();
            screen->GetGameObject().SetActive(false);
        };
        auto body = [&, screen]() -> Routine {
            // When the body hides at once, it has ended before this wait begins, so the waiter is
            // handed a finished routine. In the other row it ends while being waited on. Both must
            // count as finished.
            co_await screen->StartRoutine(hide(row.waitFirst));
            waiterResumed = true;
        };
        RoutineHandle waiter = runner->StartRoutine(body());
        test::Frames(world, 3);
        EXPECT_TRUE(waiterResumed) << row.name;
        EXPECT_FALSE(waiter.IsRunning()) << row.name;
    }
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsAnErrorWithAnEmptyHandle) {
    runner->GetGameObject().SetActive(false);
    LogCapture cap;
    // The caller still gets a handle it can ask, one that reports nothing running, and the log
    // holds one error.
    RoutineHandle h = runner->StartRoutine([]() -> Routine { co_return; }());
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(cap.Errors(), 1);
}

TEST_F(RoutineTest, RoutinesStartByNameAndUnknownNamesWarn) {
    runner->StartRoutine("Named");
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"named"}));
    LogCapture cap;
    // An unknown name gives the same kind of empty handle, but counts as a warning and not as an
    // error.
    EXPECT_FALSE(runner->StartRoutine("Missing").IsRunning());
    EXPECT_EQ(cap.Warnings(), 1);
}

TEST_F(RoutineTest, RoutinesAtTheSameWaitResumeInStartOrder) {
    // Parameters are copied into the routine's frame; captures would dangle.
    auto body = [](int i) -> Routine {
        co_await NextFrame();
        ProbeLog().push_back("r" + std::to_string(i));
    };
    // The three stop at the same wait in the order of the loop, and they have to come out of it in
    // that order.
    for (int i = 0; i < 3; ++i) runner->StartRoutine(body(i));
    world.Frame(1.0 / 60);
    // The log is filtered by prefix, so "render" is picked up along with the routines' entries and
    // shows that they resumed before it.
    EXPECT_EQ(test::LogOf("r"), (std::vector<std::string>{"r0", "r1", "r2", "render"}));
}

} // namespace
