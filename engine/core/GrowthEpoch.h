#pragma once
// A process-wide count of the changes that can make an object reach further
// in the world than before other than by moving or turning: where something
// sized by its chain's scales is (Transform::MarkSizedBelow: mesh renderers),
// a local scale grown along an axis, a new parent, a subtree attached, a
// layer changed; and (from the renderer module) a renderer's mesh set or a
// mesh's bounds recomputed. A cache that sorts objects by how large they could be (the
// sight lines' blockers) keeps its answer while the count stays, and looks
// only at what registered since. Main thread only.
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

class GrowthEpoch {
public:
    static std::uint64_t Now() { return m_Count; }
    static void Bump() { ++m_Count; }
    // A scale that shrank (or stayed) along every axis, by magnitude, reaches no further.
    static void ScaleChanged(Vec3 was, Vec3 now) {
        if (std::abs(now.x) > std::abs(was.x) || std::abs(now.y) > std::abs(was.y) || std::abs(now.z) > std::abs(was.z))
            ++m_Count;
    }

private:
    static inline std::uint64_t m_Count = 0;
};

} // namespace eng
