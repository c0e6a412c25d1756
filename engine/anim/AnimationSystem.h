#pragma once
// Evaluates every enabled Animator once per frame, after the frame's updates
// and routines and before LateUpdate, with the scaled frame time. The world
// owns it (world.AddSystem(std::make_unique<AnimationSystem>())). Animators
// register themselves while enabled. Main thread only.
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"

namespace eng {

class Animator;

class AnimationSystem : public EngineSystem {
public:
    const char* Name() const override { return "Animation"; }
    void AfterUpdate() override;

    // Called by Animator::OnEnable / OnDisable.
    static void Register(Animator& animator);
    static void Unregister(Animator& animator);
    static std::size_t RegisteredCount();
};

// Makes Animator known to data files by name.
void RegisterAnimComponents();
// Loaders for controller and clip data files (".json") under resource paths.
void RegisterAnimAssetLoaders();

} // namespace eng
