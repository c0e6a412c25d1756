#pragma once
// The state machine an Animator runs: bool and float parameters, states that
// play a clip at a speed (optionally multiplied by a float parameter), and
// transitions from one state or from any state, on bool conditions and/or the
// state's normalised time, with a blend time. Loaded from a JSON data file;
// shared as an asset and immutable once loaded. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Json.h"

namespace eng {

enum class AnimParamType { Bool, Float };

struct AnimParameter {
    std::string name;
    AnimParamType type = AnimParamType::Bool;
    float defaultFloat = 0;
    bool defaultBool = false;
};

// Holds when the bool parameter equals `value`.
struct AnimCondition {
    int parameter = -1;
    bool value = true;
};

struct AnimState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;   // empty: the state leaves the pose at the defaults
    float speed = 1;
    int speedParameter = -1;   // a float parameter multiplying speed, or -1
    bool loop = true;
};

struct AnimTransition {
    static constexpr int AnyState = -1;
    int from = AnyState;   // a state index, or AnyState
    int to = 0;
    std::vector<AnimCondition> conditions;   // all must hold
    bool hasExitTime = false;
    float exitTime = 1;   // normalised time of the source state at which it may fire
    float duration = 0;   // blend time in seconds
    // Any-state transitions normally skip a destination that is already playing.
    bool canTransitionToSelf = false;
};

class AnimatorController : public Asset {
public:
    std::vector<AnimParameter> m_Parameters;
    std::vector<AnimState> m_States;
    std::vector<AnimTransition> m_Transitions;   // any-state ones are tried first, then in file order
    int m_DefaultState = 0;

    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;

    // Reads {"parameters": [{"name", "type": "bool"|"float", "default"}],
    // "defaultState", "states": [{"name", "clip": path or inline clip,
    // "speed", "speedParameter", "loop"}], "transitions": [{"from": state or
    // "AnyState", "to", "conditions": [{"parameter", "value"}], "exitTime",
    // "duration", "canTransitionToSelf"}]}. Clip paths load through the
    // asset hooks. Problems are appended with `where` and the JSON path; bad
    // entries are dropped and the result is always usable.
    static std::shared_ptr<AnimatorController> FromJson(const Json& json, const std::string& where,
                                                        std::vector<std::string>& problems);
    // Clips are written as their resource path when they have one, else inline.
    Json ToJson() const;
};

} // namespace eng
