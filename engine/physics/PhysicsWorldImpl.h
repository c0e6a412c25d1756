#pragma once
// Private to engine/physics: the records behind PhysicsWorld (one per collider
// and body, the touching pairs) and its Impl, shared by the files that hold
// its parts: PhysicsWorld.cpp (set-up, component plumbing, the fixed step),
// PhysicsWorldRecords.cpp (placing records in Bullet, bodies, the push),
// PhysicsWorldShapes.cpp (shapes from collider settings),
// PhysicsWorldContacts.cpp (touching pairs, events, callbacks) and
// PhysicsWorldDebugLines.cpp (collider wireframes). Included by no file
// outside this folder, so no Bullet type leaves it.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleBoxCollision.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/StepWorld.h"
#include "engine/physics/TriggerOverlap.h"

namespace eng {

inline constexpr float StepSeconds = 0.02f;
// A resting contact hovers around distance 0 once the solver has pushed the
// bodies apart; a pair that touches stays touching until its points are this
// far apart, so it does not flicker out and in again.
inline constexpr float KeepTouchingDistance = 0.01f;
// A pair begins to touch when a contact point is nearer than this: a body set
// down onto a surface (or stopped there by the solver) may never penetrate it.
inline constexpr float BeginTouchingDistance = 0.001f;
// How far ahead (in half sizes) a moving object's broadphase box reaches.
inline constexpr float BroadphasePrediction = 1.0f;
inline constexpr Vec3 DefaultGravity{0.0f, -9.81f, 0.0f};
// User index of a Bullet object: which record its user pointer holds.
inline constexpr int TagCollider = 1;
inline constexpr int TagBody = 2;

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

inline btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.GetRotation()), ToBt(t.GetPosition())); }

inline bool NearlySame(const btTransform& a, const btTransform& b) {
    const float eps = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) < 1e-6f;
}

inline float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
// Bullet asserts on empty shapes; the smallest size we build.
inline constexpr float MinExtent = 1e-4f;

// Masked per world axis: 1 free, 0 frozen.
inline btVector3 LinearFactor(RigidbodyConstraints c) {
    return {HasAny(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}
inline btVector3 AngularFactor(RigidbodyConstraints c) {
    return {HasAny(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

// Drag as Bullet damping: velocity scales by e^-drag per second.
inline float DampingOf(float drag) { return drag <= 0 ? 0.0f : std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f); }

// ---- Records ----------------------------------------------------------------

struct BodyRec;

enum class Placement : std::uint8_t {
    None,     // not in Bullet (waiting for the next sync, or no usable shape)
    Own,      // its own collision object (static colliders and every trigger)
    Member,   // part of its body's shape
};

struct ColliderRec {
    Collider* comp = nullptr;        // valid while the record lives: the component removes it before dying
    GameObject* gameObject = nullptr;   // the component's object, and its transform (fixed for its life)
    Transform* transform = nullptr;
    std::int32_t slot = -1;
    std::uint32_t serial = 0;        // new on every registration; pairs are keyed by it
    ColliderShape type = ColliderShape::Box;
    Placement placement = Placement::None;
    BodyRec* body = nullptr;         // owner body, or nullptr when static
    bool trigger = false;
    bool dirty = false;
    bool movedThisStep = false;
    int layer = 0;
    int ownIndex = -1;               // in Impl::own
    int childIndex = -1;             // in the body's compound shape
    std::uint64_t stamp = 0;         // transform change stamp last pushed
    Vec3 scale{1, 1, 1};             // lossy scale the shape was built with
    btTransform localInBody = btTransform::getIdentity();   // members: shape pose in body-object space
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> meshData;
    std::unique_ptr<btCollisionObject> object;   // Own placement
};

struct BodyRec {
    Rigidbody* comp = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    std::int32_t slot = -1;
    std::uint32_t serial = 0;
    bool dirty = false;
    bool inWorld = false;
    bool kinematic = false;
    bool hasChildMembers = false;
    int layer = 0;
    int index = -1;                  // in Impl::bodies
    std::uint64_t stamp = 0;
    Vec3 scale{1, 1, 1};
    btTransform offset = btTransform::getIdentity();   // object pose -> Bullet pose
    btTransform offsetInv = btTransform::getIdentity();
    // The last rotation pushed or pulled, and what it made, so that a body
    // that moves without turning (most do) skips the rotation conversions.
    // Reset whenever the offset changes.
    bool turnCached = false;
    Quat turnObject;                 // the object's world rotation
    btMatrix3x3 turnBody;            // the Bullet body's basis for it
    btVector3 turnOffset{0, 0, 0};   // the offset's origin turned by the object's rotation
    std::vector<ColliderRec*> members;                 // solid colliders, in compound order
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    // State kept while not in Bullet.
    btVector3 linVel{0, 0, 0}, angVel{0, 0, 0}, force{0, 0, 0}, torque{0, 0, 0};
};

// One touching collider pair after a step; lo/hi ordered by serial.
struct PairEntry {
    std::uint64_t key = 0;
    std::int32_t slotLo = -1, slotHi = -1;
    const btPersistentManifold* manifold = nullptr;   // valid during the step that found it
    bool strict = false;   // some point is nearer than BeginTouchingDistance, not only near
};

// The touching pairs, kept across steps: a dense list (walked once a step
// for exits) and an open-addressing index by key (0 empty, 1 a removed
// entry; real keys hold two serials from 1 up, so never either).
class TouchSet {
public:
    struct Pair {
        PairEntry entry;
        std::uint32_t seenStep = 0;
    };

    std::vector<Pair>& Pairs() { return m_Pairs; }
    Pair* Find(std::uint64_t key) {
        const std::int32_t i = IndexOf(key);
        return i < 0 ? nullptr : &m_Pairs[std::size_t(i)];
    }
    void Add(const PairEntry& e, std::uint32_t step) {
        if ((m_Pairs.size() + 1 + m_Removed) * 2 > m_Index.size()) Rehash((m_Pairs.size() + 1) * 4);
        m_Pairs.push_back({e, step});
        Place(e.key, std::int32_t(m_Pairs.size() - 1));
    }
    // Swap-removes the pair at dense position i.
    void RemoveAt(std::size_t i) {
        Slot& gone = m_Index[SlotOf(m_Pairs[i].entry.key)];
        gone.key = Removed;
        ++m_Removed;
        if (i + 1 != m_Pairs.size()) {
            m_Pairs[i] = m_Pairs.back();
            m_Index[SlotOf(m_Pairs[i].entry.key)].pos = std::int32_t(i);
        }
        m_Pairs.pop_back();
    }

private:
    static constexpr std::uint64_t Empty = 0, Removed = 1;
    struct Slot {
        std::uint64_t key = Empty;
        std::int32_t pos = -1;
    };
    static std::size_t Hash(std::uint64_t k) {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return std::size_t(k);
    }
    // The slot holding key, which must be present.
    std::size_t SlotOf(std::uint64_t key) const {
        const std::size_t mask = m_Index.size() - 1;
        std::size_t i = Hash(key) & mask;
        while (m_Index[i].key != key) i = (i + 1) & mask;
        return i;
    }
    std::int32_t IndexOf(std::uint64_t key) const {
        if (m_Index.empty()) return -1;
        const std::size_t mask = m_Index.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            if (m_Index[i].key == key) return m_Index[i].pos;
            if (m_Index[i].key == Empty) return -1;
        }
    }
    void Place(std::uint64_t key, std::int32_t pos) {
        const std::size_t mask = m_Index.size() - 1;
        std::size_t i = Hash(key) & mask;
        while (m_Index[i].key != Empty && m_Index[i].key != Removed) i = (i + 1) & mask;
        if (m_Index[i].key == Removed) --m_Removed;
        m_Index[i] = {key, pos};
    }
    void Rehash(std::size_t want) {
        std::size_t cap = 64;
        while (cap < want) cap <<= 1;
        m_Index.assign(cap, Slot{});
        m_Removed = 0;
        for (std::size_t i = 0; i < m_Pairs.size(); ++i) Place(m_Pairs[i].entry.key, std::int32_t(i));
    }

    std::vector<Pair> m_Pairs;
    std::vector<Slot> m_Index;
    std::size_t m_Removed = 0;
};

struct PhysicsWorld::Impl : btOverlapFilterCallback {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    CapsuleBoxCollision capsuleBox{dispatcher};   // standing capsules on floors without GJK
    TriggerOverlap triggerOverlap{dispatcher, &capsuleBox};   // trigger pairs without GJK and EPA
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> worldOwner = MakeStepWorld(&dispatcher, &broadphase, &solver, &config);
    btDiscreteDynamicsWorld& world = *worldOwner;
    btEmptyShape emptyShape;

    std::vector<std::unique_ptr<ColliderRec>> colliders;   // by slot; null: free
    std::vector<std::int32_t> freeColliderSlots;
    std::vector<std::unique_ptr<BodyRec>> bodyRecs;        // by slot
    std::vector<std::int32_t> freeBodySlots;
    std::vector<ColliderRec*> own;                         // records with their own collision object
    std::vector<BodyRec*> bodies;                          // every body record
    std::vector<ColliderRec*> dirtyColliders;
    std::vector<BodyRec*> dirtyBodies;
    std::vector<ColliderRec*> movedStatics;
    std::uint32_t nextSerial = 1;
    std::uint32_t layerMask[Layers::Count];
    bool scanned = false;

    std::vector<PairEntry> current, enters, exits;   // scratch kept across steps
    TouchSet touching;                                // touching pairs after the last step
    std::uint32_t stepCount = 0;                      // fixed steps begun

    // Transforms that carry records, watched so that the push visits only
    // those that changed (Transform::SetWatcher). By id; null transform: free.
    struct Watch {
        Transform* transform = nullptr;
        std::vector<ColliderRec*> colliders;
        std::vector<BodyRec*> bodies;
    };
    struct Watcher final : TransformWatcher {
        std::vector<std::int32_t> changed;   // reported since the last push
        void TransformChanged(std::int32_t id) override { changed.push_back(id); }
    } watcher;
    std::vector<Watch> watches;
    std::vector<std::int32_t> freeWatches;
    std::vector<std::int32_t> pushing;   // scratch

    // Objects that rest unless moved (kinematic bodies, triggers riding a
    // body), awake for the step in which they moved and put back after it.
    std::vector<btCollisionObject*> resting;

    // Events of the step, kept between the contact walk and the callbacks.
    struct Event {
        std::int32_t slotLo, slotHi;
        std::uint64_t key;
        bool enter;
        std::vector<ContactPoint> contactsLo, contactsHi;   // collision enters only
    };
    std::vector<Event> triggerExits, triggerEnters, collisionEnters;

    Impl() {
        std::fill(std::begin(layerMask), std::end(layerMask), Layers::Everything);
        world.setGravity(ToBt(DefaultGravity));
        // Only active objects get new bounds each step; moved static ones are updated by hand.
        world.setForceUpdateAllAabbs(false);
        // A moving object's broadphase box reaches half its size ahead in the
        // direction it moves, so an object moved a little every step (a body
        // set by transform) re-sorts and looks for new pairs every few steps,
        // not every step. Pairs stay exact: contacts come from the narrow phase.
        broadphase.setVelocityPrediction(BroadphasePrediction);
        world.getPairCache()->setOverlapFilterCallback(this);
    }

    ~Impl() override {
        // Bullet objects go before the world that refers to them.
        for (auto& b : bodyRecs)
            if (b && b->inWorld) world.removeRigidBody(b->body.get());
        for (auto& c : colliders)
            if (c && c->placement == Placement::Own) world.removeCollisionObject(c->object.get());
    }

    // Which pairs reach the narrow phase: the collision matrix, never two
    // parts of one body, a trigger only with a body on some side, and solid
    // pairs only when one side is dynamic.
    struct Side {
        int layer = 0;
        const BodyRec* body = nullptr;
        bool trigger = false;
        bool dynamic = false;
        bool empty = false;
    };
    static Side SideOf(const btCollisionObject* o) {
        Side s;
        if (o->getUserIndex() == TagCollider) {
            auto* r = static_cast<const ColliderRec*>(o->getUserPointer());
            s.layer = r->layer;
            s.body = r->body;
            s.trigger = r->trigger;
        } else {
            auto* b = static_cast<const BodyRec*>(o->getUserPointer());
            s.layer = b->layer;
            s.body = b;
            s.dynamic = !b->kinematic;
            s.empty = b->members.empty();
        }
        return s;
    }
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Side a = SideOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Side b = SideOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (a.empty || b.empty) return false;
        if (a.body && a.body == b.body) return false;
        if (!((layerMask[a.layer] >> b.layer) & 1u)) return false;
        if (a.trigger || b.trigger) return a.body || b.body;
        return a.dynamic || b.dynamic;
    }

    ColliderRec* ColliderAt(std::int32_t slot) const {
        return slot >= 0 && std::size_t(slot) < colliders.size() ? colliders[std::size_t(slot)].get() : nullptr;
    }
    BodyRec* BodyAt(std::int32_t slot) const {
        return slot >= 0 && std::size_t(slot) < bodyRecs.size() ? bodyRecs[std::size_t(slot)].get() : nullptr;
    }

    Watch& WatchOf(Transform& t) {
        std::int32_t id = t.GetWatchId();
        if (t.GetWatcher() != &watcher || id < 0) {
            if (!freeWatches.empty()) {
                id = freeWatches.back();
                freeWatches.pop_back();
            } else {
                id = std::int32_t(watches.size());
                watches.emplace_back();
            }
            watches[std::size_t(id)].transform = &t;
            t.SetWatcher(&watcher, id);
        }
        return watches[std::size_t(id)];
    }
    template <class Rec> void Unwatch(Transform& t, std::vector<Rec*> Watch::*list, Rec* r) {
        if (t.GetWatcher() != &watcher) return;
        const std::int32_t id = t.GetWatchId();
        Watch& w = watches[std::size_t(id)];
        std::erase(w.*list, r);
        if (!w.colliders.empty() || !w.bodies.empty()) return;
        w.transform = nullptr;
        freeWatches.push_back(id);
        t.SetWatcher(nullptr, -1);
    }

    // Awake for the coming step only (see resting).
    void AwakeForStep(btCollisionObject* o) {
        o->forceActivationState(ACTIVE_TAG);
        o->setDeactivationTime(0);   // so Bullet does not put it to sleep within the step
        resting.push_back(o);
    }

    void MarkDirty(ColliderRec& r) {
        if (!r.dirty) {
            r.dirty = true;
            dirtyColliders.push_back(&r);
        }
    }
    void MarkDirty(BodyRec& b) {
        if (!b.dirty) {
            b.dirty = true;
            dirtyBodies.push_back(&b);
        }
    }

    // Wakes every dynamic body touching o, before o leaves or changes.
    void WakeContacts(const btCollisionObject* o) {
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* other = nullptr;
            if (m->getBody0() == o) other = m->getBody1();
            else if (m->getBody1() == o) other = m->getBody0();
            if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
        }
    }

    // ---- Shapes (PhysicsWorldShapes.cpp) -------------------------------------
    // Builds r.shape from the component's settings and r.scale; false (and a
    // warning) when the collider has nothing usable.
    bool BuildShape(ColliderRec& r);
    btTransform CentreOffset(const ColliderRec& r) const;


    // ---- The records in Bullet (PhysicsWorldRecords.cpp) -------------------

    // Own collision objects (static colliders and triggers).
    void RemoveOwnFromWorld(ColliderRec& r);
    void AddOwnToWorld(ColliderRec& r, const Transform& t);
    // Whether a sleeping object that could pair with o (a body, or a
    // trigger riding one) overlaps o's broadphase box.
    bool RestingNear(const btCollisionObject& o);


    // Bodies.
    void TakeBodyOut(BodyRec& b);
    // The pose of a member's shape in its body object's space.
    btTransform MemberLocal(const BodyRec& b, const ColliderRec& m) const;
    void RebuildBody(BodyRec& b);
    // Settings that need no rebuild: factors, gravity, damping, mass, CCD.
    void ApplySettings(BodyRec& b);
    void ApplyGravity(BodyRec& b);


    // Placement.
    BodyRec* ResolveBody(const ColliderRec& r) const;
    void Detach(ColliderRec& r);
    void Place(ColliderRec& r);


    // Push.
    // A collider with its own object (static or trigger) whose transform or
    // layer was reported changed.
    void PushOwn(ColliderRec& r);
    // The Bullet pose of a body whose object stands at t.
    btTransform BodyPose(BodyRec& b, const Transform& t);
    // A body whose transform, layer or a member's transform was reported
    // changed. Idempotent within a step (stamps).
    void PushBody(BodyRec& b);
    void Sync();

    // ---- Contacts, in the order the step runs them (PhysicsWorldContacts.cpp)

    // This step's near pairs from Bullet's manifolds (current).
    void GatherContacts();
    // The touching pairs against the last step's: enters and exits.
    void UpdateTouching();
    // What was awake for this step only rests again.
    void RestAgain();
    // Enters and exits in pair order, as trigger and collision events.
    void SortOutEvents();
};

} // namespace eng
