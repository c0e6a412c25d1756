#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Profile.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleBoxCollision.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/StepWorld.h"
#include "engine/physics/TriggerOverlap.h"

namespace eng {
namespace {

PhysicsWorld* g_Instance = nullptr;
constexpr float StepSeconds = 0.02f;
// A resting contact hovers around distance 0 once the solver has pushed the
// bodies apart; a pair that touches stays touching until its points are this
// far apart, so it does not flicker out and in again.
constexpr float KeepTouchingDistance = 0.01f;
// A pair begins to touch when a contact point is nearer than this: a body set
// down onto a surface (or stopped there by the solver) may never penetrate it.
constexpr float BeginTouchingDistance = 0.001f;
// How far ahead (in half sizes) a moving object's broadphase box reaches.
constexpr float BroadphasePrediction = 1.0f;
constexpr Vec3 DefaultGravity{0.0f, -9.81f, 0.0f};
// User index of a Bullet object: which record its user pointer holds.
constexpr int TagCollider = 1;
constexpr int TagBody = 2;

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.GetRotation()), ToBt(t.GetPosition())); }

bool NearlySame(const btTransform& a, const btTransform& b) {
    const float eps = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) < 1e-6f;
}

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
// Bullet asserts on empty shapes; the smallest size we build.
constexpr float MinExtent = 1e-4f;

// Masked per world axis: 1 free, 0 frozen.
btVector3 LinearFactor(RigidbodyConstraints c) {
    return {HasAny(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}
btVector3 AngularFactor(RigidbodyConstraints c) {
    return {HasAny(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

// Drag as Bullet damping: velocity scales by e^-drag per second.
float DampingOf(float drag) { return drag <= 0 ? 0.0f : std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f); }

} // namespace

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

    // ---- Shapes -----------------------------------------------------------

    // Builds r.shape from the component's settings and r.scale; false (and a
    // warning) when the collider has nothing usable.
    bool BuildShape(ColliderRec& r) {
        r.shape.reset();
        r.meshData.reset();
        const Collider& c = *r.comp;
        const Vec3 s = r.scale;
        switch (r.type) {
        case ColliderShape::Box: {
            const Vec3 size = static_cast<const BoxCollider&>(c).GetSize();
            btVector3 half(std::max(std::fabs(size.x * s.x) * 0.5f, MinExtent),
                           std::max(std::fabs(size.y * s.y) * 0.5f, MinExtent),
                           std::max(std::fabs(size.z * s.z) * 0.5f, MinExtent));
            auto box = std::make_unique<btBoxShape>(half);
            // The margin lies inside the box; keep it thinner than the thinnest side.
            const float thinnest = std::min({half.x(), half.y(), half.z()});
            box->setMargin(std::min(0.04f, 0.4f * thinnest));
            r.shape = std::move(box);
            return true;
        }
        case ColliderShape::Sphere: {
            const float rad = static_cast<const SphereCollider&>(c).GetRadius() * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
            r.shape = std::make_unique<btSphereShape>(std::max(rad, MinExtent));
            return true;
        }
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            int axis = cap.GetDirection();
            if (axis < 0 || axis > 2) {
                Log::Warn("CapsuleCollider on \"", c.GetGameObject().GetPath(), "\": direction ", axis,
                          " is not 0, 1 or 2; using 1 (y)");
                axis = 1;
            }
            const float radScale = axis == 0 ? MaxAbs(s.y, s.z) : axis == 1 ? MaxAbs(s.x, s.z) : MaxAbs(s.x, s.y);
            const float rad = std::max(cap.GetRadius() * radScale, MinExtent);
            const float height = cap.GetHeight() * std::fabs(s[axis]);
            const float cylinder = std::max(height - 2.0f * rad, 0.0f);
            if (axis == 0) r.shape = std::make_unique<btCapsuleShapeX>(rad, cylinder);
            else if (axis == 1) r.shape = std::make_unique<btCapsuleShape>(rad, cylinder);
            else r.shape = std::make_unique<btCapsuleShapeZ>(rad, cylinder);
            return true;
        }
        case ColliderShape::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(c).GetMesh();
            if (!mesh) {
                Log::Warn("MeshCollider on \"", c.GetGameObject().GetPath(), "\" has no mesh; it stays out of physics");
                return false;
            }
            auto data = std::make_unique<btTriangleMesh>(true, false);
            const auto& pos = mesh->positions;
            std::size_t bad = 0;
            for (const auto& sub : mesh->submeshes)
                for (std::size_t i = 0; i + 2 < sub.size(); i += 3) {
                    const std::uint32_t a = sub[i], b = sub[i + 1], d = sub[i + 2];
                    if (a >= pos.size() || b >= pos.size() || d >= pos.size()) {
                        ++bad;
                        continue;
                    }
                    data->addTriangle(ToBt(Scale(pos[a], s)), ToBt(Scale(pos[b], s)), ToBt(Scale(pos[d], s)), false);
                }
            if (bad)
                Log::Warn("MeshCollider on \"", c.GetGameObject().GetPath(), "\": mesh \"", mesh->GetPath(), "\" has ",
                          bad, " triangles with vertex indices out of range; they are skipped");
            if (data->getNumTriangles() == 0) {
                Log::Warn("MeshCollider on \"", c.GetGameObject().GetPath(), "\": mesh \"", mesh->GetPath(),
                          "\" has no triangles; it stays out of physics");
                return false;
            }
            r.shape = std::make_unique<btBvhTriangleMeshShape>(data.get(), true);
            r.meshData = std::move(data);
            return true;
        }
        }
        return false;
    }

    btTransform CentreOffset(const ColliderRec& r) const {
        if (r.type == ColliderShape::Mesh) return btTransform::getIdentity();
        return btTransform(btQuaternion::getIdentity(), ToBt(Scale(r.comp->GetCenter(), r.scale)));
    }

    // ---- Own collision objects (static colliders and triggers) -------------

    void RemoveOwnFromWorld(ColliderRec& r) {
        if (r.placement != Placement::Own) return;
        if (!r.trigger && !r.body) WakeContacts(r.object.get());
        world.removeCollisionObject(r.object.get());
        std::erase(resting, r.object.get());
        r.object.reset();
        // Swap-remove from the dense list.
        ColliderRec* last = own.back();
        own[std::size_t(r.ownIndex)] = last;
        last->ownIndex = r.ownIndex;
        own.pop_back();
        r.ownIndex = -1;
        r.placement = Placement::None;
        std::erase(movedStatics, &r);
    }

    void AddOwnToWorld(ColliderRec& r, const Transform& t) {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(r.shape.get());
        int flags = r.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj->setCollisionFlags(flags);
        obj->setFriction(r.comp->GetFriction());
        obj->setRestitution(r.comp->GetBounciness());
        obj->setUserPointer(&r);
        obj->setUserIndex(TagCollider);
        obj->setUserIndex2(r.slot);
        obj->setUserIndex3(int(r.serial));
        const btTransform pose = PoseOf(t) * CentreOffset(r);
        obj->setWorldTransform(pose);
        obj->setInterpolationWorldTransform(pose);
        // Static objects and triggers riding a body sleep unless moved (then
        // for one step), so resting bodies beside them cost nothing. A new
        // static one is awake for its first step only when something asleep
        // could meet it: awake neighbours test the pair anyway.
        world.addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        const bool awake = r.body || RestingNear(*obj);
        obj->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
        if (r.body) resting.push_back(obj.get());
        r.object = std::move(obj);
        r.placement = Placement::Own;
        r.ownIndex = int(own.size());
        own.push_back(&r);
        if (!r.body && awake) {
            r.movedThisStep = true;
            movedStatics.push_back(&r);
        }
    }

    // Whether a sleeping object that could pair with o (a body, or a
    // trigger riding one) overlaps o's broadphase box.
    bool RestingNear(const btCollisionObject& o) {
        struct Probe final : btBroadphaseAabbCallback {
            const btCollisionObject* self = nullptr;
            bool found = false;
            bool process(const btBroadphaseProxy* proxy) override {
                const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (found || other == self || other->isActive()) return true;
                found = other->getUserIndex() == TagBody ||
                        static_cast<const ColliderRec*>(other->getUserPointer())->body != nullptr;
                return true;
            }
        } probe;
        probe.self = &o;
        const btBroadphaseProxy* p = o.getBroadphaseHandle();
        if (!p) return false;
        broadphase.aabbTest(p->m_aabbMin, p->m_aabbMax, probe);
        return probe.found;
    }

    // ---- Bodies -----------------------------------------------------------

    void TakeBodyOut(BodyRec& b) {
        if (!b.inWorld) return;
        btRigidBody* rb = b.body.get();
        b.linVel = rb->getLinearVelocity();
        b.angVel = rb->getAngularVelocity();
        // Forces applied since the last step wait for the rebuilt body.
        b.force = rb->getTotalForce();
        b.torque = rb->getTotalTorque();
        if (!b.members.empty()) WakeContacts(rb);
        world.removeRigidBody(rb);
        std::erase(resting, static_cast<btCollisionObject*>(rb));
        b.inWorld = false;
    }

    // The pose of a member's shape in its body object's space.
    btTransform MemberLocal(const BodyRec& b, const ColliderRec& m) const {
        const Transform& mt = m.comp->GetTransform();
        if (&m.comp->GetGameObject() == &b.comp->GetGameObject()) return CentreOffset(m);
        return PoseOf(b.comp->GetTransform()).inverse() * PoseOf(mt) * CentreOffset(m);
    }

    void RebuildBody(BodyRec& b) {
        TakeBodyOut(b);
        Rigidbody& rc = *b.comp;
        const Transform& t = rc.GetTransform();
        b.kinematic = rc.IsKinematic();
        b.layer = rc.GetGameObject().GetLayer();
        b.stamp = t.GetChangeStamp();
        b.scale = t.GetLossyScale();
        b.hasChildMembers = false;
        b.compound.reset();

        btCollisionShape* shape = &emptyShape;
        b.offset.setIdentity();
        for (ColliderRec* m : b.members) {
            m->localInBody = MemberLocal(b, *m);
            m->stamp = m->comp->GetTransform().GetChangeStamp();
            if (&m->comp->GetGameObject() != &rc.GetGameObject()) b.hasChildMembers = true;
        }
        if (b.members.size() == 1) {
            // One shape: no compound; the body's origin sits at the shape.
            shape = b.members[0]->shape.get();
            b.offset = b.members[0]->localInBody;
            b.members[0]->childIndex = 0;
        } else if (b.members.size() > 1) {
            b.compound = std::make_unique<btCompoundShape>(false, int(b.members.size()));
            for (std::size_t i = 0; i < b.members.size(); ++i) {
                b.compound->addChildShape(b.members[i]->localInBody, b.members[i]->shape.get());
                b.members[i]->childIndex = int(i);
            }
            shape = b.compound.get();
        }
        b.offsetInv = b.offset.inverse();
        b.turnCached = false;

        // Kinematic bodies with no solid shape exist only so their triggers know their body.
        if (b.members.empty() && b.kinematic) {
            b.body.reset();
            return;
        }

        const float mass = b.kinematic ? 0.0f : std::max(rc.GetMass(), 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0 && !b.members.empty()) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        if (!b.members.empty()) {
            info.m_friction = b.members[0]->comp->GetFriction();
            info.m_restitution = b.members[0]->comp->GetBounciness();
        }
        info.m_startWorldTransform = PoseOf(t) * b.offset;
        auto rb = std::make_unique<btRigidBody>(info);
        rb->setInterpolationWorldTransform(info.m_startWorldTransform);
        rb->setUserPointer(&b);
        rb->setUserIndex(TagBody);
        // A body with one collider names it directly, so the contact walk need not look further.
        rb->setUserIndex2(b.members.size() == 1 ? b.members[0]->slot : -1);
        rb->setUserIndex3(b.members.size() == 1 ? int(b.members[0]->serial) : -1);
        rb->setSleepingThresholds(0.2f, 0.25f);
        if (b.kinematic) rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.body = std::move(rb);
        ApplySettings(b);
        world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // Adding resets gravity to the world's; a body without gravity gets it zeroed again.
        ApplyGravity(b);
        b.inWorld = true;
        // A kinematic body rests unless moved: it wakes what it touches in the step it moves.
        if (b.kinematic) AwakeForStep(b.body.get());
        if (!b.kinematic) {
            const btVector3 lf = LinearFactor(rc.GetConstraints()), af = AngularFactor(rc.GetConstraints());
            b.body->setLinearVelocity(b.linVel * lf);
            b.body->setAngularVelocity(b.angVel * af);
            b.body->applyCentralForce(b.force);
            b.body->applyTorque(b.torque);
            b.body->activate(true);
        }
        b.force.setZero();
        b.torque.setZero();
    }

    // Settings that need no rebuild: factors, gravity, damping, mass, CCD.
    void ApplySettings(BodyRec& b) {
        btRigidBody* rb = b.body.get();
        if (!rb) return;
        const Rigidbody& rc = *b.comp;
        if (!b.kinematic) {
            const float mass = std::max(rc.GetMass(), 1e-4f);
            btVector3 inertia(0, 0, 0);
            if (!b.members.empty()) rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
            rb->setMassProps(mass, inertia);
            rb->updateInertiaTensor();
        }
        const RigidbodyConstraints c = rc.GetConstraints();
        rb->setLinearFactor(LinearFactor(c));
        rb->setAngularFactor(AngularFactor(c));
        // The gyroscopic term is zero for a body that cannot turn; skip computing it.
        if (AngularFactor(c).isZero()) rb->setFlags(rb->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        else rb->setFlags(rb->getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        rb->setLinearVelocity(rb->getLinearVelocity() * LinearFactor(c));
        rb->setAngularVelocity(rb->getAngularVelocity() * AngularFactor(c));
        rb->setDamping(DampingOf(rc.GetDrag()), DampingOf(rc.GetAngularDrag()));
        if (rc.GetContinuousDetection() && !b.members.empty()) {
            btVector3 lo, hi;
            rb->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 ext = hi - lo;
            const float smallest = std::min({ext.x(), ext.y(), ext.z()});
            rb->setCcdMotionThreshold(0.5f * smallest);
            rb->setCcdSweptSphereRadius(0.4f * smallest);
        } else {
            rb->setCcdMotionThreshold(0);
            rb->setCcdSweptSphereRadius(0);
        }
        ApplyGravity(b);
    }

    void ApplyGravity(BodyRec& b) {
        btRigidBody* rb = b.body.get();
        if (!rb || b.kinematic) return;
        if (b.comp->GetUseGravity()) {
            rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb->setGravity(world.getGravity());
        } else {
            rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb->setGravity(btVector3(0, 0, 0));
        }
    }

    // ---- Placement ----------------------------------------------------------

    BodyRec* ResolveBody(const ColliderRec& r) const {
        if (r.type == ColliderShape::Mesh) return nullptr;
        for (const GameObject* g = &r.comp->GetGameObject(); g; g = g->GetParent())
            for (const auto& c : g->Components())
                if (auto* rb = dynamic_cast<Rigidbody*>(c.get()))
                    if (BodyRec* b = BodyAt(rb->m_Slot)) return b;
        return nullptr;
    }

    void Detach(ColliderRec& r) {
        if (r.placement == Placement::Own) {
            RemoveOwnFromWorld(r);
        } else if (r.placement == Placement::Member && r.body) {
            BodyRec& b = *r.body;
            // The body's shape refers to this one: take the body out until it is rebuilt.
            TakeBodyOut(b);
            std::erase(b.members, &r);
            MarkDirty(b);
            r.placement = Placement::None;
        }
        r.childIndex = -1;
    }

    void Place(ColliderRec& r) {
        Detach(r);
        const Transform& t = r.comp->GetTransform();
        r.body = ResolveBody(r);
        r.trigger = r.comp->IsTrigger();
        r.layer = r.comp->GetGameObject().GetLayer();
        r.stamp = t.GetChangeStamp();
        r.scale = t.GetLossyScale();
        if (!BuildShape(r)) return;
        if (!r.trigger && r.body) {
            r.body->members.push_back(&r);
            r.placement = Placement::Member;
            MarkDirty(*r.body);
        } else {
            AddOwnToWorld(r, t);
        }
    }

    // ---- Push -----------------------------------------------------------------

    // A collider with its own object (static or trigger) whose transform or
    // layer was reported changed.
    void PushOwn(ColliderRec& r) {
        const Transform& t = *r.transform;
        const std::uint64_t stamp = t.GetChangeStamp();
        if (stamp == r.stamp && r.layer == r.gameObject->GetLayer()) return;
        r.stamp = stamp;
        if (t.GetLossyScale() != r.scale || r.layer != r.gameObject->GetLayer()) {
            MarkDirty(r);
            return;
        }
        const btTransform pose = PoseOf(t) * CentreOffset(r);
        r.object->setWorldTransform(pose);
        r.object->setInterpolationWorldTransform(pose);
        if (r.body) {
            AwakeForStep(r.object.get());
            return;
        }
        // Static objects sleep; awake for this step so that sleeping bodies
        // beside the new place are tested against it.
        if (!r.trigger) WakeContacts(r.object.get());
        r.object->forceActivationState(ACTIVE_TAG);
        world.updateSingleAabb(r.object.get());
        if (!r.movedThisStep) {
            r.movedThisStep = true;
            movedStatics.push_back(&r);
        }
    }

    // The Bullet pose of a body whose object stands at t.
    btTransform BodyPose(BodyRec& b, const Transform& t) {
        const Quat q = t.GetRotation();
        if (!b.turnCached || !(q == b.turnObject)) {
            const btMatrix3x3 turn(ToBt(q));
            b.turnCached = true;
            b.turnObject = q;
            b.turnBody = turn * b.offset.getBasis();
            b.turnOffset = turn * b.offset.getOrigin();
        }
        return btTransform(b.turnBody, ToBt(t.GetPosition()) + b.turnOffset);
    }

    // A body whose transform, layer or a member's transform was reported
    // changed. Idempotent within a step (stamps).
    void PushBody(BodyRec& b) {
        if (!b.body) return;
        const Transform& t = *b.transform;
        const std::uint64_t stamp = t.GetChangeStamp();
        bool moved = stamp != b.stamp;
        const bool rebuild = b.layer != b.gameObject->GetLayer();
        if (b.hasChildMembers) {
            for (ColliderRec* m : b.members) {
                const Transform& mt = *m->transform;
                if (mt.GetChangeStamp() == m->stamp) continue;
                m->stamp = mt.GetChangeStamp();
                if (mt.GetLossyScale() != m->scale) {
                    MarkDirty(*m);
                    continue;
                }
                const btTransform local = MemberLocal(b, *m);
                if (NearlySame(local, m->localInBody)) continue;
                m->localInBody = local;
                if (b.compound) b.compound->updateChildTransform(m->childIndex, local);
                else {
                    b.offset = local;
                    b.offsetInv = local.inverse();
                    b.turnCached = false;
                }
                moved = true;
            }
        }
        if (!moved && !rebuild) return;
        b.stamp = stamp;
        if (rebuild || t.GetLossyScale() != b.scale) {
            if (t.GetLossyScale() != b.scale)
                for (ColliderRec* m : b.members) MarkDirty(*m);
            MarkDirty(b);
            return;
        }
        // Teleport: world and interpolation transforms both, so that a
        // kinematic body gains no velocity from the jump; wake it.
        const btTransform pose = BodyPose(b, t);
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        if (!b.kinematic) b.body->activate(true);
        else AwakeForStep(b.body.get());
    }

    void Sync() {
        // Colliders first: they add themselves to bodies, which are rebuilt after.
        while (!dirtyColliders.empty()) {
            std::vector<ColliderRec*> batch;
            batch.swap(dirtyColliders);
            for (ColliderRec* r : batch) {
                r->dirty = false;
                Place(*r);
            }
        }
        std::vector<BodyRec*> batch;
        batch.swap(dirtyBodies);
        for (BodyRec* b : batch) {
            b->dirty = false;
            RebuildBody(*b);
        }
    }
};

// ---- PhysicsWorld: setup and settings ----------------------------------------

PhysicsWorld::PhysicsWorld() : m_Impl(std::make_unique<Impl>()) {
    m_Previous = g_Instance;
    g_Instance = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the system forget their records, their transforms the watch.
    for (auto& c : m_Impl->colliders)
        if (c) c->comp->m_Slot = -1;
    for (auto& b : m_Impl->bodyRecs)
        if (b) b->comp->m_Slot = -1;
    for (Impl::Watch& w : m_Impl->watches)
        if (w.transform) w.transform->SetWatcher(nullptr, -1);
    m_Impl.reset();
    if (g_Instance == this) g_Instance = m_Previous;
}

PhysicsWorld* PhysicsWorld::Instance() { return g_Instance; }

Vec3 PhysicsWorld::GetGravity() const { return FromBt(m_Impl->world.getGravity()); }

void PhysicsWorld::SetGravity(Vec3 gravity) {
    m_Impl->world.setGravity(ToBt(gravity));
    for (BodyRec* b : m_Impl->bodies) {
        m_Impl->ApplyGravity(*b);
        if (b->body && !b->kinematic) b->body->activate(true);
    }
}

Vec3 PhysicsWorld::CurrentGravity() { return g_Instance ? g_Instance->GetGravity() : DefaultGravity; }

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= Layers::Count || b < 0 || b >= Layers::Count) {
        Log::Warn("physics: layer collision (", a, ", ", b, ") names a layer outside 0..31; ignored");
        return;
    }
    std::uint32_t* m = m_Impl->layerMask;
    const std::uint32_t before = m[a];
    if (collide) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
    if (m[a] == before) return;
    // Existing broadphase pairs were filtered with the old matrix: put
    // everything back so pairs are filtered again (contacts that still hold
    // raise no new enter).
    for (auto& r : m_Impl->colliders)
        if (r) m_Impl->MarkDirty(*r);
    for (auto& r : m_Impl->bodyRecs)
        if (r) m_Impl->MarkDirty(*r);
}

void PhysicsWorld::SetLayerCollision(std::string_view a, std::string_view b, bool collide) {
    const int la = Layers::NameToLayer(a), lb = Layers::NameToLayer(b);
    if (la < 0 || lb < 0) {
        Log::Warn("physics: unknown layer \"", la < 0 ? a : b, "\" in a collision matrix setting; ignored");
        return;
    }
    SetLayerCollision(la, lb, collide);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (a < 0 || a >= Layers::Count || b < 0 || b >= Layers::Count) return false;
    return (m_Impl->layerMask[a] >> b) & 1u;
}

std::uint32_t PhysicsWorld::GetLayerMask(int a) const {
    return a >= 0 && a < Layers::Count ? m_Impl->layerMask[a] : 0u;
}

bool PhysicsWorld::HasDebugOption(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "--debug-physics") == 0) return true;
    return false;
}

// ---- Component plumbing --------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    Impl& im = *m_Impl;
    if (c.m_Slot >= 0) return;
    std::int32_t slot;
    if (!im.freeColliderSlots.empty()) {
        slot = im.freeColliderSlots.back();
        im.freeColliderSlots.pop_back();
    } else {
        slot = std::int32_t(im.colliders.size());
        im.colliders.emplace_back();
    }
    auto r = std::make_unique<ColliderRec>();
    r->comp = &c;
    r->gameObject = &c.GetGameObject();
    r->transform = &r->gameObject->GetTransform();
    r->slot = slot;
    r->serial = im.nextSerial++;
    r->type = c.GetShapeType();
    c.m_Slot = slot;
    im.MarkDirty(*r);
    im.WatchOf(*r->transform).colliders.push_back(r.get());
    im.colliders[std::size_t(slot)] = std::move(r);
    // Into Bullet now, so a stage's first step costs like any other.
    im.Sync();
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Impl& im = *m_Impl;
    ColliderRec* r = im.ColliderAt(c.m_Slot);
    c.m_Slot = -1;
    if (!r) return;
    im.Detach(*r);
    std::erase(im.dirtyColliders, r);
    im.Unwatch(*r->transform, &Impl::Watch::colliders, r);
    const std::int32_t slot = r->slot;
    im.colliders[std::size_t(slot)].reset();
    im.freeColliderSlots.push_back(slot);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    if (ColliderRec* r = m_Impl->ColliderAt(c.m_Slot)) m_Impl->MarkDirty(*r);
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    Impl& im = *m_Impl;
    if (b.m_Slot >= 0) return;
    std::int32_t slot;
    if (!im.freeBodySlots.empty()) {
        slot = im.freeBodySlots.back();
        im.freeBodySlots.pop_back();
    } else {
        slot = std::int32_t(im.bodyRecs.size());
        im.bodyRecs.emplace_back();
    }
    auto r = std::make_unique<BodyRec>();
    r->comp = &b;
    r->gameObject = &b.GetGameObject();
    r->transform = &r->gameObject->GetTransform();
    r->slot = slot;
    r->serial = im.nextSerial++;
    r->index = int(im.bodies.size());
    im.bodies.push_back(r.get());
    b.m_Slot = slot;
    im.MarkDirty(*r);
    // Colliders below now belong to this body (or to a nearer one).
    for (Collider* c : b.GetGameObject().GetComponentsInChildren<Collider>())
        if (ColliderRec* cr = im.ColliderAt(c->m_Slot)) im.MarkDirty(*cr);
    im.WatchOf(*r->transform).bodies.push_back(r.get());
    im.bodyRecs[std::size_t(slot)] = std::move(r);
    im.Sync();
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    Impl& im = *m_Impl;
    BodyRec* r = im.BodyAt(b.m_Slot);
    b.m_Slot = -1;
    if (!r) return;
    im.TakeBodyOut(*r);
    // Its colliders become static or join a body further up, at the next sync.
    for (ColliderRec* m : r->members) {
        m->placement = Placement::None;
        m->body = nullptr;
        m->childIndex = -1;
        im.MarkDirty(*m);
    }
    for (ColliderRec* o : im.own)
        if (o->body == r) {
            o->body = nullptr;
            im.MarkDirty(*o);
        }
    std::erase(im.dirtyBodies, r);
    im.Unwatch(*r->transform, &Impl::Watch::bodies, r);
    BodyRec* last = im.bodies.back();
    im.bodies[std::size_t(r->index)] = last;
    last->index = r->index;
    im.bodies.pop_back();
    const std::int32_t slot = r->slot;
    im.bodyRecs[std::size_t(slot)].reset();
    im.freeBodySlots.push_back(slot);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& b) {
    Impl& im = *m_Impl;
    BodyRec* r = im.BodyAt(b.m_Slot);
    if (!r) return;
    if (!r->body || r->kinematic != b.IsKinematic()) {
        im.MarkDirty(*r);
        return;
    }
    im.ApplySettings(*r);
    if (!r->kinematic) r->body->activate(true);
}

Vec3 PhysicsWorld::BodyVelocity(const Rigidbody& b, bool angular) const {
    const BodyRec* r = m_Impl->BodyAt(b.m_Slot);
    if (!r) return {};
    if (r->inWorld) return FromBt(angular ? r->body->getAngularVelocity() : r->body->getLinearVelocity());
    return FromBt(angular ? r->angVel : r->linVel);
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& b, Vec3 v, bool angular) {
    BodyRec* r = m_Impl->BodyAt(b.m_Slot);
    if (!r || b.IsKinematic()) return;
    // Bullet's factors mask forces and impulses, not a velocity set directly.
    const RigidbodyConstraints c = b.GetConstraints();
    const btVector3 masked = ToBt(v) * (angular ? AngularFactor(c) : LinearFactor(c));
    if (r->inWorld) {
        if (angular) r->body->setAngularVelocity(masked);
        else r->body->setLinearVelocity(masked);
        if (!masked.isZero()) r->body->activate(true);
    } else {
        (angular ? r->angVel : r->linVel) = masked;
    }
}

void PhysicsWorld::AddBodyForce(Rigidbody& b, Vec3 f, ForceMode mode, bool torque) {
    BodyRec* r = m_Impl->BodyAt(b.m_Slot);
    if (!r || b.IsKinematic()) return;
    const btVector3 v = ToBt(f);
    const float mass = std::max(b.GetMass(), 1e-4f);
    const RigidbodyConstraints c = b.GetConstraints();
    if (!r->inWorld) {
        // Not in Bullet yet: keep it for the first step.
        const btVector3 factor = torque ? AngularFactor(c) : LinearFactor(c);
        switch (mode) {
        case ForceMode::Force: (torque ? r->torque : r->force) += v; break;
        case ForceMode::Acceleration: (torque ? r->torque : r->force) += v * mass; break;
        case ForceMode::Impulse: (torque ? r->angVel : r->linVel) += v * factor / mass; break;
        case ForceMode::VelocityChange: (torque ? r->angVel : r->linVel) += v * factor; break;
        }
        return;
    }
    btRigidBody* rb = r->body.get();
    rb->activate(true);
    if (!torque) {
        switch (mode) {
        case ForceMode::Force: rb->applyCentralForce(v); break;
        case ForceMode::Acceleration: rb->applyCentralForce(v * mass); break;
        case ForceMode::Impulse: rb->applyCentralImpulse(v); break;
        case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + v * rb->getLinearFactor()); break;
        }
    } else {
        switch (mode) {
        case ForceMode::Force: rb->applyTorque(v); break;
        case ForceMode::Acceleration: {
            // Torque for this angular acceleration: the world inertia tensor times it.
            const btMatrix3x3& rot = rb->getWorldTransform().getBasis();
            const btVector3 local = rot.transpose() * v;
            rb->applyTorque(rot * (local * rb->getLocalInertia()));
            break;
        }
        case ForceMode::Impulse: rb->applyTorqueImpulse(v); break;
        case ForceMode::VelocityChange: rb->setAngularVelocity(rb->getAngularVelocity() + v * rb->getAngularFactor()); break;
        }
    }
}

bool PhysicsWorld::BodySleeping(const Rigidbody& b) const {
    const BodyRec* r = m_Impl->BodyAt(b.m_Slot);
    return r && r->inWorld && !r->kinematic && !r->body->isActive();
}

void PhysicsWorld::WakeBody(Rigidbody& b) {
    BodyRec* r = m_Impl->BodyAt(b.m_Slot);
    if (r && r->inWorld && !r->kinematic) r->body->activate(true);
}

// ---- The fixed step ----------------------------------------------------------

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

void PhysicsWorld::FixedStep() {
    Impl& im = *m_Impl;
    // Objects enabled before the system existed join at the first step.
    if (!im.scanned) {
        im.scanned = true;
        JoinEnabledObjects();
    }
    {
        ENG_PROFILE_SCOPE("Physics.Push");
        PushPhase();
    }
    {
        ENG_PROFILE_SCOPE("Physics.Step");
        StepPhase();
    }
    {
        ENG_PROFILE_SCOPE("Physics.Pull");
        PullPhase();
    }
    {
        ENG_PROFILE_SCOPE("Physics.Contacts");
        ContactsPhase();
    }
    {
        ENG_PROFILE_SCOPE("Physics.Callbacks");
        CallbacksPhase();
    }
}

void PhysicsWorld::EndFrame() {
    ENG_PROFILE_SCOPE("Physics.Sync");
    m_Impl->Sync();
}

void PhysicsWorld::JoinEnabledObjects() {
    World* w = World::CurrentOrNull();
    if (!w) return;
    std::vector<Scene*> scenes = w->LoadedScenes();
    scenes.push_back(&w->PersistentScene());
    auto visit = [&](auto&& self, GameObject& g) -> void {
        if (!g.ActiveInHierarchy()) return;
        for (const auto& c : g.Components()) {
            if (!c->IsEnabled() || c->IsDestroyMarked()) continue;
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->m_Slot < 0) AddBody(*rb);
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->m_Slot < 0) AddCollider(*col);
        }
        for (const auto& ch : g.Children()) self(self, *ch);
    };
    for (Scene* s : scenes)
        for (GameObject* root : s->GetRootGameObjects()) visit(visit, *root);
}

// Push: structural changes first, then the transforms reported as changed
// since the last step reach Bullet; changed scales and layers rebuild.
void PhysicsWorld::PushPhase() {
    Impl& im = *m_Impl;
    ++im.stepCount;
    im.Sync();
    im.pushing.clear();
    im.pushing.swap(im.watcher.changed);
    for (const std::int32_t id : im.pushing) {
        Transform* t = im.watches[std::size_t(id)].transform;
        if (!t) continue;   // its records left physics
        t->RearmWatch();
        // Pushing only marks records dirty; it adds or removes no watch, so w stays valid.
        const Impl::Watch& w = im.watches[std::size_t(id)];
        for (std::size_t i = 0; i < w.colliders.size(); ++i) {
            ColliderRec& r = *w.colliders[i];
            if (r.placement == Placement::Own) im.PushOwn(r);
            else if (r.placement == Placement::Member && r.body) im.PushBody(*r.body);
        }
        for (std::size_t i = 0; i < w.bodies.size(); ++i) im.PushBody(*w.bodies[i]);
    }
    im.Sync();
}

// Step: one Bullet step, no substeps.
void PhysicsWorld::StepPhase() {
    Impl& im = *m_Impl;
    im.world.stepSimulation(StepSeconds, 0, StepSeconds);
}

// Pull: the dynamic bodies Bullet moved write their pose back (also in the
// step they fell asleep); resting ones are not visited.
void PhysicsWorld::PullPhase() {
    Impl& im = *m_Impl;
    for (btRigidBody* rb : MovedBodies(im.world)) {
        BodyRec* b = static_cast<BodyRec*>(rb->getUserPointer());
        // The object's pose: the body's pose times the inverse offset, whose
        // rotation is known while the body has not turned.
        const btTransform& body = b->body->getWorldTransform();
        Quat rotation;
        if (b->turnCached && body.getBasis() == b->turnBody) {
            rotation = b->turnObject;
        } else {
            rotation = FromBt((body * b->offsetInv).getRotation());
            b->turnCached = true;
            b->turnObject = rotation;
            b->turnBody = body.getBasis();
            b->turnOffset = btMatrix3x3(ToBt(rotation)) * b->offset.getOrigin();
        }
        const Vec3 position = FromBt(body.getOrigin() - b->turnOffset);
        Transform& t = *b->transform;
        if (!t.GetParent() && t.GetLocalPosition() == position && t.GetLocalRotation() == rotation) continue;
        t.SetPositionAndRotation(position, rotation);
        b->stamp = t.GetChangeStamp();
    }
}

// Contacts: the touching pairs of this step against the last, and the events they make.
void PhysicsWorld::ContactsPhase() {
    Impl& im = *m_Impl;
    // Touching pairs: a pair begins to touch when a contact point is nearer
    //    than BeginTouchingDistance and stays touching while one is nearer than
    //    KeepTouchingDistance. A compound body's points name the child
    //    shape, hence the collider.
    im.current.clear();
    auto recOf = [&](const btCollisionObject* o, int childIndex) -> ColliderRec* {
        if (o->getUserIndex() == TagCollider) return static_cast<ColliderRec*>(o->getUserPointer());
        auto* b = static_cast<BodyRec*>(o->getUserPointer());
        if (b->members.size() == 1) return b->members[0];
        if (childIndex >= 0 && std::size_t(childIndex) < b->members.size()) return b->members[std::size_t(childIndex)];
        return nullptr;
    };
    const int manifolds = im.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (o0->getUserIndex2() >= 0 && o1->getUserIndex2() >= 0) {
            // One collider on each side (the common case): the nearest point decides.
            float nearest = KeepTouchingDistance;
            for (int j = 0; j < n && nearest >= BeginTouchingDistance; ++j)
                nearest = std::min(nearest, m->getContactPoint(j).getDistance());
            if (nearest >= KeepTouchingDistance) continue;
            const auto s0 = std::uint32_t(o0->getUserIndex3()), s1 = std::uint32_t(o1->getUserIndex3());
            PairEntry e;
            e.key = PairKey(s0, s1);
            e.slotLo = s0 < s1 ? o0->getUserIndex2() : o1->getUserIndex2();
            e.slotHi = s0 < s1 ? o1->getUserIndex2() : o0->getUserIndex2();
            e.manifold = m;
            e.strict = nearest < BeginTouchingDistance;
            im.current.push_back(e);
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
                im.current.back().strict |= strict;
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
            im.current.push_back(e);
        }
    }
    // The touching set after this step: pairs nearer than
    // BeginTouchingDistance, plus near pairs that touched before. Duplicates
    // merge (a compound body can touch through several manifolds). Near but
    // not touching before is not a pair: resting bodies asleep beside each
    // other keep such points, and most near points are these.
    const std::uint32_t step = im.stepCount;
    im.enters.clear();
    im.exits.clear();
    for (const PairEntry& e : im.current) {
        if (TouchSet::Pair* p = im.touching.Find(e.key)) {
            p->seenStep = step;
            p->entry.manifold = e.manifold;
        } else if (e.strict) {
            im.touching.Add(e, step);
            im.enters.push_back(e);
        }
    }
    // Pairs not found again leave (pairs of colliders that left physics are
    // dropped when the events are sorted out below).
    std::vector<TouchSet::Pair>& pairs = im.touching.Pairs();
    for (std::size_t i = 0; i < pairs.size();) {
        if (pairs[i].seenStep == step) {
            ++i;
            continue;
        }
        im.exits.push_back(pairs[i].entry);
        im.touching.RemoveAt(i);
    }
    // What was awake for this step only rests again.
    for (ColliderRec* r : im.movedStatics) {
        r->movedThisStep = false;
        if (r->object) r->object->forceActivationState(ISLAND_SLEEPING);
    }
    im.movedStatics.clear();
    for (btCollisionObject* o : im.resting) o->forceActivationState(ISLAND_SLEEPING);
    im.resting.clear();
    const int touchingCount = int(pairs.size());
    // Events in pair order, whatever the hash order.
    auto byKey = [](const PairEntry& x, const PairEntry& y) { return x.key < y.key; };
    std::sort(im.enters.begin(), im.enters.end(), byKey);
    std::sort(im.exits.begin(), im.exits.end(), byKey);

    // Enter = now minus before; exit = before minus now, for pairs whose two
    // colliders are still the same registrations (a collider that left
    // physics took its pairs with it, silently).
    using Event = Impl::Event;
    auto& triggerExits = im.triggerExits;
    auto& triggerEnters = im.triggerEnters;
    auto& collisionEnters = im.collisionEnters;
    triggerExits.clear();
    triggerEnters.clear();
    collisionEnters.clear();
    auto alive = [&](std::int32_t slot, std::uint32_t serial) -> ColliderRec* {
        ColliderRec* r = im.ColliderAt(slot);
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
            if (pt.getDistance() >= BeginTouchingDistance) continue;
            const Vec3 p = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            const Vec3 nB = FromBt(pt.m_normalWorldOnB);   // from body 1 towards body 0
            ev.contactsLo.push_back({p, loIs0 ? nB : -nB, pt.getDistance()});
            ev.contactsHi.push_back({p, loIs0 ? -nB : nB, pt.getDistance()});
        }
        collisionEnters.push_back(std::move(ev));
    };
    for (const PairEntry& e : im.exits) classify(e, false);
    for (const PairEntry& e : im.enters) classify(e, true);

    m_Stats.bodies = int(im.bodies.size());
    m_Stats.colliders = int(im.colliders.size() - im.freeColliderSlots.size());
    m_Stats.touchingPairs = touchingCount;
    m_Stats.triggerEvents = int(im.triggerExits.size() + im.triggerEnters.size());
    m_Stats.collisionEvents = int(im.collisionEnters.size());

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

// ---- Debug lines ---------------------------------------------------------------

namespace {

struct LineSink {
    std::vector<DebugLine>& out;
    Color color;
    void Line(const btTransform& t, const btVector3& a, const btVector3& b) {
        out.push_back({FromBt(t * a), FromBt(t * b), color});
    }
    // A circle of radius r around centre c in the plane of axes u and v.
    void Circle(const btTransform& t, const btVector3& c, const btVector3& u, const btVector3& v, float r,
                float fromDeg = 0, float toDeg = 360) {
        const int segments = 16;
        const float a0 = fromDeg * Deg2Rad, a1 = toDeg * Deg2Rad;
        btVector3 prev = c + (u * std::cos(a0) + v * std::sin(a0)) * r;
        for (int i = 1; i <= segments; ++i) {
            const float a = a0 + (a1 - a0) * float(i) / float(segments);
            const btVector3 p = c + (u * std::cos(a) + v * std::sin(a)) * r;
            Line(t, prev, p);
            prev = p;
        }
    }
};

struct TriangleLines : btTriangleCallback {
    LineSink* sink = nullptr;
    btTransform t;
    void processTriangle(btVector3* tri, int, int) override {
        sink->Line(t, tri[0], tri[1]);
        sink->Line(t, tri[1], tri[2]);
        sink->Line(t, tri[2], tri[0]);
    }
};

void ShapeLines(LineSink& sink, const btTransform& t, const btCollisionShape* shape) {
    switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        btVector3 c[8];
        for (int i = 0; i < 8; ++i) c[i] = btVector3(i & 1 ? h.x() : -h.x(), i & 2 ? h.y() : -h.y(), i & 4 ? h.z() : -h.z());
        const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (const auto& e : edges) sink.Line(t, c[e[0]], c[e[1]]);
        break;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        const float r = static_cast<const btSphereShape*>(shape)->getRadius();
        const btVector3 o(0, 0, 0), x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
        sink.Circle(t, o, x, y, r);
        sink.Circle(t, o, y, z, r);
        sink.Circle(t, o, z, x, r);
        break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* cap = static_cast<const btCapsuleShape*>(shape);
        const int up = cap->getUpAxis();
        const float r = cap->getRadius(), hh = cap->getHalfHeight();
        btVector3 a(0, 0, 0), u(0, 0, 0), v(0, 0, 0);
        a[up] = 1;
        u[(up + 1) % 3] = 1;
        v[(up + 2) % 3] = 1;
        const btVector3 top = a * hh, bottom = -a * hh;
        sink.Circle(t, top, u, v, r);
        sink.Circle(t, bottom, u, v, r);
        for (const btVector3& side : {u, -u, v, -v}) sink.Line(t, top + side * r, bottom + side * r);
        sink.Circle(t, top, u, a, r, 0, 180);
        sink.Circle(t, top, v, a, r, 0, 180);
        sink.Circle(t, bottom, u, a, r, 180, 360);
        sink.Circle(t, bottom, v, a, r, 180, 360);
        break;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
        TriangleLines cb;
        cb.sink = &sink;
        cb.t = t;
        const btVector3 big(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        static_cast<const btConcaveShape*>(shape)->processAllTriangles(&cb, -big, big);
        break;
    }
    default: break;
    }
}

} // namespace

void PhysicsWorld::CollectDebugLines(std::vector<DebugLine>& out) const {
    const Color triggerColor{0.2f, 1.0f, 0.3f}, staticColor{0.65f, 0.65f, 0.65f}, dynamicColor{1.0f, 0.6f, 0.1f},
        sleepingColor{0.5f, 0.3f, 0.1f}, kinematicColor{0.3f, 0.6f, 1.0f};
    for (const auto& rp : m_Impl->colliders) {
        if (!rp || !rp->shape) continue;
        const ColliderRec& r = *rp;
        LineSink sink{out, staticColor};
        btTransform t;
        if (r.placement == Placement::Own) {
            t = r.object->getWorldTransform();
            sink.color = r.trigger ? triggerColor : staticColor;
        } else if (r.placement == Placement::Member && r.body && r.body->inWorld) {
            const btRigidBody* rb = r.body->body.get();
            t = rb->getWorldTransform();
            if (r.body->compound) t = t * r.body->compound->getChildTransform(r.childIndex);
            sink.color = r.body->kinematic ? kinematicColor : rb->isActive() ? dynamicColor : sleepingColor;
        } else {
            continue;
        }
        ShapeLines(sink, t, r.shape.get());
    }
}

} // namespace eng
