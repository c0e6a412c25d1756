#pragma once
// A keyframed animation of bones or child transforms: curves of local
// position, rotation (Euler degrees, so a key may turn more than half a turn
// from the previous one) or scale, each addressed by a transform path from the
// animated object ("Armature/Hips/Spine"). Shared as an asset by animator
// controllers; immutable once loaded. Main thread only.
#include <cstdint>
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

    // Curve m_Curves[curve] sampled at a time, with its value as a rotation
    // (Quat::Euler) for rotation curves: the same bits as Sample, kept until
    // the clip is asked at another time or loop flag, so the animators playing
    // it in step (a crowd started together) share one evaluation.
    struct CurveSample {
        Vec3 value;
        Quat rotation;
    };
    const CurveSample& SampleShared(std::size_t curve, float time, bool loop) const;

    // Reads {"length", "loop", "curves": [{"path", "property", "interpolation",
    // "keys": [[t, x, y, z], ...]}]}. Problems are appended with `where` and the
    // JSON path; bad curves are dropped, so the result is always usable.
    static std::shared_ptr<AnimationClip> FromJson(const Json& json, const std::string& where,
                                                   std::vector<std::string>& problems);
    Json ToJson() const;

private:
    mutable std::uint32_t m_SharedTime = 0;      // the bits of the time m_Shared was sampled at
    mutable bool m_SharedLoop = false;
    mutable std::uint32_t m_SharedGeneration = 0; // 0: nothing kept
    mutable std::vector<CurveSample> m_Shared;    // per curve
    mutable std::vector<std::uint32_t> m_SharedAt; // per curve: the generation its sample is from
};

const char* ClipPropertyName(ClipProperty p);

} // namespace eng
