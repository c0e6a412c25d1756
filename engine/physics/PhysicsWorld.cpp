/*
 * Keeps one record per registered Collider and Rigidbody, tied to its component by m_Slot, and
 * runs the fixed step over those records. Calls from components either act on the Bullet body at
 * once or mark the record dirty for the next Sync. A step syncs, pushes changed transforms, syncs
 * again, steps Bullet and writes moved poses back before contacts are sorted and callbacks sent.
 * Freed slots are reused, so a record also carries a serial that tells one registration from the
 * next in the same slot.
 */
#include "engine/physics/PhysicsWorld.h"

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Profile.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace eng {
namespace {


} // namespace

// ---- PhysicsWorld: setup and settings ----------------------------------------

PhysicsWorld::PhysicsWorld() : m_Impl(std::make_unique<Impl>()) {}

// With m_Slot back at -1 a surviving component reads as outside physics and can join a later
// world, since AddCollider and AddBody turn away slots of 0 or more. Freed slots stay in the lists
// as null entries, hence the checks.
PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the system forget their records, their transforms the watch.
    for (auto& c : m_Impl->colliders)
        if (c) c->comp->m_Slot = -1;
    for (auto& b : m_Impl->bodyRecs)
        if (b) b->comp->m_Slot = -1;
    for (Impl::Watch& w : m_Impl->watches)
        if (w.transform) w.transform->SetWatcher(nullptr, -1);
    m_Impl.reset();
}

PhysicsWorld* PhysicsWorld::Current() { return World::CurrentSystem<PhysicsWorld>(); }

Vec3 PhysicsWorld::GetGravity() const { return FromBt(m_Impl->world.getGravity()); }

void PhysicsWorld::SetGravity(Vec3 gravity) {
    m_Impl->world.setGravity(ToBt(gravity));
    for (BodyRec* b : m_Impl->bodies) {
        m_Impl->ApplyGravity(*b);
        // A sleeping body is not simulated and would stay at rest under the new gravity, so
        // dynamic ones are woken.
        if (b->body && !b->kinematic) b->body->activate(true);
    }
}

Vec3 PhysicsWorld::CurrentGravity() {
    PhysicsWorld* physics = Current();
    return physics ? physics->GetGravity() : DefaultGravity;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= Layers::Count || b < 0 || b >= Layers::Count) {
        Log::Warn("physics: layer collision (", a, ", ", b, ") names a layer outside 0..31; ignored");
        return;
    }
    std::uint32_t* m = m_Impl->layerMask;
    const std::uint32_t before = m[a];
    // Both halves are written so the matrix stays symmetric: turning off (3, 5) clears bit 5 of
    // row 3 and bit 3 of row 5.
    if (collide) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
    // Row a alone tells whether anything changed, because row b mirrors it. Leaving here spares a
    // rebuild of every record.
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
    // Touching pairs are keyed by serial, so a pair remembered from a removed collider is never
    // taken for the new one in its slot. Serials only count up, which also gives events their
    // registration order.
    r->serial = im.nextSerial++;
    r->type = c.GetShapeType();
    c.m_Slot = slot;
    im.MarkDirty(*r);
    im.WatchOf(*r->transform).colliders.push_back(r.get());
    // The raw pointers handed out above stay good: moving the unique_ptr passes on ownership
    // without moving the record.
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
    // The dirty list and the transform's watch hold raw pointers to the record, so both must drop
    // it before the reset below frees it.
    std::erase(im.dirtyColliders, r);
    im.Unwatch(*r->transform, &Impl::Watch::colliders, r);
    const std::int32_t slot = r->slot;
    im.colliders[std::size_t(slot)].reset();
    im.freeColliderSlots.push_back(slot);
}

// Nothing is rebuilt here; the record waits for the next Sync. A collider outside physics has no
// record and is passed over.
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
    // A body sits in two lists: bodyRecs keeps it at a fixed slot and may have holes, while bodies
    // is dense. index is its present place in the dense one, which RemoveBody needs to take it out
    // without a search.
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
        // A member points at this body and holds a child index within it. Both must go before the
        // record is freed, or they would dangle.
        m->placement = Placement::None;
        m->body = nullptr;
        m->childIndex = -1;
        im.MarkDirty(*m);
    }
    // Colliders with a Bullet object of their own can name this body too. They lose only the
    // pointer and keep their placement.
    for (ColliderRec* o : im.own)
        if (o->body == r) {
            o->body = nullptr;
            im.MarkDirty(*o);
        }
    std::erase(im.dirtyBodies, r);
    im.Unwatch(*r->transform, &Impl::Watch::bodies, r);
    // The last body fills the gap: removing index 1 of 4 moves the body at 3 to place 1, corrects
    // its index and shrinks the list to 3. If r is itself the last, it is written over itself and
    // popped. This has to come before the reset, which frees r.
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
    // A body not yet built, or one switching between kinematic and dynamic, goes through Sync;
    // other settings are applied to the live body in place.
    if (!r->body || r->kinematic != b.IsKinematic()) {
        im.MarkDirty(*r);
        return;
    }
    im.ApplySettings(*r);
    if (!r->kinematic) r->body->activate(true);
}

Vec3 PhysicsWorld::BodyVelocity(const Rigidbody& b, bool angular) const {
    const BodyRec* r = m_Impl->BodyAt(b.m_Slot);
    // Without a record the velocity reads as zero. With a record that is not yet in Bullet, the
    // values come from the record, where SetBodyVelocity and AddBodyForce leave them.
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
        // Setting zero does not wake the body, so stopping one that already sleeps leaves it
        // asleep.
        if (!masked.isZero()) r->body->activate(true);
    } else {
        (angular ? r->angVel : r->linVel) = masked;
    }
}

void PhysicsWorld::AddBodyForce(Rigidbody& b, Vec3 f, ForceMode mode, bool torque) {
    BodyRec* r = m_Impl->BodyAt(b.m_Slot);
    if (!r || b.IsKinematic()) return;
    const btVector3 v = ToBt(f);
    // The floor keeps the division by mass below finite when the mass is zero.
    const float mass = std::max(b.GetMass(), 1e-4f);
    const RigidbodyConstraints c = b.GetConstraints();
    if (!r->inWorld) {
        // Not in Bullet yet: keep it for the first step.
        const btVector3 factor = torque ? AngularFactor(c) : LinearFactor(c);
        // Force and Acceleration add up as a force, so 3 m/s² on mass 2 is kept as 6. Impulse and
        // VelocityChange go straight into the stored velocity, so a linear impulse of 10 on mass 2
        // adds 5.
        switch (mode) {
        case ForceMode::Force: (torque ? r->torque : r->force) += v; break;
        case ForceMode::Acceleration: (torque ? r->torque : r->force) += v * mass; break;
        case ForceMode::Impulse: (torque ? r->angVel : r->linVel) += v * factor / mass; break;
        case ForceMode::VelocityChange: (torque ? r->angVel : r->linVel) += v * factor; break;
        }
        return;
    }
    btRigidBody* rb = r->body.get();
    // Applying a force does not wake a Bullet body by itself, so a sleeping one would stay at
    // rest. A zero force wakes it as well.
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
            // Bullet keeps the inertia as three values along the body's own axes. The vector is
            // turned into those axes (a rotation's transpose is its inverse), scaled there and
            // turned back: 3 rad/s² about an axis of inertia 2 needs a torque of 6.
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
    // Kinematic bodies and those not yet in Bullet count as awake.
    return r && r->inWorld && !r->kinematic && !r->body->isActive();
}

void PhysicsWorld::WakeBody(Rigidbody& b) {
    BodyRec* r = m_Impl->BodyAt(b.m_Slot);
    if (r && r->inWorld && !r->kinematic) r->body->activate(true);
}

// ---- The fixed step ----------------------------------------------------------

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
        // An inactive object makes everything below it inactive, so the walk drops the whole
        // subtree.
        if (!g.ActiveInHierarchy()) return;
        for (const auto& c : g.Components()) {
            if (!c->IsEnabled() || c->IsDestroyMarked()) continue;
            // A slot of 0 or more means the component already joined when it was enabled.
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
    // UpdateTouching stamps each pair it finds with this number; a pair still bearing an older one
    // has parted.
    ++im.stepCount;
    im.Sync();
    im.pushing.clear();
    // The swap leaves watcher.changed empty for new reports, and both lists keep their storage
    // from step to step.
    im.pushing.swap(im.watcher.changed);
    for (const std::int32_t id : im.pushing) {
        Transform* t = im.watches[std::size_t(id)].transform;
        if (!t) continue;   // its records left physics
        t->RearmWatch();
        // Pushing only marks records dirty; it adds or removes no watch, so w stays valid.
        const Impl::Watch& w = im.watches[std::size_t(id)];
        for (std::size_t i = 0; i < w.colliders.size(); ++i) {
            ColliderRec& r = *w.colliders[i];
            // A member moves as part of its body, so its change is handed on to that body. One
            // body can therefore be pushed several times in a step.
            if (r.placement == Placement::Own) im.PushOwn(r);
            else if (r.placement == Placement::Member && r.body) im.PushBody(*r.body);
        }
        for (std::size_t i = 0; i < w.bodies.size(); ++i) im.PushBody(*w.bodies[i]);
    }
    // Records the loop marked dirty must be rebuilt before Bullet steps, or it would simulate
    // their old shapes.
    im.Sync();
}

// Step: one Bullet step, no substeps.
void PhysicsWorld::StepPhase() {
    Impl& im = *m_Impl;
    // With a substep limit of 0 Bullet advances by exactly the first argument and carries no
    // remainder into the next call.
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
        // The comparison is exact, so a body that slides without turning hands back the same
        // quaternion each step, free of rounding from a new matrix conversion.
        if (b->turnCached && body.getBasis() == b->turnBody) {
            rotation = b->turnObject;
        } else {
            rotation = FromBt((body * b->offsetInv).getRotation());
            b->turnCached = true;
            b->turnObject = rotation;
            b->turnBody = body.getBasis();
            // The body's origin is the object's position plus the offset turned by the object's
            // rotation, so this turned offset is what must be subtracted. With an offset of (0, 1,
            // 0) and no rotation, a body at height 3 puts the object at height 2.
            b->turnOffset = btMatrix3x3(ToBt(rotation)) * b->offset.getOrigin();
        }
        const Vec3 position = FromBt(body.getOrigin() - b->turnOffset);
        Transform& t = *b->transform;
        // Only a root's local pose is also its world pose, so only there can the two be compared
        // directly; an object with a parent is written each time.
        if (!t.GetParent() && t.GetLocalPosition() == position && t.GetLocalRotation() == rotation) continue;
        t.SetPositionAndRotation(position, rotation);
        // Read after the write, so the record holds the stamp of physics' own change and not an
        // earlier one.
        b->stamp = t.GetChangeStamp();
    }
}

} // namespace eng
