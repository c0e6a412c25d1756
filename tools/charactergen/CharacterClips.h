#pragma once
// The characters' animation clips and state machines, written as poses over
// time: each clip is a function of its phase sampled into smooth keys for
// every bone, so every state animates the same channels and blends cleanly.
// Plain CPU code; any thread that owns the result.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "tools/charactergen/CharacterRig.h"

namespace chargen {

// How the runner's behaviour script poses "BodyParts2" while she rolls down a
// slope (sitting): leant back about x and moved forward. The sitting ball is
// placed so that, posed like this, it sits on the spin axis of "BodyParts"
// RollBallHeight above the ground. For the tucked tumble "BodyParts2" stays at
// rest and "BodyParts" turns about its own origin, so that ball is centred there.
constexpr float RollLeanX = -70.0f;
constexpr Vec3 RollOffset{-0.05f, 0, 1.45f};
constexpr float RollBallHeight = 0.5f;

struct NamedClip {
    std::string state;       // state name in the controller ("Run", "ExtraLanding")
    std::string parameter;   // the bool that selects it; empty for the default state
    std::shared_ptr<eng::AnimationClip> clip;
};

// Every clip of a character, the default state ("Idle") first. Clip resource
// paths are set to ClipFolder(kind) + "/" + state.
std::vector<NamedClip> MakeClips(CharacterKind kind, const Skeleton& skeleton);

// The state machine over those clips: each bool enters its state from any
// state and leaving it returns to "Idle"; "Run" plays at "runSpeed" times
// its speed; "ExtraLanding" and "Throw" play once and hold ("Throw" goes back
// to "Idle" when it ends).
std::shared_ptr<eng::AnimatorController> MakeController(CharacterKind kind, const std::vector<NamedClip>& clips);

} // namespace chargen
