// Contacts: the touching pairs of each step against the last, the events they
// make, and the callbacks that deliver them.
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Profile.h"

namespace eng {

namespace {

// Receivers of one side's events: a trigger's own object plus its body's
// object; any other collider's body object, or its own object when static.
int ReceiversOf(const ColliderRec& r, GameObject* out[2]) {
    GameObject& self = r.comp->GetGameObject();
    GameObject* bodyObj = r.body ? &r.body->comp->GetGameObject() : nullptr;
    if (r.trigger) {
        out[0] = &self;
        if (bodyObj && bodyObj != &self) {
            out[1] = bodyObj;
            return 2;
        }
        return 1;
    }
    out[0] = bodyObj ? bodyObj : &self;
    return 1;
}

template <class Fn> void SendToComponents(GameObject& g, Fn&& fn) {
    // Snapshot: callbacks may add or remove components.
    std::vector<Handle<Component>> comps;
    comps.reserve(g.Components().size());
    for (const auto& c : g.Components()) comps.emplace_back(c.get());
    for (auto& h : comps)
        if (Component* c = h.Get()) fn(*c);
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
}

} // namespace

// Contacts: the touching pairs of this step against the last, and the events they make.
void PhysicsWorld::ContactsPhase() {
    Impl& im = *m_Impl;
    {
        ENG_PROFILE_SCOPE("Physics.Contacts.Gather");
        im.GatherContacts();
    }
    {
        ENG_PROFILE_SCOPE("Physics.Contacts.Touching");
        im.UpdateTouching();
    }
    im.RestAgain();
    {
        ENG_PROFILE_SCOPE("Physics.Contacts.Events");
        im.SortOutEvents();
    }
    m_Stats.bodies = int(im.bodies.size());
    m_Stats.colliders = int(im.colliders.size() - im.freeColliderSlots.size());
    m_Stats.touchingPairs = int(im.touching.Pairs().size());
    m_Stats.triggerEvents = int(im.triggerExits.size() + im.triggerEnters.size());
    m_Stats.collisionEvents = int(im.collisionEnters.size());
}

// Touching pairs: a pair begins to touch when a contact point is nearer than
// BeginTouchingDistance and stays touching while one is nearer than
// KeepTouchingDistance. A compound body's points name the child shape, hence
// the collider.
void PhysicsWorld::Impl::GatherContacts() {
    current.clear();
    auto recOf = [&](const btCollisionObject* o, int childIndex) -> ColliderRec* {
        if (o->getUserIndex() == TagCollider) return static_cast<ColliderRec*>(o->getUserPointer());
        auto* b = static_cast<BodyRec*>(o->getUserPointer());
        if (b->members.size() == 1) return b->members[0];
        if (childIndex >= 0 && std::size_t(childIndex) < b->members.size()) return b->members[std::size_t(childIndex)];
        return nullptr;
    };
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (o0->getUserIndex2() >= 0 && o1->getUserIndex2() >= 0) {
            // One collider on each side (the common case): the nearest point
            // decides, or a point the solver pushed apart in this step: bodies
            // it stopped a hair short of each other, or that bounced apart
            // within the step, met.
            float nearest = KeepTouchingDistance;
            bool pushed = false;
            for (int j = 0; j < n; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                nearest = std::min(nearest, pt.getDistance());
                pushed = pushed || pt.getAppliedImpulse() > 0;
            }
            if (nearest >= KeepTouchingDistance && !pushed) continue;
            const auto s0 = std::uint32_t(o0->getUserIndex3()), s1 = std::uint32_t(o1->getUserIndex3());
            PairEntry e;
            e.key = PairKey(s0, s1);
            e.slotLo = s0 < s1 ? o0->getUserIndex2() : o1->getUserIndex2();
            e.slotHi = s0 < s1 ? o1->getUserIndex2() : o0->getUserIndex2();
            e.manifold = m;
            e.strict = nearest < BeginTouchingDistance || pushed;
            current.push_back(e);
            continue;
        }
        std::uint64_t lastKey = 0;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() >= KeepTouchingDistance) continue;
            ColliderRec* a = recOf(m->getBody0(), pt.m_index0);
            ColliderRec* b = recOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            const std::uint64_t key = PairKey(a->serial, b->serial);
            const bool strict = pt.getDistance() < BeginTouchingDistance;
            if (key == lastKey) {
                current.back().strict |= strict;
                continue;
            }
            lastKey = key;
            PairEntry e;
            e.key = key;
            e.strict = strict;
            const bool aLo = a->serial < b->serial;
            e.slotLo = aLo ? a->slot : b->slot;
            e.slotHi = aLo ? b->slot : a->slot;
            e.manifold = m;
            current.push_back(e);
        }
    }
}

// The touching set after this step: pairs nearer than BeginTouchingDistance,
// plus near pairs that touched before. Duplicates merge (a compound body can
// touch through several manifolds). Near but not touching before is not a
// pair: resting bodies asleep beside each other keep such points, and most
// near points are these.
void PhysicsWorld::Impl::UpdateTouching() {
    const std::uint32_t step = stepCount;
    enters.clear();
    exits.clear();
    for (const PairEntry& e : current) {
        if (TouchSet::Pair* p = touching.Find(e.key)) {
            p->seenStep = step;
            p->entry.manifold = e.manifold;
        } else if (e.strict) {
            touching.Add(e, step);
            enters.push_back(e);
        }
    }
    // Pairs not found again leave (pairs of colliders that left physics are
    // dropped when the events are sorted out below).
    std::vector<TouchSet::Pair>& pairs = touching.Pairs();
    for (std::size_t i = 0; i < pairs.size();) {
        if (pairs[i].seenStep == step) {
            ++i;
            continue;
        }
        exits.push_back(pairs[i].entry);
        touching.RemoveAt(i);
    }
}

// What was awake for this step only rests again.
void PhysicsWorld::Impl::RestAgain() {
    for (ColliderRec* r : movedStatics) {
        r->movedThisStep = false;
        if (r->object) r->object->forceActivationState(ISLAND_SLEEPING);
    }
    movedStatics.clear();
    for (btCollisionObject* o : resting) o->forceActivationState(ISLAND_SLEEPING);
    resting.clear();
}

// Enter = now minus before; exit = before minus now, for pairs whose two
// colliders are still the same registrations (a collider that left physics
// took its pairs with it, silently). Events in pair order, whatever the hash order.
void PhysicsWorld::Impl::SortOutEvents() {
    auto byKey = [](const PairEntry& x, const PairEntry& y) { return x.key < y.key; };
    std::sort(enters.begin(), enters.end(), byKey);
    std::sort(exits.begin(), exits.end(), byKey);
    triggerExits.clear();
    triggerEnters.clear();
    collisionEnters.clear();
    auto alive = [&](std::int32_t slot, std::uint32_t serial) -> ColliderRec* {
        ColliderRec* r = ColliderAt(slot);
        return r && r->serial == serial ? r : nullptr;
    };
    auto classify = [&](const PairEntry& e, bool enter) {
        const ColliderRec* lo = alive(e.slotLo, std::uint32_t(e.key >> 32));
        const ColliderRec* hi = alive(e.slotHi, std::uint32_t(e.key));
        if (!lo || !hi) return;
        Event ev{e.slotLo, e.slotHi, e.key, enter, {}, {}};
        if (lo->trigger || hi->trigger) {
            (enter ? triggerEnters : triggerExits).push_back(std::move(ev));
            return;
        }
        if (!enter) return;
        // Contact points now: callbacks may remove objects and free the manifold.
        const btCollisionObject* loObj = lo->placement == Placement::Own ? lo->object.get()
                                         : lo->body && lo->body->body ? lo->body->body.get() : nullptr;
        const btPersistentManifold* m = e.manifold;
        const bool loIs0 = m->getBody0() == loObj;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() >= BeginTouchingDistance && pt.getAppliedImpulse() <= 0) continue;
            const Vec3 p = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            const Vec3 nB = FromBt(pt.m_normalWorldOnB);   // from body 1 towards body 0
            ev.contactsLo.push_back({p, loIs0 ? nB : -nB, pt.getDistance()});
            ev.contactsHi.push_back({p, loIs0 ? -nB : nB, pt.getDistance()});
        }
        collisionEnters.push_back(std::move(ev));
    };
    for (const PairEntry& e : exits) classify(e, false);
    for (const PairEntry& e : enters) classify(e, true);
}

// Callbacks: trigger exits, trigger enters, then collision enters.
void PhysicsWorld::CallbacksPhase() {
    Impl& im = *m_Impl;
    // Each kind in pair order (registration order of the colliders). A pair
    // whose collider left physics during an earlier pair's callbacks is
    // skipped; a pair that has begun is delivered to both sides. Nothing is
    // freed during the step, so the components stay valid; the records may
    // not, so everything a side needs is read before its callbacks run.
    using Event = Impl::Event;
    auto alive = [&](std::int32_t slot, std::uint32_t serial) -> ColliderRec* {
        ColliderRec* r = im.ColliderAt(slot);
        return r && r->serial == serial ? r : nullptr;
    };
    auto sendTrigger = [&](const Event& ev) {
        ColliderRec* lo = alive(ev.slotLo, std::uint32_t(ev.key >> 32));
        ColliderRec* hi = alive(ev.slotHi, std::uint32_t(ev.key));
        if (!lo || !hi) return;
        GameObject* recv[2][2];
        const int n[2] = {ReceiversOf(*lo, recv[0]), ReceiversOf(*hi, recv[1])};
        Collider* other[2] = {hi->comp, lo->comp};
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < n[side]; ++k)
                SendToComponents(*recv[side][k], [&](Component& c) {
                    if (ev.enter) c.OnTriggerEnter(*other[side]);
                    else c.OnTriggerExit(*other[side]);
                });
    };
    for (const Event& ev : im.triggerExits) sendTrigger(ev);
    for (const Event& ev : im.triggerEnters) sendTrigger(ev);
    for (const Event& ev : im.collisionEnters) {
        ColliderRec* lo = alive(ev.slotLo, std::uint32_t(ev.key >> 32));
        ColliderRec* hi = alive(ev.slotHi, std::uint32_t(ev.key));
        if (!lo || !hi) continue;
        Collision col[2];
        GameObject* recv[2][2];
        for (int side = 0; side < 2; ++side) {
            ColliderRec* self = side == 0 ? lo : hi;
            ColliderRec* other = side == 0 ? hi : lo;
            col[side].collider = other->comp;
            col[side].rigidbody = other->body ? other->body->comp : nullptr;
            col[side].contacts = side == 0 ? ev.contactsLo : ev.contactsHi;
            ReceiversOf(*self, recv[side]);
        }
        for (int side = 0; side < 2; ++side)
            SendToComponents(*recv[side][0], [&](Component& c) { c.OnCollisionEnter(col[side]); });
    }
}

} // namespace eng
