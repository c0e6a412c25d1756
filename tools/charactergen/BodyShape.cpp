/*
 * Turns a body described as overlapping ellipsoids and tapered capsules into a skinned, coloured
 * triangle mesh with one blend shape for fat. The parts are merged into a single smooth distance
 * field, negative inside, and everything else is read from that field: its zero level gives the
 * surface, its slope the normals, and the distances to the single parts give the bone weights and
 * fat offsets. Polygonize samples the field on a grid and makes one vertex per cell the surface
 * passes through. BuildSkinnedMesh then cuts the triangles along colour borders, splits vertices
 * by colour, adds decals and writes the bind poses.
 */
#include "tools/charactergen/BodyShape.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace chargen {

using eng::Cross;
using eng::Dot;

namespace {

// Polynomial smooth minimum: equals min(a, b) when they differ by more than k.
float SmoothMin(float a, float b, float k) {
    // A blend of zero would divide by zero below; it means a hard join.
    if (k <= 0) return std::min(a, b);
    float h = eng::Clamp01(0.5f + 0.5f * (b - a) / k);
    // The second term dips below both inputs where they are close, which fills the crease between
    // two parts. With a = b = 0.10 and k = 0.04, h is 0.5 and the result is 0.10 - 0.04 / 4 =
    // 0.09. The dip is never more than k / 4.
    return eng::Lerp(b, a, h) - k * h * (1.0f - h);
}

// Decides which parts may share skin weights and fat at a point. The torso mixes with everything
// but hair, and hair only with the head. Two other chains never mix, so parts that merely come
// close to each other do not drag each other's skin along.
bool Compatible(Chain a, Chain b) {
    if (a == b) return true;
    if (a == Chain::Torso || b == Chain::Torso) return a != Chain::Hair && b != Chain::Hair;
    return (a == Chain::Head && b == Chain::Hair) || (a == Chain::Hair && b == Chain::Head);
}

} // namespace

// Signed distance to one part, negative inside. For an ellipsoid a is the centre and b the three
// radii, which must not be zero; for a capsule a and b are the ends, with radii ra and rb.
float BodyPart::Distance(Vec3 p) const {
    if (kind == Kind::Ellipsoid) {
        Vec3 q = p - a;
        Vec3 s{q.x / b.x, q.y / b.y, q.z / b.z};
        float k = s.Length();
        // At the centre the gradient vanishes and the formula below would be 0 / 0; the surface is
        // the smallest radius away.
        if (k < 1e-6f) return -std::min({b.x, b.y, b.z});
        // First-order distance: (|q/r| - 1) over the length of its gradient.
        Vec3 g{s.x / b.x, s.y / b.y, s.z / b.z};
        // Exact for a sphere: with radius 2 and a point 3 from the centre, k = 1.5 and |g| = 0.75,
        // so the result is 0.5 * 1.5 / 0.75 = 1. For stretched radii it is an estimate that is
        // good near the surface.
        return (k - 1.0f) * k / g.Length();
    }
    Vec3 ab = b - a;
    float l2 = Dot(ab, ab);
    // Where the point falls along the axis, held to its ends. A capsule with both ends in one
    // place counts as a sphere of radius ra.
    float t = l2 > 1e-12f ? eng::Clamp01(Dot(p - a, ab) / l2) : 0.0f;
    return (p - (a + ab * t)).Length() - eng::Lerp(ra, rb, t);
}

// Folds the parts together one by one, each with its own blend; the first part's blend is not
// used. A smooth minimum depends on the order of its inputs, so reordering the parts can change
// the shape slightly where three or more meet.
float BodyShape::Distance(Vec3 p) const {
    // With no parts every point counts as outside.
    if (m_Parts.empty()) return 1.0f;
    float d = m_Parts[0].Distance(p);
    for (std::size_t i = 1; i < m_Parts.size(); ++i) {
        const BodyPart& part = m_Parts[i];
        // A part whose bounding sphere lies farther than d + blend cannot change
        // the smooth minimum: skip it (most of the grid is far from most parts).
        Vec3 centre;
        float radius;
        if (part.kind == BodyPart::Kind::Ellipsoid) {
            centre = part.a;
            radius = std::max({part.b.x, part.b.y, part.b.z});
        } else {
            centre = (part.a + part.b) * 0.5f;
            radius = (part.b - part.a).Length() * 0.5f + std::max(part.ra, part.rb);
        }
        // With d = 0.10, blend 0.05 and radius 0.20 the reach is 0.35: a part centred 0.40 away
        // has its surface at least 0.20 off, more than 0.15, so it is skipped. Comparing squares
        // saves a root; a reach that is not positive is not squared, and the part is simply
        // evaluated.
        float reach = d + part.blend + radius;
        if (reach > 0 && (p - centre).SqrLength() > reach * reach) continue;
        d = SmoothMin(d, part.Distance(p), part.blend);
    }
    return d;
}

// Central differences, at the cost of six Distance calls. The result points outwards, and its
// length is the field's slope, not 1, so callers that want a normal must normalise it.
Vec3 BodyShape::Gradient(Vec3 p) const {
    const float h = 0.0015f;
    return Vec3{Distance(p + Vec3{h, 0, 0}) - Distance(p - Vec3{h, 0, 0}),
                Distance(p + Vec3{0, h, 0}) - Distance(p - Vec3{0, h, 0}),
                Distance(p + Vec3{0, 0, h}) - Distance(p - Vec3{0, 0, h})} /
           (2 * h);
}

// Moves a point onto the surface with up to four Newton steps along the gradient. Dividing by the
// squared slope gives the right step length where the slope is not 1, as in blended areas.
Vec3 BodyShape::Project(Vec3 p) const {
    for (int i = 0; i < 4; ++i) {
        float d = Distance(p);
        Vec3 g = Gradient(p);
        float g2 = g.SqrLength();
        // Where the field is flat, such as midway inside a part, there is no direction to go; the
        // point stays where it is.
        if (g2 < 1e-8f) break;
        p -= g * (d / g2);
        // Tests the distance from before the step, so the last small correction has already been
        // made.
        if (std::fabs(d) < 1e-4f) break;
    }
    return p;
}

// Fills in bones, weights, fat offset and nearest part for a surface point p with unit normal n.
// Needs at least one part. Position and normal in out are left alone, and p and n are copies, so a
// vertex may pass its own fields.
void BodyShape::Describe(Vec3 p, Vec3 n, SurfaceVertex& out) const {
    std::vector<float> d(m_Parts.size());
    int nearest = 0;
    for (std::size_t i = 0; i < m_Parts.size(); ++i) {
        d[i] = m_Parts[i].Distance(p);
        if (d[i] < d[std::size_t(nearest)]) nearest = int(i);
    }
    out.nearestPart = nearest;
    Chain home = m_Parts[std::size_t(nearest)].chain;
    std::map<int, float> byBone;
    float fatSum = 0, fatW = 0;
    for (std::size_t i = 0; i < m_Parts.size(); ++i) {
        const BodyPart& part = m_Parts[i];
        if (!Compatible(part.chain, home)) continue;
        float rel = d[i] - d[std::size_t(nearest)];
        // Weight falls with the extra distance over the nearest part: that part gives 1, one 0.02
        // further gives 0.37. Parts on the same bone add up. As the nearest part is compatible
        // with itself, the sum is at least 1 and the divisions below cannot be by zero.
        byBone[part.bone] += std::exp(-rel / 0.02f);
        float wf = std::exp(-rel / 0.045f);   // wider than the skin weights: the fat spreads round
        fatSum += wf * part.fat.Along(n);
        fatW += wf;
    }
    // The weighted average thickness, laid along the normal, so the fat shape swells straight
    // outwards.
    out.fatDelta = fatW > 0 ? n * (fatSum / fatW) : Vec3{};

    std::vector<std::pair<float, int>> ranked;
    for (auto [bone, w] : byBone) ranked.push_back({w, bone});
    std::sort(ranked.begin(), ranked.end(), [](auto x, auto y) { return x.first > y.first; });
    float total = 0;
    int count = 0;
    // Only the four strongest bones count; a vertex has four slots.
    for (std::size_t i = 0; i < ranked.size() && count < 4; ++i) total += ranked[i].first, ++count;
    out.weights = {};
    out.bones = {};
    float kept = 0;
    for (int i = 0; i < count; ++i) {
        float w = ranked[std::size_t(i)].first / total;
        // Slight influences are dropped and the rest scaled back to a sum of 1: 0.70, 0.27 and
        // 0.03 become 0.72, 0.28 and an empty slot. The order is descending, so the empty slots
        // are at the end, with weight 0 and bone 0.
        if (i > 0 && w < 0.04f) continue;
        out.weights[std::size_t(i)] = w;
        // Stored in a byte, so bone numbers must stay below 256.
        out.bones[std::size_t(i)] = std::uint8_t(ranked[std::size_t(i)].second);
        kept += w;
    }
    for (float& w : out.weights) w /= kept;
}

// Extracts the surface as quads with one vertex per crossed cell: box the parts, sample the field
// at the grid points, place the vertices, then join the four cells around each grid edge that
// crosses the surface. Both lists are replaced, and stay empty for a shape without parts.
void BodyShape::Polygonize(std::vector<SurfaceVertex>& vertices, std::vector<std::uint32_t>& triangles) const {
    vertices.clear();
    triangles.clear();
    if (m_Parts.empty()) return;
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const BodyPart& p : m_Parts) {
        Vec3 pmin, pmax;
        if (p.kind == BodyPart::Kind::Ellipsoid) {
            pmin = p.a - p.b;
            pmax = p.a + p.b;
        } else {
            float r = std::max(p.ra, p.rb);
            for (int k = 0; k < 3; ++k) {
                pmin[k] = std::min(p.a[k], p.b[k]) - r;
                pmax[k] = std::max(p.a[k], p.b[k]) + r;
            }
        }
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], pmin[k]), hi[k] = std::max(hi[k], pmax[k]);
    }
    const float h = m_CellSize;
    // Three cells of margin leave room for the bulge that blending adds outside the parts, and
    // keep the surface off the border, where an edge does not have four cells around it.
    lo -= Vec3{3 * h, 3 * h, 3 * h};
    hi += Vec3{3 * h, 3 * h, 3 * h};
    const int nx = int(std::ceil((hi.x - lo.x) / h)), ny = int(std::ceil((hi.y - lo.y) / h)),
              nz = int(std::ceil((hi.z - lo.z) / h));
    // There is one more point than cells on each axis, so the two index functions are not
    // interchangeable. X runs fastest in both.
    auto pointIndex = [&](int i, int j, int k) { return std::size_t(i) + std::size_t(nx + 1) * (std::size_t(j) + std::size_t(ny + 1) * std::size_t(k)); };
    auto cellIndex = [&](int i, int j, int k) { return std::size_t(i) + std::size_t(nx) * (std::size_t(j) + std::size_t(ny) * std::size_t(k)); };
    auto pointPos = [&](int i, int j, int k) { return lo + Vec3{float(i) * h, float(j) * h, float(k) * h}; };

    // A coarse pass first: fine points far from the surface only need its sign,
    // which the nearest coarse point already gives.
    const int step = 4;
    // The extra step covers fine points that round up to a coarse point past the grid's end: with
    // nx = 10, point 10 maps to (10 + 2) / 4 = 3, while 10 / 4 is 2.
    const int cx = nx / step + 1, cy = ny / step + 1, cz = nz / step + 1;
    std::vector<float> coarse(std::size_t(cx + 1) * std::size_t(cy + 1) * std::size_t(cz + 1));
    auto coarseIndex = [&](int i, int j, int k) { return std::size_t(i) + std::size_t(cx + 1) * (std::size_t(j) + std::size_t(cy + 1) * std::size_t(k)); };
    for (int k = 0; k <= cz; ++k)
        for (int j = 0; j <= cy; ++j)
            for (int i = 0; i <= cx; ++i) coarse[coarseIndex(i, j, k)] = Distance(pointPos(i * step, j * step, k * step));
    // Ten cells. A fine point is at most two cells per axis, about 3.5 in all, from its coarse
    // point, so with a slope near 1 the sign cannot change in between; the rest is margin for
    // steeper spots.
    const float farEnough = 2.5f * float(step) * h;
    std::vector<float> f(std::size_t(nx + 1) * std::size_t(ny + 1) * std::size_t(nz + 1));
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                // Adding half a step before the division rounds to the nearest coarse point.
                float near = coarse[coarseIndex((i + step / 2) / step, (j + step / 2) / step, (k + step / 2) / step)];
                f[pointIndex(i, j, k)] = std::fabs(near) > farEnough ? near : Distance(pointPos(i, j, k));
            }

    // -1 marks a cell without a vertex; emitQuad relies on it.
    std::vector<int> cellVertex(std::size_t(nx) * std::size_t(ny) * std::size_t(nz), -1);
    // Bit 0 of a corner's number is its x, bit 1 its y and bit 2 its z. The edge table lists the
    // four edges along x, then y, then z.
    static const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    static const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                float v[8];
                int inside = 0;
                for (int c = 0; c < 8; ++c) {
                    v[c] = f[pointIndex(i + corner[c][0], j + corner[c][1], k + corner[c][2])];
                    inside += v[c] < 0;
                }
                // All corners on one side: the surface does not pass through this cell.
                if (inside == 0 || inside == 8) continue;
                Vec3 sum;
                int n = 0;
                for (const auto& e : edges) {
                    float a = v[e[0]], b = v[e[1]];
                    if ((a < 0) == (b < 0)) continue;
                    // Where the field would be zero on a straight line between the ends: a = 0.01
                    // and b = -0.03 give t = 0.25. The signs differ, so a - b is never zero.
                    float t = a / (a - b);
                    Vec3 pa = pointPos(i + corner[e[0]][0], j + corner[e[0]][1], k + corner[e[0]][2]);
                    Vec3 pb = pointPos(i + corner[e[1]][0], j + corner[e[1]][1], k + corner[e[1]][2]);
                    sum += eng::Lerp(pa, pb, t);
                    ++n;
                }
                SurfaceVertex sv;
                // The average of the crossings lies a little off a curved surface, so it is pulled
                // back on. A cell with mixed signs has at least one crossed edge, so n is not
                // zero.
                sv.position = Project(sum / float(n));
                // Keep the vertex near its cell so thin parts do not fold.
                Vec3 cellLo = pointPos(i, j, k);
                for (int a = 0; a < 3; ++a)
                    sv.position[a] = std::clamp(sv.position[a], cellLo[a] - 0.5f * h, cellLo[a] + 1.5f * h);
                // Taken after the clamp, so normal and weights belong to the final position.
                sv.normal = Gradient(sv.position).Normalized();
                Describe(sv.position, sv.normal, sv);
                cellVertex[cellIndex(i, j, k)] = int(vertices.size());
                vertices.push_back(sv);
            }

    // Adds two triangles for four cell vertices given in order round their shared edge. A quad
    // that lacks one of them is dropped.
    auto emitQuad = [&](int a, int b, int c, int d) {
        if (a < 0 || b < 0 || c < 0 || d < 0) return;
        const Vec3 &pa = vertices[std::size_t(a)].position, &pb = vertices[std::size_t(b)].position,
                   &pc = vertices[std::size_t(c)].position, &pd = vertices[std::size_t(d)].position;
        Vec3 n = vertices[std::size_t(a)].normal + vertices[std::size_t(b)].normal + vertices[std::size_t(c)].normal +
                 vertices[std::size_t(d)].normal;
        auto tri = [&](int x, int y, int z) {
            const Vec3 &px = vertices[std::size_t(x)].position, &py = vertices[std::size_t(y)].position,
                       &pz = vertices[std::size_t(z)].position;
            // The loops below do not track which end of the edge is inside; each triangle is
            // turned to face the way the four normals point.
            if (Dot(Cross(py - px, pz - px), n) < 0) std::swap(y, z);
            triangles.push_back(std::uint32_t(x));
            triangles.push_back(std::uint32_t(y));
            triangles.push_back(std::uint32_t(z));
        };
        // Split along the shorter diagonal.
        if ((pa - pc).SqrLength() <= (pb - pd).SqrLength()) {
            tri(a, b, c);
            tri(a, c, d);
        } else {
            tri(a, b, d);
            tri(b, c, d);
        }
    };
    // Edges along x. Each is shared by the four cells around it, which are one lower in j, in k,
    // in both or in neither; j and k start at 1 so that the lower ones exist. The next two loops
    // do the same for edges along y and z.
    for (int k = 1; k < nz; ++k)
        for (int j = 1; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                float a = f[pointIndex(i, j, k)], b = f[pointIndex(i + 1, j, k)];
                if ((a < 0) == (b < 0)) continue;
                emitQuad(cellVertex[cellIndex(i, j - 1, k - 1)], cellVertex[cellIndex(i, j, k - 1)],
                         cellVertex[cellIndex(i, j, k)], cellVertex[cellIndex(i, j - 1, k)]);
            }
    for (int k = 1; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 1; i < nx; ++i) {
                float a = f[pointIndex(i, j, k)], b = f[pointIndex(i, j + 1, k)];
                if ((a < 0) == (b < 0)) continue;
                emitQuad(cellVertex[cellIndex(i - 1, j, k - 1)], cellVertex[cellIndex(i, j, k - 1)],
                         cellVertex[cellIndex(i, j, k)], cellVertex[cellIndex(i - 1, j, k)]);
            }
    for (int k = 0; k < nz; ++k)
        for (int j = 1; j < ny; ++j)
            for (int i = 1; i < nx; ++i) {
                float a = f[pointIndex(i, j, k)], b = f[pointIndex(i, j, k + 1)];
                if ((a < 0) == (b < 0)) continue;
                emitQuad(cellVertex[cellIndex(i - 1, j - 1, k)], cellVertex[cellIndex(i, j - 1, k)],
                         cellVertex[cellIndex(i, j, k)], cellVertex[cellIndex(i - 1, j, k)]);
            }
}

namespace {

// Area-weighted vertex normals of a triangle list.
std::vector<Vec3> FaceNormals(const std::vector<Vec3>& pos, const std::vector<std::uint32_t>& tris) {
    std::vector<Vec3> n(pos.size());
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        Vec3 a = pos[tris[t]], b = pos[tris[t + 1]], c = pos[tris[t + 2]];
        // Not normalised on purpose: its length is twice the triangle's area, and that does the
        // weighting.
        Vec3 fn = Cross(b - a, c - a);
        n[tris[t]] += fn;
        n[tris[t + 1]] += fn;
        n[tris[t + 2]] += fn;
    }
    for (Vec3& v : n) v = v.Normalized();
    return n;
}

// Any unit vector at right angles to n.
Vec3 Perpendicular(Vec3 n) {
    // Crossing with an axis nearly parallel to n would give almost nothing to normalise, so a
    // steep n uses x instead of y.
    Vec3 t = std::fabs(n.y) < 0.9f ? Cross(Vec3{0, 1, 0}, n) : Cross(Vec3{1, 0, 0}, n);
    return t.Normalized();
}

} // namespace

// Needs a shape and at least one colour in the recipe. The order matters: the fat normals are
// measured on the uncut surface, cutting then adds surface vertices, and mesh vertices are made
// only once each triangle's region is known.
std::shared_ptr<eng::Mesh> BuildSkinnedMesh(const MeshRecipe& r) {
    std::vector<SurfaceVertex> sv;
    std::vector<std::uint32_t> tris;
    r.shape->Polygonize(sv, tris);

    // Normal change of the fat shape, measured the same way on both shapes.
    std::vector<Vec3> basePos(sv.size()), fatPos(sv.size());
    // Both position lists go with the same triangles, so the difference of the normals comes from
    // the fat alone and not from the way they are measured.
    for (std::size_t i = 0; i < sv.size(); ++i) basePos[i] = sv[i].position, fatPos[i] = sv[i].position + sv[i].fatDelta;
    std::vector<Vec3> baseN = FaceNormals(basePos, tris), fatN = FaceNormals(fatPos, tris);

    auto mesh = std::make_shared<eng::Mesh>();
    mesh->submeshes.assign(std::size_t(std::max(1, r.submeshCount)), {});
    eng::BlendShape fat;
    fat.name = r.blendShapeName;
    // The one place that adds mesh vertices. It grows each attribute and the blend shape's deltas
    // together, so an index means the same vertex in all of them.
    auto addVertex = [&](Vec3 p, Vec3 n, Color c, const std::array<float, 4>& w, const std::array<std::uint8_t, 4>& b,
                         Vec3 dp, Vec3 dn) {
        mesh->positions.push_back(p);
        mesh->normals.push_back(n);
        mesh->uvs.push_back({0, 0});
        mesh->colors.push_back(c);
        mesh->boneWeights.push_back(w);
        mesh->boneIndices.push_back(b);
        fat.deltaPositions.push_back(dp);
        fat.deltaNormals.push_back(dn);
        return std::uint32_t(mesh->positions.size() - 1);
    };

    const BodyShape& shape = *r.shape;
    // The colour region at a point: the recipe's callback decides from the position and the
    // nearest part, and the result is held to the colour list.
    auto regionAt = [&](Vec3 p) {
        int nearest = 0;
        float best = 1e9f;
        for (std::size_t i = 0; i < shape.m_Parts.size(); ++i) {
            float d = shape.m_Parts[i].Distance(p);
            if (d < best) best = d, nearest = int(i);
        }
        return std::clamp(r.regionOf(p, nearest), 0, int(r.colors.size()) - 1);
    };
    std::vector<int> region(sv.size());
    std::vector<Vec3> normalDelta(sv.size());
    for (std::size_t i = 0; i < sv.size(); ++i) {
        region[i] = regionAt(sv[i].position);
        normalDelta[i] = fatN[i] - baseN[i];
    }
    // Colour edges are cut through the triangles they cross, so they run
    // smooth instead of following the grid's staircase. A cut point is shared
    // by the triangles on both sides of its edge.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> cuts;
    // Returns the surface vertex where the colour changes between i and j, making it on first use.
    // The key is ordered, so both triangles on the edge find the same vertex.
    auto cut = [&](std::uint32_t i, std::uint32_t j) {
        auto key = std::make_pair(std::min(i, j), std::max(i, j));
        auto it = cuts.find(key);
        if (it != cuts.end()) return it->second;
        Vec3 a = sv[key.first].position, b = sv[key.second].position;
        int ra = region[key.first];
        float lo = 0, hi = 1;
        // Ten halvings place the border within a thousandth of the edge. Lo stays in the first
        // end's region and hi outside it.
        for (int step = 0; step < 10; ++step) {
            float mid = 0.5f * (lo + hi);
            (regionAt(eng::Lerp(a, b, mid)) == ra ? lo : hi) = mid;
        }
        float t = 0.5f * (lo + hi);
        SurfaceVertex v;
        v.position = eng::Lerp(a, b, t);
        v.normal = eng::Lerp(sv[key.first].normal, sv[key.second].normal, t).Normalized();
        // Weights and fat are worked out afresh at the new point rather than interpolated, as two
        // vertices may use different bones in the same slot.
        shape.Describe(v.position, v.normal, v);
        // The three arrays sv, region and normalDelta grow together here; a vertex's index is
        // valid in all of them.
        sv.push_back(v);
        region.push_back(ra);   // not used for colour: each side takes its own copy
        normalDelta.push_back(eng::Lerp(normalDelta[key.first], normalDelta[key.second], t));
        std::uint32_t index = std::uint32_t(sv.size() - 1);
        cuts.emplace(key, index);
        return index;
    };
    struct Tri {
        std::uint32_t v[3];
        // Colour belongs to the triangle, not to its corners, which is why a cut vertex can serve
        // both sides.
        int region;
    };
    std::vector<Tri> out;
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        std::uint32_t a = tris[t], b = tris[t + 1], c = tris[t + 2];
        int ra = region[a], rb = region[b], rc = region[c];
        if (ra == rb && rb == rc) {
            out.push_back({{a, b, c}, ra});
            continue;
        }
        // Three regions at once: the triangle stays whole and takes the region found at its
        // middle.
        if (ra != rb && rb != rc && ra != rc) {
            out.push_back({{a, b, c}, regionAt((sv[a].position + sv[b].position + sv[c].position) / 3.0f)});
            continue;
        }
        // Rotate so the odd one out comes first; the cyclic order keeps the winding.
        std::uint32_t l = a, p = b, q = c;
        // If b is the odd one, (a, b, c) becomes (b, c, a), and if c is, (c, a, b).
        if (rb != ra && rb != rc) l = b, p = c, q = a;
        else if (rc != ra && rc != rb) l = c, p = a, q = b;
        // X lies on the edge from l to p and y on the edge from l to q. The tip (l, x, y) keeps
        // the odd region; the four-sided rest x, p, q, y is split from x to q and takes the region
        // p and q share.
        std::uint32_t x = cut(l, p), y = cut(l, q);
        out.push_back({{l, x, y}, region[l]});
        out.push_back({{x, p, q}, region[p]});
        out.push_back({{x, q, y}, region[p]});
    }

    std::map<std::pair<std::uint32_t, int>, std::uint32_t> copies;   // (surface vertex, region) -> mesh vertex
    for (const Tri& tri : out) {
        // Regions beyond the end of the table go to submesh 0. Entries in the table are used as
        // they are, so they must be below the submesh count.
        int sub = tri.region < int(r.submeshOfRegion.size()) ? r.submeshOfRegion[std::size_t(tri.region)] : 0;
        for (std::uint32_t v : tri.v) {
            auto key = std::make_pair(v, tri.region);
            auto it = copies.find(key);
            // A vertex on a colour border gets one copy per region. The copies differ only in
            // colour, so the colour changes sharply while shape, shading and movement stay joined.
            if (it == copies.end()) {
                const SurfaceVertex& s = sv[v];
                it = copies.emplace(key, addVertex(s.position, s.normal, r.colors[std::size_t(tri.region)], s.weights, s.bones,
                                                   s.fatDelta, normalDelta[v])).first;
            }
            mesh->submeshes[std::size_t(sub)].push_back(it->second);
        }
    }

    // Decals: flattened half-buried spheres lying on the surface.
    for (const Decal& d : r.decals) {
        // The given centre need not lie exactly on the body; it is moved onto the surface first.
        Vec3 at = r.shape->Project(d.centre);
        Vec3 n = r.shape->Gradient(at).Normalized();
        SurfaceVertex info;
        r.shape->Describe(at, n, info);
        Vec3 u = Perpendicular(n);
        // Keep the decal's width along the body's x when it faces forward.
        if (std::fabs(n.y) < 0.9f) u = Cross(Vec3{0, 1, 0}, n).Normalized() * -1.0f;
        Vec3 v = Cross(n, u).Normalized();
        // The decal's y radius runs along v, and v is made to point up. For n = (0, 0, 1), u is
        // (-1, 0, 0) and v comes out as (0, -1, 0), then is flipped. The flip can mirror the axes,
        // which is why the winding is checked for each triangle below.
        if (v.y < 0) v = v * -1.0f;
        // A coarse surface (a far level of detail) gets coarse decals too.
        const bool coarse = r.shape->m_CellSize > 0.03f;
        const int seg = coarse ? 8 : 12, rings = coarse ? 3 : 6;
        std::uint32_t first = std::uint32_t(mesh->positions.size());
        // The decal hangs on its one bone with full weight, so it moves rigidly and does not
        // stretch with the skin under it.
        std::array<float, 4> w{1, 0, 0, 0};
        std::array<std::uint8_t, 4> b{std::uint8_t(d.bone), 0, 0, 0};
        // Sunk by 0.4 of its depth so that the rim is hidden: with a depth of 0.010 the top stands
        // 0.006 above the surface.
        Vec3 base = at - n * (d.radii.z * 0.4f);
        for (int ring = 0; ring <= rings; ++ring) {
            float phi = float(ring) / float(rings) * eng::Pi * 0.5f;   // 0 at the top of the dome
            // The first column is repeated at the end, so idx needs no wrap-around.
            for (int s = 0; s <= seg; ++s) {
                float th = float(s) / float(seg) * 2 * eng::Pi;
                Vec3 local{std::sin(phi) * std::cos(th), std::sin(phi) * std::sin(th), std::cos(phi)};
                Vec3 p = base + u * (local.x * d.radii.x) + v * (local.y * d.radii.y) + n * (local.z * d.radii.z);
                // The normal of a stretched sphere divides by the radii where the position
                // multiplies, so none of the three may be zero.
                Vec3 ln = (u * (local.x / d.radii.x) + v * (local.y / d.radii.y) + n * (local.z / d.radii.z)).Normalized();
                // The whole dome shares the fat offset of its centre and so rides outwards with
                // the skin, keeping its shape and normals.
                addVertex(p, ln, d.color, w, b, info.fatDelta, {});
            }
        }
        auto idx = [&](int ring, int s) { return first + std::uint32_t(ring * (seg + 1) + s); };
        auto& sub = mesh->submeshes[std::size_t(std::clamp(r.decalSubmesh, 0, int(mesh->submeshes.size()) - 1))];
        for (int ring = 0; ring < rings; ++ring)
            for (int s = 0; s < seg; ++s) {
                // In ring 0 all points coincide at the top, so a and e are the same place and the
                // second triangle has no area.
                std::uint32_t a = idx(ring, s), b2 = idx(ring + 1, s), c = idx(ring + 1, s + 1), e = idx(ring, s + 1);
                for (auto [x, y, z] : {std::array<std::uint32_t, 3>{a, b2, c}, std::array<std::uint32_t, 3>{a, c, e}}) {
                    Vec3 px = mesh->positions[x], py = mesh->positions[y], pz = mesh->positions[z];
                    // The names are bound to a copy of the array, so swapping them changes only
                    // what is pushed below.
                    if (Dot(Cross(py - px, pz - px), mesh->normals[x] + mesh->normals[y] + mesh->normals[z]) < 0) std::swap(y, z);
                    sub.push_back(x);
                    sub.push_back(y);
                    sub.push_back(z);
                }
            }
    }

    // The inverse of a rest pose that is a translation only: bones are taken to be unrotated at
    // rest.
    for (Vec3 bone : r.boneRestWorld) mesh->bindPoses.push_back(eng::Mat4::Translate(-bone));
    // Moved in last, because addVertex writes to fat through a reference until the final decal is
    // done.
    mesh->blendShapes.push_back(std::move(fat));
    return mesh;
}

} // namespace chargen
