#pragma once
// What a collision callback receives: the other side of the pair (its
// collider, object, body and tag) and the contact points of the step that
// began the contact. Built by PhysicsWorld; valid only during the callback.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vec3 point;              // world position, midway between the two surfaces
    Vec3 normal;             // unit, from the other collider towards the receiver
    float separation = 0;    // negative while penetrating
};

struct Collision {
    Collider* collider = nullptr;       // the other collider (never null in a callback)
    Rigidbody* rigidbody = nullptr;     // the other collider's body; null on a static side
    std::vector<ContactPoint> contacts;

    Collider& GetCollider() const { return *collider; }
    GameObject& GetGameObject() const;
    const std::string& GetTag() const;
    bool CompareTag(std::string_view tag) const { return GetTag() == tag; }
};

} // namespace eng
