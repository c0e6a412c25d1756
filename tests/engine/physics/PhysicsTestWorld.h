/*
 * Gives physics tests short calls to build a scene, run it and read back what happened. Step
 * raises the step number in the fixture's log before each frame, and every probe made through
 * Probe appends to that same log, so callbacks on different objects form one sequence in order of
 * arrival.
 */
#pragma once
// A headless world with the physics system, stepped one fixed step per frame,
// and a probe component that records contact callbacks as text lines
// "<step> <object>><event>:<other object>", so tests compare whole sequences.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

struct ContactLog {
    int step = 0;
    std::vector<std::string> lines;
    std::vector<eng::Collision> collisions;   // copies, for checks on the argument
};

class ContactProbe : public eng::Component {
    ENG_COMPONENT(ContactProbe)
public:
    // Not owned. It must be set before the first contact, because the callbacks write through it
    // unchecked.
    ContactLog* m_Log = nullptr;
    std::function<void(eng::Collider&)> onTriggerEnter;

    void OnTriggerEnter(eng::Collider& other) override {
        // Logged before the handler runs, so the line stands even if the handler deactivates an
        // object.
        Rec("enter", other);
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerExit(eng::Collider& other) override { Rec("exit", other); }
    void OnCollisionEnter(const eng::Collision& c) override {
        Rec("hit", c.GetCollider());
        m_Log->collisions.push_back(c);
    }
    bool WantsUpdates() const override { return false; }

private:
    void Rec(const char* what, eng::Collider& other) {
        m_Log->lines.push_back(std::to_string(m_Log->step) + " " + GetGameObject().GetName() + ">" + what + ":" +
                               other.GetGameObject().GetName());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    eng::World world;
    // Declared after world because its initialiser uses world, which takes ownership of the
    // system.
    eng::PhysicsWorld& physics = world.AddSystem(std::make_unique<eng::PhysicsWorld>());
    ContactLog log;

    // Runs n frames of one fixed step each.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Raised first, so callbacks in the first frame are logged as step 1.
            ++log.step;
            world.Frame(0.02);
        }
    }
    eng::GameObject& Object(const std::string& name, eng::Vec3 pos, eng::GameObject* parent = nullptr) {
        eng::GameObject& g = eng::GameObject::Create(name, parent ? &parent->GetTransform() : nullptr);
        // With a parent, pos is relative to it; without one, it is a world position.
        if (parent) g.GetTransform().SetLocalPosition(pos);
        else g.GetTransform().SetPosition(pos);
        return g;
    }
    ContactProbe& Probe(eng::GameObject& g) {
        auto& p = g.AddComponent<ContactProbe>();
        p.m_Log = &log;
        return p;
    }
    // The size is in full edge lengths: {2, 2, 2} around the origin spans -1 to 1 on each axis.
    eng::BoxCollider& Box(eng::GameObject& g, eng::Vec3 size, bool trigger = false, eng::Vec3 centre = {}) {
        auto& c = g.AddComponent<eng::BoxCollider>();
        c.SetSize(size);
        c.SetCenter(centre);
        c.SetIsTrigger(trigger);
        return c;
    }
    eng::SphereCollider& Sphere(eng::GameObject& g, float radius, bool trigger = false) {
        auto& c = g.AddComponent<eng::SphereCollider>();
        c.SetRadius(radius);
        c.SetIsTrigger(trigger);
        return c;
    }
    eng::Rigidbody& Body(eng::GameObject& g, bool gravity = true, bool kinematic = false) {
        auto& b = g.AddComponent<eng::Rigidbody>();
        b.SetUseGravity(gravity);
        b.SetIsKinematic(kinematic);
        return b;
    }
    // The log lines of one object, without step numbers.
    std::vector<std::string> LinesOf(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& l : log.lines) {
            const auto sp = l.find(' ');
            // Including the ">" keeps names with a common start apart: for "Ball1", the line "3
            // Ball10>enter:Zone10" compares "Ball10" with "Ball1>" and is skipped. Lines naming
            // the object only after the colon are left out too.
            if (l.compare(sp + 1, name.size() + 1, name + ">") == 0) out.push_back(l.substr(sp + 1));
        }
        return out;
    }
};

} // namespace physics_test
