/*
 * Decides what is worth drawing and how finely. Planes taken from a matrix are tested against
 * axis-aligned boxes, and a box's estimated share of the screen height picks its level of detail.
 */
#include "engine/render/Culling.h"

#include <algorithm>

namespace eng {

void FrustumPlanes(const Mat4& m, FrustumPlane out[6]) {
    auto row = [&](int r) { return Vec4{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Each pair is row 3 plus and minus another row, so a point inside has n·p + d >= 0. The
    // planes are not scaled to unit length; the box test needs only the sign.
    Vec4 p[6] = {{r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w}, {r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w},
                 {r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w}, {r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w},
                 {r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w}, {r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w}};
    for (int i = 0; i < 6; ++i) out[i] = {{p[i].x, p[i].y, p[i].z}, p[i].w};
}

bool BoxInFrustum(const FrustumPlane pl[6], Vec3 lo, Vec3 hi) {
    for (int i = 0; i < 6; ++i) {
        // Takes the corner farthest along the normal: if even that is behind the plane, the whole
        // box is.
        Vec3 v{pl[i].n.x >= 0 ? hi.x : lo.x, pl[i].n.y >= 0 ? hi.y : lo.y, pl[i].n.z >= 0 ? hi.z : lo.z};
        if (Dot(pl[i].n, v) + pl[i].d < 0) return false;
    }
    return true;
}

float ScreenHeightFraction(const Mat4& projection, Vec3 lo, Vec3 hi, float depth) {
    const float size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    // projection(1,1) maps a view-space height to clip space: cot(fov/2) or 1/orthographic half height.
    const float scale = projection(1, 1) * 0.5f;
    // A nonzero (3,3) marks an orthographic projection, where depth does not change the size.
    if (projection(3, 3) != 0.0f) return size * scale;
    // A box reaching the camera's plane (half its size in front of its centre) fills the screen.
    if (depth - size * 0.5f <= 0.0f) return std::max(1.0f, size * scale / std::max(depth, 1e-4f));
    return size * scale / depth;
}

int SelectLod(float height, const float* limits, int limitCount, int levels) {
    // Limits run from large to small: height 0.3 with limits 0.5, 0.2 and three levels gives 1.
    int lod = 0;
    while (lod + 1 < levels && lod < limitCount && height < limits[lod]) ++lod;
    return lod;
}

} // namespace eng
