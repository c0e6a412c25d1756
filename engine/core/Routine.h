#pragma once
// Step-wise routines on C++20 coroutines. A routine is a member function
// returning eng::Routine that suspends with co_await on one of the waits
// below. Components start them (Component::StartRoutine), which runs the body
// up to its first wait inside the call; the scheduler owns the frames after
// that and resumes each at its point in the frame:
//
//     eng::Routine Fader::FadeOut() {
//         co_await eng::WaitSeconds(0.5f);
//         co_await eng::WaitUntil([this] { return m_Done; });
//         co_await OtherRoutine();          // starts it and waits for its end
//     }
//
// Deactivating the owner's object cancels its routines for good; destroying
// the owner cancels at the destroy-flush; disabling the component does not.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

// The browser build's C++ library has the coroutine types only in their
// pre-standard place.
#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::co {
using std::coroutine_handle;
using std::suspend_always;
}
#else
#include <experimental/coroutine>
namespace eng::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}
#endif

namespace eng {

class Component;
struct RoutineEntry;

// A routine not yet started. Dropping it unstarted frees it without running.
class Routine {
public:
    struct promise_type;
    using CoHandle = co::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : m_H(o.m_H) { o.m_H = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();
    CoHandle Release() {
        CoHandle h = m_H;
        m_H = {};
        return h;
    }

    struct promise_type {
        RoutineEntry* entry = nullptr;   // set by the scheduler before the first resume
        Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

private:
    explicit Routine(CoHandle h) : m_H(h) {}
    CoHandle m_H;
};

// Refers to a started routine; reads as not running once it has ended or been cancelled.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    std::uint32_t Slot() const { return m_Slot; }
    std::uint32_t Gen() const { return m_Gen; }
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class RoutineScheduler;
    RoutineHandle(std::uint32_t slot, std::uint32_t gen) : m_Slot(slot), m_Gen(gen) {}
    std::uint32_t m_Slot = 0;
    std::uint32_t m_Gen = 0;
};

enum class WaitKind { None, NextFrame, Seconds, Until, While, FixedStep, EndOfFrame, Routine };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double deadline = 0;                 // Seconds: scaled time to reach
    std::function<bool()> predicate;     // Until / While
    RoutineHandle target;                // Routine
    std::int64_t frame = 0;              // frame in which the wait began
    std::uint64_t pass = 0;              // fixed or end-of-frame pass in which it began
};

struct RoutineEntry {
    Routine::CoHandle co;
    ObjectId owner;          // the component that owns it; null for free routines
    std::uint32_t slot = 0;
    std::uint32_t gen = 0;
    std::uint64_t order = 0; // start order
    WaitState wait;
    bool running = false;    // on the call stack right now
    bool cancelPending = false;
    bool live = false;
};

// Owns every suspended routine and resumes them at their points of the frame.
// The world owns one; there is one world at a time.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    static RoutineScheduler& Current();

    // Starts routine owned by owner (nullptr: a free routine, for engine code and tests).
    RoutineHandle Start(Component* owner, Routine routine);
    RoutineHandle Start(ObjectId owner, Routine routine);
    void Stop(const RoutineHandle& h);
    void StopOwnedBy(ObjectId owner);
    // The same for many owners at once, in one pass over the routines (the
    // destroy-flush of many objects).
    void StopOwnedByAny(const std::vector<ObjectId>& owners);
    void StopAll();
    bool IsRunning(const RoutineHandle& h) const;
    std::size_t ActiveCount() const;

    // Resume points, called by the world.
    void ResumeFrameWaits();   // next frame, seconds, until/while, another routine
    void ResumeFixedWaits();
    void ResumeEndOfFrame();

    // Used by the waits.
    void Suspend(RoutineEntry& e, WaitState w);
    RoutineEntry* Entry(const RoutineHandle& h) const;
    std::uint64_t FixedPassCount() const { return m_FixedPass; }
    std::uint64_t EndPassCount() const { return m_EndPass; }

private:
    void Resume(RoutineEntry& e);
    void Finish(RoutineEntry& e);
    void Cancel(RoutineEntry& e);
    void CancelMany(std::vector<RoutineEntry*> batch);
    void Free(RoutineEntry& e);
    void Compact();
    template <class Pred> void ResumeWhere(Pred ready);

    std::vector<std::unique_ptr<RoutineEntry>> m_Slots;
    std::vector<std::uint32_t> m_Free;
    std::vector<RoutineEntry*> m_Order;   // live routines in start order (nullptr: freed)
    std::uint64_t m_NextOrder = 1;
    std::uint64_t m_FixedPass = 0;
    std::uint64_t m_EndPass = 0;
    std::size_t m_Live = 0;
    RoutineScheduler* m_Previous = nullptr;
};

// The waits.
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h);
    void await_resume() const noexcept {}
};
struct SecondsAwaiter {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h);
    void await_resume() const noexcept {}
};
struct PredicateAwaiter {
    std::function<bool()> predicate;
    bool until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h);
    void await_resume() const noexcept {}
};
struct FixedStepAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h);
    void await_resume() const noexcept {}
};
struct EndOfFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h);
    void await_resume() const noexcept {}
};
struct RoutineAwaiter {
    RoutineHandle target;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h);
    void await_resume() const noexcept {}
};
// co_await on a Routine value: start it under the same owner, then wait for it.
struct ChildRoutineAwaiter {
    Routine child;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h);
    void await_resume() const noexcept {}
};

inline NextFrameAwaiter NextFrame() { return {}; }
// Resumes at the first frame whose scaled time reaches now + seconds; never at time scale 0.
inline SecondsAwaiter WaitSeconds(float seconds) { return {seconds}; }
// GCC 12 destroys a lambda temporary that owns captured objects twice when
// it appears inside a co_await expression (a shared_ptr or string captured by
// copy is then freed twice). Predicates that own such captures must be named
// first: `auto ready = [req] { return req->IsDone(); }; co_await WaitUntil(ready);`.
// Lambdas capturing only pointers, references and plain values are fine inline.
template <class F> constexpr bool SafeInlinePredicate =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_reference_t<F>>;

template <class F> PredicateAwaiter WaitUntil(F&& p) {
    static_assert(SafeInlinePredicate<F>,
                  "name this predicate before awaiting it (see the note above WaitUntil in Routine.h)");
    return {std::function<bool()>(std::forward<F>(p)), true};
}
template <class F> PredicateAwaiter WaitWhile(F&& p) {
    static_assert(SafeInlinePredicate<F>,
                  "name this predicate before awaiting it (see the note above WaitUntil in Routine.h)");
    return {std::function<bool()>(std::forward<F>(p)), false};
}
inline FixedStepAwaiter NextFixedStep() { return {}; }
inline EndOfFrameAwaiter EndOfFrame() { return {}; }
inline RoutineAwaiter operator co_await(const RoutineHandle& h) { return {h}; }
inline ChildRoutineAwaiter operator co_await(Routine&& r) { return {std::move(r)}; }

} // namespace eng
