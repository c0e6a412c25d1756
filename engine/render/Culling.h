#pragma once
// The renderer's per-camera decisions about one renderer, kept apart so they
// can be checked without GL: is its world box inside the camera's frustum,
// and how tall does it look on screen (which, in pixels, picks its level of
// detail).
#include "engine/core/Math.h"

namespace eng {

struct FrustumPlane {
    Vec3 n;
    float d;   // a point p is inside when Dot(n, p) + d >= 0
};

// The six planes of a view-projection matrix (left, right, bottom, top, near, far).
void FrustumPlanes(const Mat4& viewProj, FrustumPlane out[6]);
// False only when the box lies wholly outside one plane (a box near a corner may pass).
bool BoxInFrustum(const FrustumPlane planes[6], Vec3 lo, Vec3 hi);

// The box's largest side as a fraction of the viewport's height, seen at
// `depth` (distance in front of the camera along its view direction) through
// `projection`; perspective when projection(3,3) is 0, orthographic otherwise.
// A box reaching the camera plane counts as filling the screen (1 or more).
float ScreenHeightFraction(const Mat4& projection, Vec3 lo, Vec3 hi, float depth);

// The level of detail for a renderer `height` tall on screen (in the limits'
// unit): 0 (the full mesh) until it is smaller than limits[0], then 1 until
// smaller than limits[1], and so on; `levels` is how many levels there are
// (the full mesh counts).
int SelectLod(float height, const float* limits, int limitCount, int levels);

} // namespace eng
