#pragma once
// The Bullet dynamics world the physics system steps, with the passes that
// visit every body narrowed to what can change: sleeping bodies skip damping,
// motion prediction and integration (their velocities are zero), bodies that
// do not turn integrate without a rotation round trip, only bodies with
// continuous detection look for predictive contacts, and kinematic bodies
// save no state (their pose and previous pose are always written together, so
// the velocities Bullet would derive for them are zero). Made by the physics
// world and the stage benchmark's raw Bullet world; the caller owns it and
// keeps the dispatcher, broadphase, solver and configuration alive as long.
#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;
class btRigidBody;
class btDispatcher;
class btBroadphaseInterface;
class btConstraintSolver;
class btCollisionConfiguration;

namespace eng {

std::unique_ptr<btDiscreteDynamicsWorld> MakeStepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                                       btConstraintSolver* solver, btCollisionConfiguration* config);

// The dynamic bodies the last step moved (awake when it integrated them,
// including those that fell asleep at its end), of a world made by
// MakeStepWorld: what a caller copies poses back from, without a scan.
const std::vector<btRigidBody*>& MovedBodies(const btDiscreteDynamicsWorld& stepWorld);

} // namespace eng
