#pragma once
// A subsystem that hooks into fixed points of the frame (input, scene
// operations, physics, animation, rendering). The world owns its systems and
// calls them in the order they were added. Main thread only.
namespace eng {

class World;
class GameObject;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual const char* Name() const = 0;
    // Step 1: read input; freeze this frame's touch state.
    virtual void PumpInput() {}
    // Step 2: scene loads and unloads due this frame.
    virtual void SceneOps() {}
    // Inside each fixed step, after FixedUpdate: push transforms, step, pull, send contacts.
    virtual void FixedStep() {}
    // After the frame's routines, before LateUpdate (animation).
    virtual void AfterUpdate() {}
    // Step 9: draw.
    virtual void Render() {}
    // After the end-of-frame routines.
    virtual void EndFrame() {}
};

} // namespace eng
