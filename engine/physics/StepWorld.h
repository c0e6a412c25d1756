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

class btDiscreteDynamicsWorld;
class btDispatcher;
class btBroadphaseInterface;
class btConstraintSolver;
class btCollisionConfiguration;

namespace eng {

std::unique_ptr<btDiscreteDynamicsWorld> MakeStepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                                       btConstraintSolver* solver, btCollisionConfiguration* config);

} // namespace eng
