// The step world's predictive contacts against objects that leave it: a fast
// body with continuous detection makes a predictive contact with what lies in
// its path; Bullet keeps those until the next step, so one that named a
// removed object was left pointing at freed memory for anyone walking the
// dispatcher's manifolds between steps (as waking a removed body's contacts does).
#include <btBulletDynamicsCommon.h>

#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/StepWorld.h"

namespace {

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world = eng::MakeStepWorld(&dispatcher, &broadphase, &solver, &config);
    btSphereShape ball{0.2f};
    btBoxShape wall{btVector3(1, 1, 0.05f)};

    RawWorld() { world->setGravity(btVector3(0, 0, 0)); }

    std::unique_ptr<btRigidBody> Body(float mass, btCollisionShape& shape, btVector3 at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(at);
        return std::make_unique<btRigidBody>(info);
    }

    int ManifoldsNaming(const btCollisionObject* o) {
        int n = 0;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getBody0() == o || m->getBody1() == o) ++n;
        }
        return n;
    }
};

TEST(StepWorld, LeavingObjectsTakeTheirPredictiveContactsWithThem) {
    // Which of the two leaves, and how: the fast body itself or what it is about to hit.
    struct Case {
        const char* name;
        bool removeFastBody;
        bool wallIsBody;   // the wall as a static rigid body, or a plain collision object
    };
    const Case cases[] = {
        {"the fast body", true, true},
        {"the static body it heads for", false, true},
        {"the collision object it heads for", false, false},
    };
    for (const Case& c : cases) {
        RawWorld w;
        auto fast = w.Body(1, w.ball, btVector3(0, 0, 0));
        fast->setCcdMotionThreshold(0.1f);
        fast->setCcdSweptSphereRadius(0.15f);
        fast->setLinearVelocity(btVector3(0, 0, 40));   // 0.8 a step of 1/50 s: through the wall at 0.5
        w.world->addRigidBody(fast.get());
        std::unique_ptr<btRigidBody> wallBody;
        std::unique_ptr<btCollisionObject> wallObject;
        btCollisionObject* wall = nullptr;
        if (c.wallIsBody) {
            wallBody = w.Body(0, w.wall, btVector3(0, 0, 0.5f));
            w.world->addRigidBody(wallBody.get());
            wall = wallBody.get();
        } else {
            wallObject = std::make_unique<btCollisionObject>();
            wallObject->setCollisionShape(&w.wall);
            btTransform t;
            t.setIdentity();
            t.setOrigin(btVector3(0, 0, 0.5f));
            wallObject->setWorldTransform(t);
            w.world->addCollisionObject(wallObject.get());
            wall = wallObject.get();
        }
        w.world->stepSimulation(1.0f / 50, 0, 1.0f / 50);
        btCollisionObject* leaving = c.removeFastBody ? static_cast<btCollisionObject*>(fast.get()) : wall;
        ASSERT_GT(w.ManifoldsNaming(leaving), 0) << c.name << ": the fixture made no contact to leave behind";
        if (c.wallIsBody || c.removeFastBody)
            w.world->removeRigidBody(btRigidBody::upcast(leaving));
        else
            w.world->removeCollisionObject(leaving);
        EXPECT_EQ(w.ManifoldsNaming(leaving), 0) << c.name;
        // The world steps on without it.
        w.world->stepSimulation(1.0f / 50, 0, 1.0f / 50);
        if (!c.removeFastBody) w.world->removeRigidBody(fast.get());
        else if (c.wallIsBody) w.world->removeRigidBody(wallBody.get());
        else w.world->removeCollisionObject(wallObject.get());
    }
}

} // namespace
