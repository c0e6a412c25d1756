// The records in Bullet: own collision objects (static colliders and triggers),
// bodies and their members, placement, the push of moved transforms and the sync.
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

// Keeps Bullet's objects in line with the collider and body records. A collider either gets a
// collision object of its own or joins the member list of the nearest body above it, and a body is
// built from that list. Small changes, such as a new pose, are pushed straight into the live
// objects; a new scale or layer marks the record dirty, and the sync then places it afresh.
// Colliders must be synced before bodies, because placing them changes the member lists. Bullet
// holds raw pointers to the shapes and records, so objects leave the world before what they point
// at is replaced.
void PhysicsWorld::Impl::RemoveOwnFromWorld(ColliderRec& r) {
    if (r.placement != Placement::Own) return;
    if (!r.trigger && !r.body) WakeContacts(r.object.get());
    world.removeCollisionObject(r.object.get());
    // The resting list holds raw pointers, so the entry has to go before the object is destroyed.
    std::erase(resting, r.object.get());
    r.object.reset();
    // Swap-remove from the dense list.
    ColliderRec* last = own.back();
    own[std::size_t(r.ownIndex)] = last;
    last->ownIndex = r.ownIndex;
    own.pop_back();
    // Cleared only after the swap, since last may be r itself.
    r.ownIndex = -1;
    r.placement = Placement::None;
    std::erase(movedStatics, &r);
}

// Needs r.shape, r.body, r.trigger and r.layer already set, as Place does: the flags depend on
// them, and the pair filter reads them through the user pointer as soon as the object is added.
void PhysicsWorld::Impl::AddOwnToWorld(ColliderRec& r, const Transform& t) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(r.shape.get());
    // Solid colliders with a body become members instead, so a body here means a trigger that
    // rides along with it.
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
    // Asked after the object is added, because the query uses its broadphase box.
    const bool awake = r.body || RestingNear(*obj);
    obj->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
    if (r.body) resting.push_back(obj.get());
    r.object = std::move(obj);
    r.placement = Placement::Own;
    r.ownIndex = int(own.size());
    own.push_back(&r);
    // Listed as moved, just as PushOwn does for a static object that changes place.
    if (!r.body && awake) {
        r.movedThisStep = true;
        movedStatics.push_back(&r);
    }
}

// Tests broadphase boxes, not shapes, so a near miss also counts; the cost is only that the new
// object starts awake.
bool PhysicsWorld::Impl::RestingNear(const btCollisionObject& o) {
    struct Probe final : btBroadphaseAabbCallback {
        const btCollisionObject* self = nullptr;
        bool found = false;
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (found || other == self || other->isActive()) return true;
            // Sleeping static colliders do not count, as two objects without a body form no pair.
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

// Leaves b.body allocated but out of the world, with its motion saved in the record for
// RebuildBody to restore.
void PhysicsWorld::Impl::TakeBodyOut(BodyRec& b) {
    // A second call must not overwrite the saved motion: Detach may already have taken the body
    // out when RebuildBody calls this again.
    if (!b.inWorld) return;
    btRigidBody* rb = b.body.get();
    b.linVel = rb->getLinearVelocity();
    b.angVel = rb->getAngularVelocity();
    // Forces applied since the last step wait for the rebuilt body.
    b.force = rb->getTotalForce();
    b.torque = rb->getTotalTorque();
    // Contacts are found through Bullet's manifolds, so the neighbours are woken while the body is
    // still in the world.
    if (!b.members.empty()) WakeContacts(rb);
    world.removeRigidBody(rb);
    std::erase(resting, static_cast<btCollisionObject*>(rb));
    b.inWorld = false;
}

// With no rotation, a body at x = 5 and a child collider at x = 7 give a local x of 2, plus the
// collider's centre offset. On the same object only the centre offset remains.
btTransform PhysicsWorld::Impl::MemberLocal(const BodyRec& b, const ColliderRec& m) const {
    const Transform& mt = m.comp->GetTransform();
    if (&m.comp->GetGameObject() == &b.comp->GetGameObject()) return CentreOffset(m);
    return PoseOf(b.comp->GetTransform()).inverse() * PoseOf(mt) * CentreOffset(m);
}

// Builds a new Bullet body from the component's settings and the current members, whose shapes
// must already exist. Velocities and pending forces carry over through the record.
void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
    TakeBodyOut(b);
    Rigidbody& rc = *b.comp;
    const Transform& t = rc.GetTransform();
    b.kinematic = rc.IsKinematic();
    b.layer = rc.GetGameObject().GetLayer();
    // Noting the stamps here keeps the next push from taking the pose built in now for a new move.
    b.stamp = t.GetChangeStamp();
    b.scale = t.GetLossyScale();
    b.hasChildMembers = false;
    b.compound.reset();

    // A dynamic body without solid colliders still moves and falls, using the empty shape; the
    // pair filter rejects every pair it would form.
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
        // The false turns off the compound's own bounding-box tree over its children.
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
        // PushBody, ApplySettings and ApplyGravity all return early on the null body.
        b.body.reset();
        return;
    }

    // Bullet takes mass 0 as immovable, so a dynamic body is kept at 0.0001 or more.
    const float mass = b.kinematic ? 0.0f : std::max(rc.GetMass(), 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0 && !b.members.empty()) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    if (!b.members.empty()) {
        // Bullet keeps one friction and one bounciness per body, so the first member's values
        // stand for all of them.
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
        // The constraints may have changed while the body was out: with FreezePositionY, a saved
        // velocity of (1, 2, 3) comes back as (1, 0, 3).
        b.body->setLinearVelocity(b.linVel * lf);
        b.body->setAngularVelocity(b.angVel * af);
        b.body->applyCentralForce(b.force);
        b.body->applyTorque(b.torque);
        b.body->activate(true);
    }
    b.force.setZero();
    b.torque.setZero();
}

// Works on a live body as well as on one about to be added, and does nothing while there is no
// Bullet body.
void PhysicsWorld::Impl::ApplySettings(BodyRec& b) {
    btRigidBody* rb = b.body.get();
    if (!rb) return;
    const Rigidbody& rc = *b.comp;
    if (!b.kinematic) {
        const float mass = std::max(rc.GetMass(), 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (!b.members.empty()) rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
        // Inertia depends on both mass and shape, so the two are set together; the next call
        // refreshes the world-space tensor from them.
        rb->setMassProps(mass, inertia);
        rb->updateInertiaTensor();
    }
    const RigidbodyConstraints c = rc.GetConstraints();
    rb->setLinearFactor(LinearFactor(c));
    rb->setAngularFactor(AngularFactor(c));
    // The gyroscopic term is zero for a body that cannot turn; skip computing it.
    if (AngularFactor(c).isZero()) rb->setFlags(rb->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    else rb->setFlags(rb->getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    // The factors mask later impulses but not speed the body already has, so motion along a newly
    // frozen axis is removed here.
    rb->setLinearVelocity(rb->getLinearVelocity() * LinearFactor(c));
    rb->setAngularVelocity(rb->getAngularVelocity() * AngularFactor(c));
    rb->setDamping(DampingOf(rc.GetDrag()), DampingOf(rc.GetAngularDrag()));
    if (rc.GetContinuousDetection() && !b.members.empty()) {
        btVector3 lo, hi;
        rb->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 ext = hi - lo;
        const float smallest = std::min({ext.x(), ext.y(), ext.z()});
        // For a smallest side of 1, sweeping starts once a step moves the body more than 0.5, with
        // a sphere of radius 0.4 that fits inside the shape.
        rb->setCcdMotionThreshold(0.5f * smallest);
        rb->setCcdSweptSphereRadius(0.4f * smallest);
    } else {
        // A threshold of 0 switches Bullet's swept test off.
        rb->setCcdMotionThreshold(0);
        rb->setCcdSweptSphereRadius(0);
    }
    ApplyGravity(b);
}

void PhysicsWorld::Impl::ApplyGravity(BodyRec& b) {
    btRigidBody* rb = b.body.get();
    if (!rb || b.kinematic) return;
    if (b.comp->GetUseGravity()) {
        // The flag decides whether Bullet may hand the world's gravity to this body, so it is
        // changed together with the value.
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(world.getGravity());
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
}

// Walks from the collider's own object up through its parents and takes the first registered body;
// a Rigidbody without a record is passed over. Mesh colliders get no body and so stay static.
BodyRec* PhysicsWorld::Impl::ResolveBody(const ColliderRec& r) const {
    if (r.type == ColliderShape::Mesh) return nullptr;
    for (const GameObject* g = &r.comp->GetGameObject(); g; g = g->GetParent())
        for (const auto& c : g->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()))
                if (BodyRec* b = BodyAt(rb->m_Slot)) return b;
    return nullptr;
}

// Leaves the record in no placement. r.body is not cleared; Place resolves it anew.
void PhysicsWorld::Impl::Detach(ColliderRec& r) {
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

void PhysicsWorld::Impl::Place(ColliderRec& r) {
    // Has to come first: it relies on the old body, trigger flag and shape, which the lines below
    // replace.
    Detach(r);
    const Transform& t = r.comp->GetTransform();
    r.body = ResolveBody(r);
    r.trigger = r.comp->IsTrigger();
    r.layer = r.comp->GetGameObject().GetLayer();
    r.stamp = t.GetChangeStamp();
    r.scale = t.GetLossyScale();
    // Without a usable shape the record stays out of Bullet, with its placement at None.
    if (!BuildShape(r)) return;
    // Triggers keep their own object even under a body, so they never add to its solid shape.
    if (!r.trigger && r.body) {
        r.body->members.push_back(&r);
        r.placement = Placement::Member;
        MarkDirty(*r.body);
    } else {
        AddOwnToWorld(r, t);
    }
}

void PhysicsWorld::Impl::PushOwn(ColliderRec& r) {
    const Transform& t = *r.transform;
    const std::uint64_t stamp = t.GetChangeStamp();
    // The layer is compared as well, because the stamp tells only of transform changes.
    if (stamp == r.stamp && r.layer == r.gameObject->GetLayer()) return;
    r.stamp = stamp;
    // The scale is built into the shape and the layer decides which pairs may form, so either
    // change goes through Place again.
    if (t.GetLossyScale() != r.scale || r.layer != r.gameObject->GetLayer()) {
        MarkDirty(r);
        return;
    }
    const btTransform pose = PoseOf(t) * CentreOffset(r);
    r.object->setWorldTransform(pose);
    r.object->setInterpolationWorldTransform(pose);
    if (r.body) {
        // Riding triggers are awake for this step only; the resting list is what puts them back to
        // sleep.
        AwakeForStep(r.object.get());
        return;
    }
    // Static objects sleep; awake for this step so that sleeping bodies
    // beside the new place are tested against it.
    if (!r.trigger) WakeContacts(r.object.get());
    r.object->forceActivationState(ACTIVE_TAG);
    world.updateSingleAabb(r.object.get());
    // The flag keeps an object that moves twice in one step from being listed twice.
    if (!r.movedThisStep) {
        r.movedThisStep = true;
        movedStatics.push_back(&r);
    }
}

// Gives the object pose times the offset, with the turned parts cached. A quarter turn about y
// takes an offset of (1, 0, 0) to (0, 0, -1), so an object at (5, 0, 0) puts the body at (5, 0,
// -1).
btTransform PhysicsWorld::Impl::BodyPose(BodyRec& b, const Transform& t) {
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

void PhysicsWorld::Impl::PushBody(BodyRec& b) {
    if (!b.body) return;
    const Transform& t = *b.transform;
    const std::uint64_t stamp = t.GetChangeStamp();
    bool moved = stamp != b.stamp;
    const bool rebuild = b.layer != b.gameObject->GetLayer();
    // If all members sit on the body's own object, its stamp already covers them and the walk is
    // skipped.
    if (b.hasChildMembers) {
        for (ColliderRec* m : b.members) {
            const Transform& mt = *m->transform;
            if (mt.GetChangeStamp() == m->stamp) continue;
            m->stamp = mt.GetChangeStamp();
            if (mt.GetLossyScale() != m->scale) {
                // The shape itself must change; placing the member again also marks this body
                // dirty.
                MarkDirty(*m);
                continue;
            }
            const btTransform local = MemberLocal(b, *m);
            // A child merely carried along by its parent gets a new stamp but keeps its local
            // pose, give or take rounding.
            if (NearlySame(local, m->localInBody)) continue;
            m->localInBody = local;
            // A lone member has no child transform to update, so its pose lives in the body's
            // offset, and the inverse and cached turn must follow it.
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
        // Members take their shapes from the scale, so they are placed again before the body is
        // rebuilt around them.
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

void PhysicsWorld::Impl::Sync() {
    // Colliders first: they add themselves to bodies, which are rebuilt after.
    while (!dirtyColliders.empty()) {
        // Swapped out so that anything marked during the pass lands in a fresh list, which the
        // loop then picks up.
        std::vector<ColliderRec*> batch;
        batch.swap(dirtyColliders);
        for (ColliderRec* r : batch) {
            // Cleared before the call, or a record marked again while being placed would not be
            // queued.
            r->dirty = false;
            Place(*r);
        }
    }
    // One pass is enough, since rebuilding a body marks nothing dirty.
    std::vector<BodyRec*> batch;
    batch.swap(dirtyBodies);
    for (BodyRec* b : batch) {
        b->dirty = false;
        RebuildBody(*b);
    }
}

} // namespace eng
