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
