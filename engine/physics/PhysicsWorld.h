#pragma once
// The physics system: owns every Bullet object behind the Rigidbody and
// Collider components. In each fixed step it pushes moved transforms, steps
// Bullet once (0.02 s, no substeps), writes dynamic bodies' poses back, then
// sends trigger callbacks, then collision callbacks (rules in
// docs/ARCHITECTURE.md, "Physics events"). One per World: add it with
// world.AddSystem(std::make_unique<eng::PhysicsWorld>()) before objects with
// colliders wake (they join Bullet as they are enabled; objects enabled
// earlier are picked up at the first step). Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

namespace eng {

class Collider;
class Rigidbody;
enum class ForceMode;

struct DebugLine {
    Vec3 from, to;
    Color color;
};

// Counts of the last step, for reports and the debug overlay.
struct PhysicsStats {
    int bodies = 0;            // Rigidbody components in physics
    int colliders = 0;         // Collider components in physics
    int touchingPairs = 0;     // collider pairs touching after the last step
    int triggerEvents = 0;     // enter and exit callbacks sent in the last step (per pair)
    int collisionEvents = 0;   // collision enters sent in the last step (per pair)
};

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    const char* Name() const override { return "Physics"; }
    void FixedStep() override;
    // Structural changes of the frame (new colliders' settings, removals)
    // reach Bullet at its end, so the next fixed step finds them done.
    void EndFrame() override;

    // The physics system of the current world, or nullptr.
    static PhysicsWorld* Current();

    // World gravity in m/s² (default (0, -9.81, 0)); bodies with gravity on follow changes.
    Vec3 GetGravity() const;
    void SetGravity(Vec3 gravity);
    // The current physics world's gravity, or the default when there is none.
    static Vec3 CurrentGravity();

    // Collision matrix over the 32 object layers (eng::Layers): whether
    // colliders on layers a and b may meet at all (both ways). All pairs meet
    // by default. A body's solid colliders are filtered by the body object's
    // layer; triggers and static colliders by their own object's layer.
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;
    // By layer names (eng::Layers::SetName); warns and does nothing for an unknown name.
    void SetLayerCollision(std::string_view a, std::string_view b, bool collide);
    // The layers layer a meets, bit i = layer i.
    std::uint32_t GetLayerMask(int a) const;

    // Debug drawing of colliders: the app switches it on (option --debug-physics)
    // and the renderer draws CollectDebugLines (see PhysicsDebugDraw.h).
    void SetDebugDraw(bool on) { m_DebugDraw = on; }
    bool IsDebugDraw() const { return m_DebugDraw; }
    // Appends the wireframe of every collider in physics, in world space:
    // triggers green, static grey, dynamic orange (brown asleep), kinematic blue.
    void CollectDebugLines(std::vector<DebugLine>& out) const;

    const PhysicsStats& Stats() const { return m_Stats; }

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    // Component plumbing (called by Collider and Rigidbody).
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void BodySettingsChanged(Rigidbody& b);
    Vec3 BodyVelocity(const Rigidbody& b, bool angular) const;
    void SetBodyVelocity(Rigidbody& b, Vec3 v, bool angular);
    void AddBodyForce(Rigidbody& b, Vec3 f, ForceMode mode, bool torque);
    bool BodySleeping(const Rigidbody& b) const;
    void WakeBody(Rigidbody& b);

    // The phases of FixedStep, in order, each under a profile scope.
    void JoinEnabledObjects();
    void PushPhase();
    void StepPhase();
    void PullPhase();
    void ContactsPhase();
    void CallbacksPhase();

    std::unique_ptr<Impl> m_Impl;
    PhysicsStats m_Stats;
    bool m_DebugDraw = false;
};

} // namespace eng
