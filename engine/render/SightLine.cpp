#include "engine/render/SightLine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {

// How much the matrix stretches its i-th axis.
float AxisScale(const Mat4& m, int i) { return Vec3{m.m[i * 4], m.m[i * 4 + 1], m.m[i * 4 + 2]}.Length(); }

} // namespace

bool SegmentNearBox(const Mat4& localToWorld, Vec3 lo, Vec3 hi, Vec3 a, Vec3 b, float radius, float& enter, float& leave) {
    // In the box's own space the grown box is a plain box again: the radius
    // shrinks by each axis's scale.
    const Mat4 toLocal = localToWorld.Inverse();
    const Vec3 la = toLocal.MultiplyPoint3x4(a), lb = toLocal.MultiplyPoint3x4(b);
    const Vec3 d = lb - la;
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        const float scale = AxisScale(localToWorld, i);
        if (scale < 1e-9f) return false;   // a flattened box hides nothing
        const float grow = radius / scale, lo_i = lo[i] - grow, hi_i = hi[i] + grow;
        if (std::abs(d[i]) < 1e-12f) {
            if (la[i] < lo_i || la[i] > hi_i) return false;
            continue;
        }
        float in = (lo_i - la[i]) / d[i], out = (hi_i - la[i]) / d[i];
        if (in > out) std::swap(in, out);
        t0 = std::max(t0, in);
        t1 = std::min(t1, out);
        if (t0 > t1) return false;
    }
    enter = t0;
    leave = t1;
    return true;
}

namespace {

// The rest of what makes a blocker, past its kind and layer.
bool Blocks(const Renderer& r, const Mesh& mesh, const SightBlockers& q) {
    if (q.exclude && (&r.GetTransform() == q.exclude || r.GetTransform().IsChildOf(*q.exclude))) return false;
    if (q.minSpan > 0) {
        const Mat4& m = r.GetTransform().GetLocalToWorld();
        int spans = 0;
        for (int i = 0; i < 3; ++i)
            if ((mesh.boundsMax[i] - mesh.boundsMin[i]) * AxisScale(m, i) >= q.minSpan) ++spans;
        if (spans < 2) return false;
    }
    const auto& mats = r.GetSharedMaterials();
    return mats.empty() || std::any_of(mats.begin(), mats.end(), [](const auto& m) { return !m || !m->IsBlended(); });
}

// Whether the renderer could be minSpan long along two of its box's axes:
// each axis's world scale is at most its own |scale| times, for every
// ancestor, that ancestor's largest |scale| (a rotation keeps lengths), with
// room for rounding. False rules it out as a blocker without working out its
// world matrix or bounds (every moving prop's, each frame).
bool MaySpan(const Transform& t, const Mesh& mesh, float minSpan) {
    float chain = 1.001f;
    for (const Transform* p = t.GetParent(); p; p = p->GetParent()) {
        const Vec3 s = p->GetLocalScale();
        chain *= std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    }
    const Vec3 own = t.GetLocalScale();
    int spans = 0;
    for (int i = 0; i < 3; ++i)
        if ((mesh.boundsMax[i] - mesh.boundsMin[i]) * std::abs(own[i]) * chain >= minSpan) ++spans;
    return spans >= 2;
}

} // namespace

float ClearSightFraction(Vec3 subject, Vec3 eye, const SightBlockers& q) {
    const Vec3 lo{std::min(subject.x, eye.x) - q.radius, std::min(subject.y, eye.y) - q.radius,
                  std::min(subject.z, eye.z) - q.radius};
    const Vec3 hi{std::max(subject.x, eye.x) + q.radius, std::max(subject.y, eye.y) + q.radius,
                  std::max(subject.z, eye.z) + q.radius};
    float clear = 1;
    for (const Renderer* r : Renderer::All()) {
        // Skinned ones first: their bounds cost a pose.
        if (r->AsSkinned() || !((unsigned(q.layerMask) >> unsigned(r->GetGameObject().GetLayer() & 31)) & 1u)) continue;
        const Mesh* mesh = r->DrawnMesh();
        if (!mesh || (q.minSpan > 0 && !MaySpan(r->GetTransform(), *mesh, q.minSpan))) continue;
        Vec3 rlo, rhi;
        r->WorldBoundsOf(mesh, rlo, rhi);
        if (rhi.x < lo.x || rlo.x > hi.x || rhi.y < lo.y || rlo.y > hi.y || rhi.z < lo.z || rlo.z > hi.z) continue;
        if (!Blocks(*r, *mesh, q)) continue;
        const Mat4& m = r->GetTransform().GetLocalToWorld();
        float enter, leave, lineEnter, lineLeave;
        if (!SegmentNearBox(m, mesh->boundsMin, mesh->boundsMax, subject, eye, q.radius, enter, leave) || enter <= 0)
            continue;
        // The line itself crosses it, or the eye end would touch it.
        const bool crosses = SegmentNearBox(m, mesh->boundsMin, mesh->boundsMax, subject, eye, 0, lineEnter, lineLeave);
        if (crosses || leave >= 1) clear = std::min(clear, enter);
    }
    return clear;
}

} // namespace eng
