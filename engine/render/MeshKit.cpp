/*
 * Builds meshes in code, by direct call or from a line of text. Round shapes describe a profile as
 * rows, which Revolve turns about the y axis; the flat-sided ones add their own corners. Both go
 * through Builder, which keeps the vertex arrays in step and turns triangles to match their
 * normals, so shape code must supply outward normals but need not care about winding. FromText
 * parses the text, picks the shape, reports keys it did not use and caches the result.
 */
#include "engine/render/MeshKit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Trig.h"

namespace eng {
namespace {

// Gathers vertices and triangles into one new mesh. Vertices must be added before the triangles
// that use them, because Tri reads their positions and normals; Done comes last.
class Builder {
public:
    explicit Builder(Color c) : m_Mesh(std::make_shared<Mesh>()), m_Color(c) { m_Mesh->submeshes.emplace_back(); }

    // Pushes to all four arrays together so that one index fits them all, and returns that index.
    // The normal may have any length, as it is normalised here.
    std::uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
        m_Mesh->positions.push_back(p);
        m_Mesh->normals.push_back(n.Normalized());
        m_Mesh->uvs.push_back(uv);
        m_Mesh->colors.push_back(m_Color);
        return std::uint32_t(m_Mesh->positions.size() - 1);
    }
    // Adds a triangle facing the way its vertex normals point (clockwise seen from the front).
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& p = m_Mesh->positions;
        const auto& n = m_Mesh->normals;
        Vec3 face = Cross(p[b] - p[a], p[c] - p[a]);
        if (face.SqrLength() < 1e-14f) {
            // Degenerate at a pole: still keep the face's orientation consistent with neighbours.
            m_Mesh->submeshes[0].insert(m_Mesh->submeshes[0].end(), {a, b, c});
            return;
        }
        // The summed vertex normals stand for the outside. If the face points the other way,
        // swapping b and c reverses the winding, so callers may pass corners in either order.
        if (Dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
        m_Mesh->submeshes[0].insert(m_Mesh->submeshes[0].end(), {a, b, c});
    }
    // Corners go round the edge in order and the split runs from a to c. If one half collapses, as
    // at a sphere's pole, the other still makes a proper triangle.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    std::shared_ptr<Mesh> Done() {
        m_Mesh->RecalculateBounds();
        // Moving out of the member leaves m_Mesh null, so the builder can't be used again.
        return std::move(m_Mesh);
    }

private:
    std::shared_ptr<Mesh> m_Mesh;
    Color m_Color;
};

// A row of a surface of revolution: a profile point (radius, y) and its normal (radial, y).
struct Row {
    Vec2 p, n;
    bool connect;   // joined to the previous row by a strip
    float v;
};

// Makes a ring of vertices from each row and joins neighbouring rings with quads. Two rows at the
// same point, the second with connect false, give a sharp edge, as each ring keeps its own
// normals.
std::shared_ptr<Mesh> Revolve(const std::vector<Row>& rows, int segments, Color color) {
    segments = std::max(3, segments);
    Builder b(color);
    std::vector<std::uint32_t> prev, cur;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        cur.clear();
        // One column more than there are segments: the last lies on the first but has u = 1, so
        // the texture doesn't run backwards across the final strip. 24 segments make 25 vertices
        // per ring.
        for (int j = 0; j <= segments; ++j) {
            float a = float(j) / float(segments) * 2.0f * Pi;
            float c = eng::Cos(a), s = eng::Sin(a);
            cur.push_back(b.Vertex({r.p.x * c, r.p.y, r.p.x * s}, {r.n.x * c, r.n.y, r.n.x * s},
                                   {float(j) / float(segments), r.v}));
        }
        if (i > 0 && r.connect)
            for (int j = 0; j < segments; ++j) b.Quad(prev[j], prev[j + 1], cur[j + 1], cur[j]);
        std::swap(prev, cur);
    }
    return b.Done();
}

// Turns the tangent a quarter turn clockwise, so a profile going up, (0, 1), gets the outward
// normal (1, 0). A zero tangent also gives (1, 0) instead of a division by zero.
Vec2 Normal2(Vec2 t) {
    Vec2 n{t.y, -t.x};
    float l = n.Length();
    return l > 1e-8f ? n / l : Vec2{1, 0};
}

std::shared_ptr<Mesh> Empty() {
    auto m = std::make_shared<Mesh>();
    m->submeshes.emplace_back();
    return m;
}

} // namespace

std::shared_ptr<Mesh> MeshKit::Box(Vec3 size, Color color) {
    Builder b(color);
    Vec3 h = size * 0.5f;
    const Vec3 axes[6][3] = {
        // normal, u axis, v axis
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : axes) {
        Vec3 n = f[0], u = f[1], v = f[2];
        // The normal picks the one half-size that applies. For size (2, 4, 6) the +x face is
        // centred at (1, 0, 0), with du (0, 0, 3) and dv (0, 2, 0).
        Vec3 c = Scale(n, h);
        Vec3 du = Scale(u, h), dv = Scale(v, h);
        std::uint32_t i0 = b.Vertex(c - du - dv, n, {0, 0});
        std::uint32_t i1 = b.Vertex(c + du - dv, n, {1, 0});
        std::uint32_t i2 = b.Vertex(c + du + dv, n, {1, 1});
        std::uint32_t i3 = b.Vertex(c - du + dv, n, {0, 1});
        b.Quad(i0, i1, i2, i3);
    }
    return b.Done();
}

// Lays a grid over each face of the full box, then pulls every point onto the rounded surface: the
// nearest point of a smaller inner box plus the radius along the normal. Faces don't share
// vertices, but along a common edge both work out matching positions and normals, so no crease
// shows.
std::shared_ptr<Mesh> MeshKit::RoundedBox(Vec3 size, float radius, int segments, Color color) {
    Vec3 h = size * 0.5f;
    float r = Clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    if (r <= 1e-5f) return Box(size, color);
    segments = std::max(1, segments);
    // Grid coordinates along one axis: dense over the rounded ends, one step across the flat middle.
    auto coords = [&](float half) {
        std::vector<float> c;
        float inner = half - r;
        for (int i = 0; i <= segments; ++i) c.push_back(-half + r * (1.0f - eng::Cos(float(i) / segments * Pi * 0.5f)));
        for (int i = 0; i <= segments; ++i) c.push_back(inner + r * eng::Sin(float(i) / segments * Pi * 0.5f));
        // Index segments + 1 is the first value of the upper half, a repeat of the one before it
        // when no flat middle remains. With 4 segments the list shrinks from 10 values to 9.
        if (inner < 1e-6f) c.erase(c.begin() + segments + 1);   // the two ends meet
        return c;
    };
    std::vector<float> cx = coords(h.x), cy = coords(h.y), cz = coords(h.z);
    Vec3 inner{h.x - r, h.y - r, h.z - r};
    Builder b(color);
    auto face = [&](int axis, float sign) {
        int ua = (axis + 1) % 3, va = (axis + 2) % 3;
        const std::vector<float>* cs[3] = {&cx, &cy, &cz};
        const std::vector<float>& cu = *cs[ua];
        const std::vector<float>& cv = *cs[va];
        std::vector<std::uint32_t> idx(cu.size() * cv.size());
        for (std::size_t j = 0; j < cv.size(); ++j)
            for (std::size_t i = 0; i < cu.size(); ++i) {
                Vec3 p;
                p[axis] = sign * h[axis];
                p[ua] = cu[i];
                p[va] = cv[j];
                Vec3 in{Clamp(p.x, -inner.x, inner.x), Clamp(p.y, -inner.y, inner.y), Clamp(p.z, -inner.z, inner.z)};
                // Not a zero vector: along the face's own axis, p lies r beyond the inner box.
                Vec3 n = (p - in).Normalized();
                Vec2 uv{(cu[i] + h[ua]) / size[ua], (cv[j] + h[va]) / size[va]};
                idx[j * cu.size() + i] = b.Vertex(in + n * r, n, uv);
            }
        for (std::size_t j = 0; j + 1 < cv.size(); ++j)
            for (std::size_t i = 0; i + 1 < cu.size(); ++i) {
                std::size_t w = cu.size();
                b.Quad(idx[j * w + i], idx[j * w + i + 1], idx[(j + 1) * w + i + 1], idx[(j + 1) * w + i]);
            }
    };
    for (int axis = 0; axis < 3; ++axis) {
        face(axis, 1.0f);
        face(axis, -1.0f);
    }
    return b.Done();
}

std::shared_ptr<Mesh> MeshKit::Sphere(float radius, int segments, int rings, Color color) {
    rings = std::max(2, rings);
    std::vector<Row> rows;
    for (int i = 0; i <= rings; ++i) {
        float a = -Pi * 0.5f + Pi * float(i) / float(rings);
        Vec2 n{eng::Cos(a), eng::Sin(a)};
        rows.push_back({n * radius, n, i > 0, float(i) / float(rings)});
    }
    return Revolve(rows, segments, color);
}

std::shared_ptr<Mesh> MeshKit::Capsule(float radius, float height, int segments, int rings, Color color) {
    rings = std::max(2, rings);
    // The height counts the round ends. Radius 0.5 and height 2 leave half = 0.5, so the half
    // circles are centred at y = -0.5 and 0.5; a height below 2 * radius gives a sphere.
    float half = std::max(0.0f, height * 0.5f - radius);
    std::vector<Row> rows;
    float total = 2 * half + Pi * radius, run = 0;
    Vec2 last;
    // v follows the distance run along the profile, so the texture keeps about the same scale on
    // the caps and the wall.
    auto add = [&](Vec2 p, Vec2 n) {
        if (!rows.empty()) run += (p - last).Length();
        rows.push_back({p, n, !rows.empty(), total > 0 ? run / total : 0});
        last = p;
    };
    for (int i = 0; i <= rings; ++i) {
        float a = -Pi * 0.5f + Pi * 0.5f * float(i) / float(rings);
        Vec2 n{eng::Cos(a), eng::Sin(a)};
        add(Vec2{0, -half} + n * radius, n);
    }
    for (int i = 0; i <= rings; ++i) {
        float a = Pi * 0.5f * float(i) / float(rings);
        Vec2 n{eng::Cos(a), eng::Sin(a)};
        add(Vec2{0, half} + n * radius, n);
    }
    return Revolve(rows, segments, color);
}

std::shared_ptr<Mesh> MeshKit::Cylinder(float radius, float height, int segments, Color color) {
    float h = height * 0.5f;
    // The rim points appear twice, once with the cap's normal and once with the wall's; connect is
    // false on each second copy, so no strip joins them. The wall takes v from 0.1 to 0.9 and the
    // caps share the rest.
    std::vector<Row> rows = {
        {{0, -h}, {0, -1}, false, 0}, {{radius, -h}, {0, -1}, true, 0.1f},
        {{radius, -h}, {1, 0}, false, 0.1f}, {{radius, h}, {1, 0}, true, 0.9f},
        {{radius, h}, {0, 1}, false, 0.9f}, {{0, h}, {0, 1}, true, 1},
    };
    return Revolve(rows, segments, color);
}

std::shared_ptr<Mesh> MeshKit::Cone(float radius, float height, int segments, Color color) {
    float h = height * 0.5f;
    // Normal of the slope from the rim up to the tip: radius 0.5 and height 1 give a tangent of
    // (-0.5, 1) and a normal of about (0.89, 0.45).
    Vec2 side = Normal2(Vec2{0, h} - Vec2{radius, -h});
    std::vector<Row> rows = {
        {{0, -h}, {0, -1}, false, 0},
        {{radius, -h}, {0, -1}, true, 0.2f},
        {{radius, -h}, side, false, 0.2f},
        {{0, h}, side, true, 1},
    };
    return Revolve(rows, segments, color);
}

std::shared_ptr<Mesh> MeshKit::Torus(float radius, float tube, int segments, int sides, Color color) {
    sides = std::max(3, sides);
    std::vector<Row> rows;
    // The last row repeats the first with v = 1, which closes the tube without a jump in the
    // texture.
    for (int i = 0; i <= sides; ++i) {
        float a = 2 * Pi * float(i) / float(sides);
        Vec2 n{eng::Cos(a), eng::Sin(a)};
        rows.push_back({Vec2{radius, 0} + n * tube, n, i > 0, float(i) / float(sides)});
    }
    return Revolve(rows, segments, color);
}

// Takes (radius, y) points. Listed from bottom to top along a wall they give outward normals; from
// top to bottom, inward ones.
std::shared_ptr<Mesh> MeshKit::Lathe(const std::vector<Vec2>& profile, int segments, Color color) {
    if (profile.size() < 2) return Empty();
    std::vector<Row> rows;
    float total = 0;
    for (std::size_t i = 1; i < profile.size(); ++i) total += (profile[i] - profile[i - 1]).Length();
    float run = 0;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        if (i > 0) run += (profile[i] - profile[i - 1]).Length();
        // The tangent runs from the previous point to the next, which smooths corners; at either
        // end the point itself takes the place of the missing neighbour.
        Vec2 t = profile[std::min(i + 1, profile.size() - 1)] - profile[i > 0 ? i - 1 : 0];
        rows.push_back({profile[i], Normal2(t), i > 0, total > 0 ? run / total : 0});
    }
    return Revolve(rows, segments, color);
}

std::shared_ptr<Mesh> MeshKit::Quad(Vec2 size, Color color) {
    Builder b(color);
    Vec2 h = size * 0.5f;
    Vec3 n{0, 0, -1};
    std::uint32_t i0 = b.Vertex({-h.x, -h.y, 0}, n, {0, 0});
    std::uint32_t i1 = b.Vertex({h.x, -h.y, 0}, n, {1, 0});
    std::uint32_t i2 = b.Vertex({h.x, h.y, 0}, n, {1, 1});
    std::uint32_t i3 = b.Vertex({-h.x, h.y, 0}, n, {0, 1});
    b.Quad(i0, i1, i2, i3);
    return b.Done();
}

std::shared_ptr<Mesh> MeshKit::Tube(float radius, float height, int bones, float swell, int segments, Color color) {
    // The tube stands on y = 0, with its bones spaced evenly up it. These limits keep the straight
    // part from going negative and let bone numbers fit the 8-bit indices.
    radius = std::max(1e-3f, radius);
    height = std::max(2 * radius, height);
    bones = std::clamp(bones, 1, 64);
    // Profile: a half-round bottom, a straight body with many rows (so it bends smoothly), a half-round top.
    std::vector<Vec2> profile;
    const int arc = 6, body = std::max(4, bones * 6);
    for (int i = 0; i <= arc; ++i) {
        float a = -Pi * 0.5f + Pi * 0.5f * float(i) / arc;
        profile.push_back({radius * eng::Cos(a), radius + radius * eng::Sin(a)});
    }
    // Leaves out both ends of the body because the arcs already hold them. When height is exactly
    // 2 * radius these points coincide, and the (1, 0) that Normal2 gives for a zero tangent is
    // still the right normal.
    for (int i = 1; i < body; ++i) profile.push_back({radius, radius + (height - 2 * radius) * float(i) / float(body)});
    for (int i = 0; i <= arc; ++i) {
        float a = Pi * 0.5f * float(i) / arc;
        profile.push_back({radius * eng::Cos(a), height - radius + radius * eng::Sin(a)});
    }
    auto m = Lathe(profile, segments, color);
    float step = height / float(bones);
    for (int b = 0; b < bones; ++b) m->bindPoses.push_back(Mat4::Translate({0, -step * float(b), 0}));
    std::size_t n = m->positions.size();
    m->boneIndices.resize(n);
    m->boneWeights.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Between bone k at k*step and bone k+1, blended over the middle half of the step.
        float f = m->positions[i].y / step;
        // k is the bone below the nearest joint. With height 2 and 2 bones, step is 1: at y = 1, k
        // is 0 and t is 0.5; at 0.75 and below t is 0, and from 1.25 up the vertex follows bone 1
        // alone.
        int k = std::clamp(int(std::floor(f - 0.5f)), 0, bones - 1);
        float t = bones == 1 ? 0.0f : Clamp01((f - 0.5f - float(k)) * 2.0f - 0.5f);
        int k1 = std::min(k + 1, bones - 1);
        m->boneIndices[i] = {std::uint8_t(k), std::uint8_t(k1), 0, 0};
        m->boneWeights[i] = {1 - t, t, 0, 0};
    }
    if (swell > 0) {
        BlendShape b{"Swell", std::vector<Vec3>(n), {}};
        for (std::size_t i = 0; i < n; ++i) {
            Vec3 p = m->positions[i];
            // A bell curve over the height: the full swell at the middle and exp(-4), about 0.02
            // of it, at the ends. A swell of 0.5 makes the middle half as wide again at full
            // weight.
            float mid = (p.y - height * 0.5f) / (height * 0.25f);
            b.deltaPositions[i] = Vec3{p.x, 0, p.z} * (swell * std::exp(-mid * mid));
        }
        m->blendShapes.push_back(std::move(b));
    }
    // Lathe took the bounds before the blend shape existed, so they are worked out again to
    // include it.
    m->RecalculateBounds();
    return m;
}

namespace {
float Cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Ear clipping of a simple polygon (counter-clockwise); triangles as index triples.
std::vector<int> Triangulate(const std::vector<Vec2>& poly) {
    std::vector<int> out, idx(poly.size());
    for (std::size_t i = 0; i < poly.size(); ++i) idx[i] = int(i);
    // Each round removes a corner or breaks out, so this is only a backstop against an endless
    // loop.
    int guard = int(poly.size()) * int(poly.size());
    while (idx.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
            // Zero is refused too, so corners on a straight line are not clipped as flat
            // triangles.
            if (Cross2(poly[b] - poly[a], poly[c] - poly[b]) <= 0) continue;   // reflex
            bool inside = false;
            for (int k : idx) {
                if (k == a || k == b || k == c) continue;
                Vec2 p = poly[k];
                // Strictly inside: a point on an edge or on top of a corner does not block the
                // ear.
                if (Cross2(poly[b] - poly[a], p - poly[a]) > 0 && Cross2(poly[c] - poly[b], p - poly[b]) > 0 &&
                    Cross2(poly[a] - poly[c], p - poly[c]) > 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            // A square 0 1 2 3 gives (3, 0, 1) first, then (1, 2, 3) from the three corners left.
            out.insert(out.end(), {a, b, c});
            idx.erase(idx.begin() + std::ptrdiff_t(i));
            clipped = true;
            break;
        }
        // No ear in a whole round, which a self-crossing outline can cause: the triangles found so
        // far are kept.
        if (!clipped) break;
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}
} // namespace

std::shared_ptr<Mesh> MeshKit::Extrude(const std::vector<Vec2>& outlineIn, float depth, Color color) {
    if (outlineIn.size() < 3) return Empty();
    std::vector<Vec2> outline = outlineIn;
    // Sums to twice the signed area, but only the sign matters: Triangulate and the wall normals
    // both need counter-clockwise points.
    float area = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) area += Cross2(outline[i], outline[(i + 1) % outline.size()]);
    if (area < 0) std::reverse(outline.begin(), outline.end());
    Builder b(color);
    float h = depth * 0.5f;
    Vec2 lo = outline[0], hi = outline[0];
    for (Vec2 p : outline) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // The lower limit avoids a division by zero in the UVs when the outline has no width or
    // height.
    Vec2 span{std::max(hi.x - lo.x, 1e-6f), std::max(hi.y - lo.y, 1e-6f)};
    std::vector<int> tris = Triangulate(outline);
    // Both caps use the same triangle list; Tri reverses it for the side whose normal points the
    // other way.
    for (float side : {-1.0f, 1.0f}) {
        std::vector<std::uint32_t> cap;
        for (Vec2 p : outline)
            cap.push_back(b.Vertex({p.x, p.y, side * h}, {0, 0, side}, {(p.x - lo.x) / span.x, (p.y - lo.y) / span.y}));
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3)
            b.Tri(cap[std::size_t(tris[t])], cap[std::size_t(tris[t + 1])], cap[std::size_t(tris[t + 2])]);
    }
    float perim = 0, run = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) perim += (outline[(i + 1) % outline.size()] - outline[i]).Length();
    for (std::size_t i = 0; i < outline.size(); ++i) {
        Vec2 a = outline[i], c = outline[(i + 1) % outline.size()];
        Vec2 e = c - a;
        Vec2 n2 = Normal2(e);   // outward for a counter-clockwise outline
        Vec3 n{n2.x, n2.y, 0};
        // u is the distance run round the outline: on a unit square the first wall covers 0 to
        // 0.25, the next 0.25 to 0.5.
        float u0 = run / perim, u1 = (run + e.Length()) / perim;
        run += e.Length();
        // C++ leaves the order of these four Vertex calls open, so vertex numbers may differ
        // between compilers, yet each index still lands in its own corner.
        b.Quad(b.Vertex({a.x, a.y, -h}, n, {u0, 0}), b.Vertex({c.x, c.y, -h}, n, {u1, 0}),
               b.Vertex({c.x, c.y, h}, n, {u1, 1}), b.Vertex({a.x, a.y, h}, n, {u0, 1}));
    }
    return b.Done();
}

namespace {
// Writes out only on success, so the caller otherwise keeps its earlier colour. "#FF8000" gives
// 255, 128, 0 with alpha 255.
bool ParseColor(const std::string& s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // strtol alone would also accept a sign, as in "+1".
    for (std::size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    auto hex = [&](std::size_t i) { return int(std::strtol(s.substr(i, 2).c_str(), nullptr, 16)); };
    out = Color::Bytes(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 255);
    return true;
}

// Bounds of shape texts: a value's magnitude (metres), the numbers one key
// may list (points of a lathe or extrusion), and segments, rings and sides.
constexpr float MaxShapeValue = 100000.0f;
// That is 1024 points, so at 256 segments the largest lathe has 1024 * 257 = 263168 vertices.
constexpr std::size_t MaxShapeNumbers = 2048;
constexpr int MaxShapeSegments = 256;

// Each part between commas must be a number to its last character. "1,2" gives two values, "1,,2"
// fails, and an empty text fails because nothing was read.
bool ParseFloats(const std::string& s, std::vector<float>& out) {
    out.clear();
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, ',')) {
        char* end = nullptr;
        float v = std::strtof(item.c_str(), &end);
        if (item.empty() || !end || *end != '\0') return false;
        out.push_back(v);
    }
    return !out.empty();
}
} // namespace

std::shared_ptr<Mesh> MeshKit::FromText(const std::string& shape, const std::string& where) {
    // Callers with the same text share one mesh, so editing it changes it for all of them. The map
    // holds each mesh until the program ends, and warnings appear only on the first request.
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    if (auto it = cache.find(shape); it != cache.end()) return it->second;

    std::stringstream ss(shape);
    std::string name;
    ss >> name;
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string prefix = (where.empty() ? std::string() : where + ": ") + "mesh \"" + shape + "\": ";
    std::map<std::string, std::vector<float>> nums;
    Color color = Color::White(), top;
    bool gradient = false;
    std::string tok;
    while (ss >> tok) {
        std::size_t eq = tok.find('=');
        if (eq == std::string::npos || eq == 0) {
            Log::Warn(prefix, "expected key=value, found \"", tok, "\"");
            continue;
        }
        std::string key = tok.substr(0, eq), val = tok.substr(eq + 1);
        if (key == "color" || key == "top") {
            // Colours stay out of nums, so the unknown-key check at the end never sees them. "top"
            // may come before "color", since the gradient is applied after the shape is built.
            Color& c = key == "color" ? color : top;
            if (!ParseColor(val, c)) Log::Warn(prefix, key, " must be #RRGGBB or #RRGGBBAA, found \"", val, "\"");
            else if (key == "top") gradient = true;
            continue;
        }
        std::vector<float> f;
        if (!ParseFloats(val, f)) {
            Log::Warn(prefix, "\"", key, "\" needs numbers, found \"", val, "\"");
            continue;
        }
        // Out-of-range text reads as infinity; "nan" and "inf" read as themselves.
        if (!std::all_of(f.begin(), f.end(), [](float v) { return std::isfinite(v); })) {
            Log::Warn(prefix, "\"", key, "\" needs finite numbers, found \"", val, "\"");
            continue;
        }
        if (f.size() > MaxShapeNumbers) {
            Log::Warn(prefix, "\"", key, "\" has ", f.size(), " numbers, more than ", MaxShapeNumbers, "; ignored");
            continue;
        }
        if (std::any_of(f.begin(), f.end(), [](float v) { return std::fabs(v) > MaxShapeValue; })) {
            Log::Warn(prefix, "\"", key, "\" holds a value beyond +-", MaxShapeValue, "; ignored");
            continue;
        }
        nums[key] = f;
    }
    // Filled by the readers below as each key is asked for; what the chosen shape didn't ask for
    // is reported at the end. A new parameter must be read through them too.
    std::vector<std::string> known;
    auto num = [&](const char* key, float def) {
        known.push_back(key);
        auto it = nums.find(key);
        // ParseFloats refuses empty lists, so a first value exists; further ones are ignored.
        return it == nums.end() ? def : it->second[0];
    };
    // n is 2 or 3, and with 2 the z stays 0. "size=2" on a box means (2, 2, 2).
    auto vec = [&](const char* key, Vec3 def, int n) {
        known.push_back(key);
        auto it = nums.find(key);
        if (it == nums.end()) return def;
        const auto& f = it->second;
        if (f.size() == 1) return Vec3{f[0], f[0], n == 3 ? f[0] : 0};   // one number: uniform
        if (int(f.size()) != n) {
            Log::Warn(prefix, "\"", key, "\" needs ", n, " numbers");
            return def;
        }
        return Vec3{f[0], f[1], n == 3 ? f[2] : 0};
    };
    auto points = [&](const char* key) {
        known.push_back(key);
        std::vector<Vec2> p;
        auto it = nums.find(key);
        if (it == nums.end() || it->second.size() % 2 != 0) {
            Log::Warn(prefix, "\"", key, "\" needs an even list of numbers (x,y pairs)");
            return p;
        }
        for (std::size_t i = 0; i + 1 < it->second.size(); i += 2) p.push_back({it->second[i], it->second[i + 1]});
        return p;
    };
    // A count read in range before it becomes an integer; outside it, the
    // nearest bound with a warning (a mesh must not take the machine's memory).
    auto count = [&](const char* key, int def, int lo, int hi) {
        float v = num(key, float(def));
        // Compared as floats because converting one beyond int's range is undefined. NaN would
        // pass both tests, so this relies on the finite check above. "segments=12.7" becomes 12.
        if (v < float(lo) || v > float(hi)) {
            const int used = v < float(lo) ? lo : hi;
            Log::Warn(prefix, "\"", key, "\" must be from ", lo, " to ", hi, ", found ", v, "; using ", used);
            return used;
        }
        return int(v);
    };
    auto segs = [&](int def) { return count("segments", def, 3, MaxShapeSegments); };

    std::shared_ptr<Mesh> m;
    if (name == "box") m = Box(vec("size", {1, 1, 1}, 3), color);
    else if (name == "roundedbox") {
        Vec3 size = vec("size", {1, 1, 1}, 3);
        float radius = num("radius", 0.1f);
        m = RoundedBox(size, radius, count("segments", 4, 1, 64), color);
    } else if (name == "sphere") {
        float radius = num("radius", 0.5f);
        int s = segs(24);
        m = Sphere(radius, s, count("rings", 16, 2, MaxShapeSegments), color);
    } else if (name == "capsule") {
        float radius = num("radius", 0.5f), height = num("height", 2);
        int s = segs(24);
        m = Capsule(radius, height, s, count("rings", 8, 2, MaxShapeSegments), color);
    } else if (name == "cylinder") {
        float radius = num("radius", 0.5f), height = num("height", 1);
        m = Cylinder(radius, height, segs(24), color);
    } else if (name == "cone") {
        float radius = num("radius", 0.5f), height = num("height", 1);
        m = Cone(radius, height, segs(24), color);
    } else if (name == "torus") {
        float radius = num("radius", 1), tube = num("tube", 0.25f);
        int s = segs(32);
        m = Torus(radius, tube, s, count("sides", 12, 3, MaxShapeSegments), color);
    } else if (name == "lathe") {
        auto p = points("points");
        // With too few points the result is a unit box, which can be seen, rather than Lathe's
        // empty mesh.
        m = p.size() >= 2 ? Lathe(p, segs(24), color) : Box({1, 1, 1}, color);
    } else if (name == "tube") {
        float radius = num("radius", 0.4f), height = num("height", 2);
        int bones = count("bones", 2, 1, 64);
        float swell = num("swell", 0);
        m = Tube(radius, height, bones, swell, segs(24), color);
    } else if (name == "quad") {
        Vec3 s = vec("size", {1, 1, 0}, 2);
        m = Quad({s.x, s.y}, color);
    } else if (name == "extrude") {
        auto p = points("points");
        float depth = num("depth", 0.2f);
        m = p.size() >= 3 ? Extrude(p, depth, color) : Box({1, 1, 1}, color);
    } else {
        Log::Warn(prefix, "unknown shape \"", name,
                  "\" (box, roundedbox, sphere, capsule, cylinder, cone, torus, lathe, quad, extrude, tube); using a unit box");
        m = Box({1, 1, 1}, color);
    }
    if (gradient) {
        // Vertex colours from `color` at the bottom to `top` at the top.
        float lo = m->boundsMin.y, span = std::max(1e-6f, m->boundsMax.y - m->boundsMin.y);
        // No caller holds the mesh yet, so MarkChanged() isn't needed. A vertex halfway up gets
        // the colour midway between the two.
        for (std::size_t i = 0; i < m->colors.size(); ++i)
            m->colors[i] = Lerp(color, top, (m->positions[i].y - lo) / span);
    }
    for (const auto& [key, v] : nums)
        if (std::find(known.begin(), known.end(), key) == known.end())
            Log::Warn(prefix, "unknown key \"", key, "\" for ", name);
    m->SetPath(shape);
    // Boxes used in place of a bad shape are cached too, so the same wrong text is not parsed
    // again.
    cache[shape] = m;
    return m;
}

} // namespace eng
