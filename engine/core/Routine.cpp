/*
 * Runs coroutine bodies step by step and owns their frames between steps. Start takes the frame
 * out of a Routine, files it in a slot and resumes it at once; each wait then stores a WaitState
 * in the routine's entry. Three passes (frame waits, fixed step, end of frame) walk m_Order and
 * resume the entries whose wait is met. A body that returns lets its waiters go on, while
 * cancelling a routine takes its waiters along. A body on the call stack is only marked, and
 * Resume settles it once control comes back.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {
namespace {
RoutineScheduler*& CurrentScheduler() {
    static RoutineScheduler* s = nullptr;
    return s;
}
} // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_H) m_H.destroy();
        m_H = o.m_H;
        o.m_H = {};
    }
    return *this;
}

// Release empties m_H, so this destroys only a frame that was never handed to a scheduler.
Routine::~Routine() {
    if (m_H) m_H.destroy();
}

// Rethrows the exception in flight to learn its type. Returning normally sends the coroutine on to
// its final suspend, so Resume sees it as done and its waiters continue as after a plain return.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine ended by an exception: ", e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

bool RoutineHandle::IsRunning() const {
    RoutineScheduler* s = CurrentScheduler();
    return s && s->IsRunning(*this);
}

RoutineScheduler::RoutineScheduler() {
    m_Previous = CurrentScheduler();
    CurrentScheduler() = this;
    m_Slots.push_back(nullptr);   // slot 0 is never used
}

// Stops the routines while this scheduler is still the current one, so destructors run by their
// frames do not reach the previous one through Current.
RoutineScheduler::~RoutineScheduler() {
    StopAll();
    CurrentScheduler() = m_Previous;
}

RoutineScheduler& RoutineScheduler::Current() {
    ENG_ASSERT(CurrentScheduler(), "no routine scheduler: create a World first");
    return *CurrentScheduler();
}

RoutineEntry* RoutineScheduler::Entry(const RoutineHandle& h) const {
    if (h.m_Slot == 0 || h.m_Slot >= m_Slots.size()) return nullptr;
    RoutineEntry* e = m_Slots[h.m_Slot].get();
    return e && e->live && e->gen == h.m_Gen ? e : nullptr;
}

bool RoutineScheduler::IsRunning(const RoutineHandle& h) const { return Entry(h) != nullptr; }

std::size_t RoutineScheduler::ActiveCount() const { return m_Live; }

// When the owner is inactive, the routine parameter is destroyed on return, which frees the frame
// without running any of it.
RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (owner && !owner->GetGameObject().ActiveInHierarchy()) {
        Log::Error("routine not started: object \"", owner->GetGameObject().GetPath(), "\" is inactive");
        return {};
    }
    return Start(owner ? owner->GetId() : ObjectId{}, std::move(routine));
}

RoutineHandle RoutineScheduler::Start(ObjectId owner, Routine routine) {
    Routine::CoHandle co = routine.Release();
    if (!co) return {};
    std::uint32_t slot;
    if (!m_Free.empty()) {
        slot = m_Free.back();
        m_Free.pop_back();
    } else {
        slot = std::uint32_t(m_Slots.size());
        m_Slots.push_back(std::make_unique<RoutineEntry>());
    }
    RoutineEntry& e = *m_Slots[slot];
    // The generation is carried over by hand because the reset below zeroes it; without that, an
    // old handle to this slot could match the new routine.
    std::uint32_t gen = e.gen + 1;
    if (gen == 0) gen = 1;
    e = RoutineEntry{};
    e.co = co;
    e.owner = owner;
    e.slot = slot;
    e.gen = gen;
    e.order = m_NextOrder++;
    e.live = true;
    // The awaiters find their entry through the promise, so this link must be in place before the
    // first resume. The address stays good when m_Slots grows, since the vector holds pointers to
    // the entries.
    co.promise().entry = &e;
    m_Order.push_back(&e);
    ++m_Live;
    // Made before Resume, which may run the body to its end and free the entry; the caller then
    // gets a handle that already reads as not running.
    RoutineHandle h(slot, gen);
    Resume(e);
    return h;
}

void RoutineScheduler::Suspend(RoutineEntry& e, WaitState w) {
    // The frame stamp makes ResumeFrameWaits pass over this wait until a later frame, even if its
    // condition already holds.
    w.frame = Time::FrameCount();
    e.wait = std::move(w);
}

void RoutineScheduler::Resume(RoutineEntry& e) {
    e.wait.kind = WaitKind::None;
    e.running = true;
    e.co.resume();
    e.running = false;
    // A body that has returned is finished, even if its owner was deactivated
    // or it was stopped while it ran: whoever waits on it goes on.
    if (e.co.done()) {
        e.cancelPending = false;
        Finish(e);
    } else if (e.cancelPending) {
        e.cancelPending = false;
        Cancel(e);
    }
}

void RoutineScheduler::Free(RoutineEntry& e) {
    if (e.co) e.co.destroy();
    e.co = {};
    e.live = false;
    // Leaves a null instead of erasing, so the positions ResumeWhere is stepping through do not
    // shift under it.
    for (RoutineEntry*& p : m_Order)
        if (p == &e) { p = nullptr; break; }
    m_Free.push_back(e.slot);
    --m_Live;
}

// Leaves waiters alone: their next frame pass finds the target no longer running and resumes them.
void RoutineScheduler::Finish(RoutineEntry& e) { Free(e); }

void RoutineScheduler::Cancel(RoutineEntry& e) {
    if (!e.live) return;
    // A frame cannot be destroyed while its body is executing, so the request waits for Resume to
    // pick it up.
    if (e.running) {
        e.cancelPending = true;
        return;
    }
    RoutineHandle self(e.slot, e.gen);
    Free(e);
    // Waiters on a cancelled routine are cancelled with it.
    std::vector<RoutineEntry*> waiters;
    for (RoutineEntry* w : m_Order)
        if (w && w->wait.kind == WaitKind::Routine && w->wait.target == self) waiters.push_back(w);
    // This recursion follows whole chains: if A waits on B and B on C, cancelling C cancels B and
    // then A.
    for (RoutineEntry* w : waiters) Cancel(*w);
}

void RoutineScheduler::Stop(const RoutineHandle& h) {
    if (RoutineEntry* e = Entry(h)) Cancel(*e);
}

void RoutineScheduler::StopOwnedBy(ObjectId owner) {
    if (owner.IsNull()) return;
    std::vector<RoutineEntry*> mine;
    for (RoutineEntry* e : m_Order)
        if (e && e->owner == owner) mine.push_back(e);
    for (RoutineEntry* e : mine)
        if (e->live && e->owner == owner) Cancel(*e);
}

namespace {
std::uint64_t KeyOf(std::uint32_t slot, std::uint32_t gen) { return (std::uint64_t(slot) << 32) | gen; }
} // namespace

void RoutineScheduler::StopOwnedByAny(const std::vector<ObjectId>& owners) {
    if (owners.empty()) return;
    std::unordered_set<std::uint64_t> keys;
    keys.reserve(owners.size());
    // Null owners are left out, so free routines, whose owner is null, never match.
    for (const ObjectId& o : owners)
        if (!o.IsNull()) keys.insert(KeyOf(o.slot, o.gen));
    std::vector<RoutineEntry*> doomed;
    for (RoutineEntry* e : m_Order)
        if (e && e->live && keys.count(KeyOf(e->owner.slot, e->owner.gen))) doomed.push_back(e);
    CancelMany(std::move(doomed));
}

// Cancel for a batch: the routines are freed together, then one pass over the
// order drops them and finds their waiters, which are cancelled the same way.
void RoutineScheduler::CancelMany(std::vector<RoutineEntry*> batch) {
    // Each round frees one layer of routines and gathers those waiting on it for the next; it ends
    // when a round frees nothing.
    while (!batch.empty()) {
        std::unordered_set<std::uint64_t> freed;
        for (RoutineEntry* e : batch) {
            if (!e->live) continue;
            if (e->running) {
                e->cancelPending = true;
                continue;
            }
            freed.insert(KeyOf(e->slot, e->gen));
            if (e->co) e->co.destroy();
            e->co = {};
            e->live = false;
            m_Free.push_back(e->slot);
            --m_Live;
        }
        batch.clear();
        if (freed.empty()) return;
        for (RoutineEntry*& p : m_Order) {
            if (!p) continue;
            if (!p->live) {
                p = nullptr;   // freed just now
                continue;
            }
            if (p->wait.kind == WaitKind::Routine && freed.count(KeyOf(p->wait.target.Slot(), p->wait.target.Gen())))
                batch.push_back(p);
        }
    }
}

void RoutineScheduler::StopAll() {
    std::vector<RoutineEntry*> all;
    for (RoutineEntry* e : m_Order)
        if (e) all.push_back(e);
    for (RoutineEntry* e : all) {
        if (!e->live) continue;
        if (e->running) { e->cancelPending = true; continue; }
        // Free is enough here, without Cancel's search for waiters, because the waiters are in the
        // same list.
        Free(*e);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    std::erase(m_Order, nullptr);
}

template <class Pred> void RoutineScheduler::ResumeWhere(Pred ready) {
    // Only routines present when the pass starts; each at most once.
    const std::size_t n = m_Order.size();
    // Goes by index because a resumed body may start routines, and the push onto m_Order can move
    // its storage.
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry* e = m_Order[i];
        if (!e || !e->live || e->running) continue;
        if (!ready(*e)) continue;
        // The owner must still exist; a freed owner means cancelled.
        if (!e->owner.IsNull() && !Object::Lookup(e->owner)) {
            Cancel(*e);
            continue;
        }
        Resume(*e);
    }
    Compact();
}

void RoutineScheduler::ResumeFrameWaits() {
    const std::int64_t frame = Time::FrameCount();
    const double now = Time::Now();
    const bool timeRuns = Time::GetTimeScale() > 0.0f;
    ResumeWhere([&](RoutineEntry& e) {
        const WaitState& w = e.wait;
        if (w.frame >= frame) return false;
        switch (w.kind) {
        case WaitKind::NextFrame: return true;
        // A wait of 0.5 begun at time 10.0 has the deadline 10.5: a frame at 10.4 leaves it, one
        // at 10.52 resumes it. At time scale 0 even a deadline already reached does not count.
        case WaitKind::Seconds: return timeRuns && now >= w.deadline;
        // An empty predicate never ends an Until wait, but ends a While wait on the next frame.
        case WaitKind::Until: return w.predicate && w.predicate();
        case WaitKind::While: return !w.predicate || !w.predicate();
        // An empty handle also reads as not running, so waiting on one costs a frame and does not
        // hang.
        case WaitKind::Routine: return !IsRunning(w.target);
        default: return false;
        }
    });
}

void RoutineScheduler::ResumeFixedWaits() {
    // Counted up before anything resumes: a wait begun during pass 5 is stamped 5 and must sit out
    // until pass 6, while one begun between passes 4 and 5 is stamped 4 and resumes in 5.
    const std::uint64_t pass = ++m_FixedPass;
    ResumeWhere([&](RoutineEntry& e) { return e.wait.kind == WaitKind::FixedStep && e.wait.pass < pass; });
}

void RoutineScheduler::ResumeEndOfFrame() {
    const std::uint64_t pass = ++m_EndPass;
    ResumeWhere([&](RoutineEntry& e) { return e.wait.kind == WaitKind::EndOfFrame && e.wait.pass < pass; });
}

// Awaiters.
namespace {
RoutineEntry& EntryOf(Routine::CoHandle h) {
    ENG_ASSERT(h.promise().entry, "routine awaited before it was started");
    return *h.promise().entry;
}
} // namespace

void NextFrameAwaiter::await_suspend(Routine::CoHandle h) {
    WaitState w;
    w.kind = WaitKind::NextFrame;
    RoutineScheduler::Current().Suspend(EntryOf(h), std::move(w));
}

void SecondsAwaiter::await_suspend(Routine::CoHandle h) {
    WaitState w;
    w.kind = WaitKind::Seconds;
    // The countdown runs from this frame's time; checked from the next frame on.
    w.deadline = Time::Now() + double(seconds);
    RoutineScheduler::Current().Suspend(EntryOf(h), std::move(w));
}

void PredicateAwaiter::await_suspend(Routine::CoHandle h) {
    WaitState w;
    w.kind = until ? WaitKind::Until : WaitKind::While;
    // The predicate moves into the entry's wait state, where the frame pass calls it.
    w.predicate = std::move(predicate);
    RoutineScheduler::Current().Suspend(EntryOf(h), std::move(w));
}

// Waits resumed by a pass that runs once per step or frame: a routine that
// suspends during a pass waits for the next one.
static void SuspendForPass(Routine::CoHandle h, WaitKind kind, std::uint64_t currentPass) {
    WaitState w;
    w.kind = kind;
    RoutineScheduler::Current().Suspend(EntryOf(h), std::move(w));
    EntryOf(h).wait.pass = currentPass;
}

void FixedStepAwaiter::await_suspend(Routine::CoHandle h) {
    SuspendForPass(h, WaitKind::FixedStep, RoutineScheduler::Current().FixedPassCount());
}

void EndOfFrameAwaiter::await_suspend(Routine::CoHandle h) {
    SuspendForPass(h, WaitKind::EndOfFrame, RoutineScheduler::Current().EndPassCount());
}

void RoutineAwaiter::await_suspend(Routine::CoHandle h) {
    WaitState w;
    w.kind = WaitKind::Routine;
    w.target = target;
    RoutineScheduler::Current().Suspend(EntryOf(h), std::move(w));
}

void ChildRoutineAwaiter::await_suspend(Routine::CoHandle h) {
    RoutineScheduler& s = RoutineScheduler::Current();
    RoutineEntry& parent = EntryOf(h);
    // Mark the parent as waiting first, so that a child that ends at once still costs a frame.
    WaitState w;
    w.kind = WaitKind::Routine;
    s.Suspend(parent, std::move(w));
    // The child runs to its first wait inside this call. If it ends there, the handle stored below
    // is already dead and the parent resumes on the next frame.
    RoutineHandle child = s.Start(parent.owner, std::move(this->child));
    if (parent.live) parent.wait.target = child;
}

} // namespace eng
