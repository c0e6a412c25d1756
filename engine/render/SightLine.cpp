#include "engine/render/SightLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/GrowthEpoch.h"
#include "engine/core/Handle.h"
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

// Whether a renderer could block a query of this layer mask and span, by
// what stays true while GrowthEpoch stays: not skinned, on the layers, with
// a mesh, MaySpan.
bool MayBlock(const Renderer& r, const SightBlockers& q) {
    // Skinned ones first: their bounds cost a pose.
    if (r.AsSkinned() || !((unsigned(q.layerMask) >> unsigned(r.GetGameObject().GetLayer() & 31)) & 1u)) return false;
    const Mesh* mesh = r.DrawnMesh();
    return mesh && (q.minSpan <= 0 || MaySpan(r.GetTransform(), *mesh, q.minSpan));
}

// The renderers that may block one kind of query (layer mask and span), a
// superset of those that MayBlock now: the registered ones that did when the
// list was built or when they registered since, while nothing GrowthEpoch
// counts has happened. Where they are and the rest of Blocks is asked of
// each at every query. Entries may have unregistered or died since (their
// handles read empty).
struct Candidates {
    int layerMask = 0;
    float minSpan = 0;
    bool built = false;
    std::uint64_t epoch = 0;          // GrowthEpoch when built
    std::uint64_t registration = 0;   // Renderer::LastRegistration() when last brought up to date
    std::vector<Handle<Renderer>> renderers;
};

const std::vector<Handle<Renderer>>& CandidatesFor(const SightBlockers& q) {
    static std::vector<Candidates> kinds;   // a few: each camera asks for its own layers
    Candidates* c = nullptr;
    for (Candidates& k : kinds)
        if (k.layerMask == q.layerMask && k.minSpan == q.minSpan) c = &k;
    if (!c) {
        if (kinds.size() >= 4) kinds.erase(kinds.begin());
        c = &kinds.emplace_back();
        c->layerMask = q.layerMask;
        c->minSpan = q.minSpan;
    }
    if (!c->built || c->epoch != GrowthEpoch::Now()) {
        c->renderers.clear();
        for (Renderer* r : Renderer::All())
            if (MayBlock(*r, q)) c->renderers.emplace_back(r);
        // Read after the scan: a shape mesh that DrawnMesh built counts itself.
        c->epoch = GrowthEpoch::Now();
        c->registration = Renderer::LastRegistration();
        c->built = true;
    } else if (c->registration != Renderer::LastRegistration()) {
        // Registrations since (particles, pooled props): only they are new.
        static std::vector<Renderer*> added;
        added.clear();
        Renderer::RegisteredAfter(c->registration, added);
        c->registration = Renderer::LastRegistration();
        auto& list = c->renderers;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const Handle<Renderer>& h) { return !h || !h->IsRegistered(); }),
                   list.end());
        for (Renderer* r : added) {
            if (!MayBlock(*r, q)) continue;
            if (std::none_of(list.begin(), list.end(), [r](const Handle<Renderer>& h) { return h.Get() == r; }))
                list.emplace_back(r);
        }
    }
    return c->renderers;
}

} // namespace

float ClearSightFraction(Vec3 subject, Vec3 eye, const SightBlockers& q) {
    const Vec3 lo{std::min(subject.x, eye.x) - q.radius, std::min(subject.y, eye.y) - q.radius,
                  std::min(subject.z, eye.z) - q.radius};
    const Vec3 hi{std::max(subject.x, eye.x) + q.radius, std::max(subject.y, eye.y) + q.radius,
                  std::max(subject.z, eye.z) + q.radius};
    float clear = 1;
    for (const Handle<Renderer>& h : CandidatesFor(q)) {
        const Renderer* r = h.Get();
        if (!r || !r->IsRegistered()) continue;
        const Mesh* mesh = r->DrawnMesh();
        if (!mesh) continue;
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
