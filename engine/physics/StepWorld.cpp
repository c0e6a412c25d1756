#include "engine/physics/StepWorld.h"

#include <btBulletDynamicsCommon.h>

namespace eng {
namespace {

// Some damping and a velocity for it to scale (damping zero velocities or
// with zero damping changes nothing, and costs two powf).
bool NeedsDamping(const btRigidBody& b) {
    return (b.getLinearDamping() != 0 && !b.getLinearVelocity().isZero()) ||
           (b.getAngularDamping() != 0 && !b.getAngularVelocity().isZero());
}

// Motion without a turn: the same basis, the origin moved by the velocity.
bool Unturned(const btRigidBody& b) { return b.getAngularVelocity().isZero(); }

class StepWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    const std::vector<btRigidBody*>& Moved() const { return m_Moved; }

    // Bullet keeps a step's predictive contacts until the next step and does
    // not drop those of an object that leaves the world: they would name it
    // after it is freed, for anyone walking the dispatcher's manifolds.
    void removeRigidBody(btRigidBody* body) override {
        ForgetPredictiveContacts(body);
        btDiscreteDynamicsWorld::removeRigidBody(body);
    }
    void removeCollisionObject(btCollisionObject* object) override {
        ForgetPredictiveContacts(object);
        btDiscreteDynamicsWorld::removeCollisionObject(object);
    }

protected:
    void saveKinematicState(btScalar) override {}

    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
            if (NeedsDamping(*body)) body->applyDamping(timeStep);
            btTransform& predicted = body->getInterpolationWorldTransform();
            if (Unturned(*body)) Advance(*body, timeStep, predicted);
            else body->predictIntegratedTransform(timeStep, predicted);
        }
    }

    // Predictive contacts exist for bodies with continuous detection only;
    // Bullet's own pass predicts the motion of every awake body to find them.
    void createPredictiveContacts(btScalar timeStep) override {
        releasePredictiveContacts();
        m_Rest.resize(0);
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->getCcdSquareMotionThreshold() != 0 && body->isActive() && !body->isStaticOrKinematicObject())
                m_Rest.push_back(body);
        }
        if (m_Rest.size() > 0) createPredictiveContactsInternal(&m_Rest[0], m_Rest.size(), timeStep);
    }

    // Awake bodies that neither turn nor sweep for continuous detection move
    // here; the others go through Bullet's own integration.
    void integrateTransforms(btScalar timeStep) override {
        m_Rest.resize(0);
        m_Moved.clear();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
            m_Moved.push_back(body);
            if (body->getCcdSquareMotionThreshold() != 0 || !Unturned(*body)) {
                m_Rest.push_back(body);
                continue;
            }
            body->setHitFraction(1);
            btTransform next;
            Advance(*body, timeStep, next);
            body->proceedToTransform(next);
        }
        if (m_Rest.size() > 0) integrateTransformsInternal(&m_Rest[0], m_Rest.size(), timeStep);
    }

private:
    void ForgetPredictiveContacts(const btCollisionObject* object) {
        for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
            btPersistentManifold* m = m_predictiveManifolds[i];
            if (m->getBody0() != object && m->getBody1() != object) continue;
            m_dispatcher1->releaseManifold(m);
            m_predictiveManifolds.swap(i, m_predictiveManifolds.size() - 1);
            m_predictiveManifolds.pop_back();
        }
    }
    static void Advance(const btRigidBody& body, btScalar timeStep, btTransform& out) {
        const btTransform& now = body.getWorldTransform();
        out.setBasis(now.getBasis());
        out.setOrigin(now.getOrigin() + body.getLinearVelocity() * timeStep);
    }

    btAlignedObjectArray<btRigidBody*> m_Rest;
    std::vector<btRigidBody*> m_Moved;
};

} // namespace

std::unique_ptr<btDiscreteDynamicsWorld> MakeStepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                                       btConstraintSolver* solver, btCollisionConfiguration* config) {
    return std::make_unique<StepWorld>(dispatcher, broadphase, solver, config);
}

const std::vector<btRigidBody*>& MovedBodies(const btDiscreteDynamicsWorld& stepWorld) {
    return static_cast<const StepWorld&>(stepWorld).Moved();
}

} // namespace eng
