#pragma once
// Narrow phase for a capsule against a box. The common case (one end of the
// capsule over a face of the box, the capsule not lying along the face, as a
// standing body on a floor) has one closest point, found here in closed form;
// every other case goes to Bullet's general convex test (GJK), so contacts are
// the ones GJK finds, without its iterations. Owned by the physics world,
// which installs it into its dispatcher; the stage benchmark installs it into
// its raw Bullet world too. Must outlive the dispatcher's collision pairs.
#include <memory>

class btCollisionDispatcher;
struct btCollisionAlgorithmCreateFunc;

namespace eng {

class CapsuleBoxCollision {
public:
    // Registers the test for capsule-box and box-capsule pairs created from now on.
    explicit CapsuleBoxCollision(btCollisionDispatcher& dispatcher);
    ~CapsuleBoxCollision();
    // Its algorithm factory for (capsule, box) pairs, or (box, capsule) when capsuleSecond.
    btCollisionAlgorithmCreateFunc* CreateFunc(bool capsuleSecond) const;
    CapsuleBoxCollision(const CapsuleBoxCollision&) = delete;
    CapsuleBoxCollision& operator=(const CapsuleBoxCollision&) = delete;

private:
    struct Funcs;
    std::unique_ptr<Funcs> m_Funcs;
};

} // namespace eng
