#pragma once
// Lines of sight through the drawn scene, for a camera that keeps its subject
// in view: how far along a segment it stays clear of the renderers in the way.
// A renderer is tested by its oriented bounds (its drawn mesh's local box
// under its transform): exact for box meshes, a little generous for others.
// Main thread.
#include "engine/core/Math.h"

namespace eng {

class Transform;

// Where the segment a->b is within `radius` (world units) of the box lo..hi
// that localToWorld places in the world: the fractions 0..1 of the segment at
// which it comes that close and goes away again; false when it never does.
// Within `radius` means inside the box grown by `radius` along each of its
// axes (its corners count a little wide).
bool SegmentNearBox(const Mat4& localToWorld, Vec3 lo, Vec3 hi, Vec3 a, Vec3 b, float radius, float& enter, float& leave);

// What blocks a sight line: enabled mesh renderers that are not skinned, on a
// layer in layerMask, with an opaque material, at least minSpan long along two
// of their box's axes (slabs, not props), and not on `exclude` or below it.
struct SightBlockers {
    int layerMask = 1;                  // bit per layer
    float radius = 0;                   // the eye keeps this far from every blocker
    float minSpan = 0;
    const Transform* exclude = nullptr; // the subject's own objects
};

// How far from `subject` towards `eye` the line stays clear: the fraction 0..1
// of the segment up to where an eye of the blockers' radius would first touch
// a blocker that the line crosses, or one that it passes close by at the eye
// end (1: nothing in the way). Blockers already within the radius of the
// subject are passed over (moving the eye nearer would not help).
float ClearSightFraction(Vec3 subject, Vec3 eye, const SightBlockers& blockers);

} // namespace eng
