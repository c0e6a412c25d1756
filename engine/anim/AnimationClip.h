#pragma once
// A keyframed animation of bones or child transforms: curves of local
// position, rotation (Euler degrees, so a key may turn more than half a turn
// from the previous one) or scale, each addressed by a transform path from the
// animated object ("Armature/Hips/Spine"). Shared as an asset by animator
// controllers; immutable once loaded. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"

namespace eng {

enum class ClipProperty { Position, Rotation, Scale };
// Linear: straight between keys. Smooth: a Catmull-Rom spline through the keys.
enum class ClipInterpolation { Linear, Smooth };

struct ClipKey {
    float time = 0;   // seconds from the clip's start
    Vec3 value;
};

struct ClipCurve {
    std::string path;   // transform path from the animated object; empty: the object itself
    ClipProperty property = ClipProperty::Rotation;
    ClipInterpolation interpolation = ClipInterpolation::Smooth;
    std::vector<ClipKey> keys;   // sorted by time, at least one
};

class AnimationClip : public Asset {
public:
    float m_Length = 1.0f;   // seconds; > 0
    bool m_Loop = true;      // states use this unless they say otherwise
    std::vector<ClipCurve> m_Curves;

    // The curve's value at a time in seconds. Looping clips wrap the time into
    // [0, length) and let smooth curves run through the seam; otherwise the
    // time is clamped to the curve's first and last keys.
    Vec3 Sample(const ClipCurve& curve, float time, bool loop) const;

    // Reads {"length", "loop", "curves": [{"path", "property", "interpolation",
    // "keys": [[t, x, y, z], ...]}]}. Problems are appended with `where` and the
    // JSON path; bad curves are dropped, so the result is always usable.
    static std::shared_ptr<AnimationClip> FromJson(const Json& json, const std::string& where,
                                                   std::vector<std::string>& problems);
    Json ToJson() const;
};

const char* ClipPropertyName(ClipProperty p);

} // namespace eng
