/*
 * Builds and converts rotations and 4x4 transforms, going from degrees or directions to
 * quaternions and from those to column-major matrices. Angles enter and leave in degrees; the
 * trigonometry in between runs on radians, through the functions of Trig.h. Mat4::Rotate is the
 * base that TRS, View and EulerAngles build on, and the vector Slerp turns its direction with
 * AxisAngle. Matrices act on column vectors, so in a product the right-hand factor applies first.
 * Apart from the per-thread memo in Euler, results depend on the arguments alone.
 */
#include "engine/core/Math.h"

#include "engine/core/Trig.h"

namespace eng {

// A unit quaternion holds the sine and cosine of half the angle, so 90 degrees about +y gives
// about (0, 0.7071, 0, 0.7071).
Quat Quat::AxisAngle(Vec3 axis, float deg) {
    Vec3 a = axis.Normalized();
    float h = deg * Deg2Rad * 0.5f;
    float s = eng::Sin(h);
    return {a.x * s, a.y * s, a.z * s, eng::Cos(h)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // Many callers ask for the same angles in a row (every spinning object
    // turns by the same step each frame): the last answer is kept.
    struct Last {
        // The starting entry is itself a correct answer: zero angles give the identity, so no
        // separate "filled" flag is needed.
        float x = 0, y = 0, z = 0;
        Quat q = Quat::Identity();
    };
    // One entry per thread, so concurrent callers need no lock and cannot see each other's
    // half-written result.
    static thread_local Last last;
    // 0 and -0 compare equal but yield zeros of different sign in the quaternion, so the sign bits
    // must match too. A NaN angle never compares equal and is computed afresh.
    if (xDeg == last.x && yDeg == last.y && zDeg == last.z &&
        std::signbit(xDeg) == std::signbit(last.x) && std::signbit(yDeg) == std::signbit(last.y) &&
        std::signbit(zDeg) == std::signbit(last.z))
        return last.q;
    // q = qy * qx * qz: z applied first, then x, then y. Each is AxisAngle
    // about a unit axis (which normalizes to itself), written out.
    auto half = [](float deg, float& s, float& c) {
        const float h = deg * Deg2Rad * 0.5f;
        s = eng::Sin(h);
        c = eng::Cos(h);
    };
    float sx, cx, sy, cy, sz, cz;
    half(xDeg, sx, cx);
    half(yDeg, sy, cy);
    half(zDeg, sz, cz);
    // The products with 0 stay because they carry the sign of the sine into the zeros, as
    // AxisAngle does; a plain 0 could change the result's bits.
    const Quat qx{1.0f * sx, 0.0f * sx, 0.0f * sx, cx};
    const Quat qy{0.0f * sy, 1.0f * sy, 0.0f * sy, cy};
    const Quat qz{0.0f * sz, 0.0f * sz, 1.0f * sz, cz};
    last = {xDeg, yDeg, zDeg, qy * qx * qz};
    return last.q;
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    Quat q = Normalized();
    Mat4 m = Mat4::Rotate(q);
    // m(1,2) = -sin(x)
    float sx = -m(1, 2);
    // Rounding can push the sine slightly past 1, outside the domain of the arcsine.
    sx = Clamp(sx, -1.0f, 1.0f);
    float x, y, z;
    // The limit lies about 0.26 degrees short of straight up or down. Nearer than that, the
    // elements read for y and z all shrink with cos(x) and no longer give reliable angles.
    if (std::fabs(sx) < 0.99999f) {
        x = eng::Asin(sx);
        y = eng::Atan2(m(0, 2), m(2, 2));
        z = eng::Atan2(m(1, 0), m(1, 1));
    } else {
        // Gimbal lock: fold z into y.
        x = sx > 0 ? Pi / 2 : -Pi / 2;
        // Only y - z (at +90) or y + z (at -90) can be recovered here, so Euler(90, 50, 20) reads
        // back as about (90, 30, 0): the same rotation from different angles.
        y = eng::Atan2(-m(2, 0), m(0, 0));
        z = 0;
    }
    // fmod keeps the sign of its input, so -30 becomes 330. A tiny negative such as -1e-6 rounds
    // to exactly 360 when 360 is added; the last test turns that into 0.
    auto wrap360 = [](float d) {
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap360(x * Rad2Deg), wrap360(y * Rad2Deg), wrap360(z * Rad2Deg)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    // A forward of no usable length normalizes to zero and gives the identity.
    if (f.SqrLength() < 1e-12f) return {};
    Vec3 r = Cross(up, f);
    // When up is parallel to forward (or zero) the cross product vanishes. The x axis then stands
    // in for up, or the z axis if forward lies mostly along x, so the new product cannot vanish as
    // well.
    if (r.SqrLength() < 1e-12f) r = Cross(Vec3{1, 0, 0} * (std::fabs(f.x) < 0.9f ? 1.0f : 0.0f) + Vec3{0, 0, std::fabs(f.x) < 0.9f ? 0.0f : 1.0f}, f);
    r = r.Normalized();
    // Already unit length, since f and r are perpendicular unit vectors.
    Vec3 u = Cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // Each branch makes s four times one quaternion component and divides by it. Choosing w for a
    // positive trace, and otherwise the component of the largest diagonal element, keeps s away
    // from zero. A half turn about y has diagonal (-1, 1, -1): the trace is -1, the third branch
    // gets s = 4 and the result is (0, 1, 0, 0).
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Slerp(Quat a, Quat b, float t) {
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // For nearly equal rotations sin(th) approaches zero and the division below loses precision,
    // so a normalized straight blend is used instead. Unlike the vector overload, t is not clamped
    // here.
    if (d > 0.9995f) {
        Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return q.Normalized();
    }
    float th = eng::Acos(Clamp(d, -1.0f, 1.0f));
    float s = eng::Sin(th);
    float wa = eng::Sin((1 - t) * th) / s, wb = eng::Sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Vec3 Slerp(Vec3 a, Vec3 b, float t) {
    t = Clamp01(t);
    const float la = a.Length(), lb = b.Length();
    // A vector this short has no direction to turn, so the blend is linear.
    if (la < 1e-8f || lb < 1e-8f) return Lerp(a, b, t);
    const Vec3 ua = a / la, ub = b / lb;
    const float d = Clamp(Dot(ua, ub), -1.0f, 1.0f);
    const float len = Lerp(la, lb, t);
    if (d > 0.9995f) return Lerp(ua, ub, t).Normalized() * len;
    Vec3 axis = Cross(ua, ub);
    // Near-parallel vectors have already returned, so a vanishing cross product here means
    // opposite ones.
    if (axis.SqrLength() < 1e-12f) {
        // Opposite: any axis perpendicular to a will do; take the one nearest to world up.
        axis = Cross(ua, std::fabs(ua.y) < 0.9f ? Vec3::Up() : Vec3::Right());
    }
    // Back to degrees because AxisAngle expects them. From (2, 0, 0) to (0, 0, 4) at t = 0.5 the
    // turn is 45 degrees and the length 3, giving about (2.12, 0, 2.12).
    const float angle = eng::Acos(d) * t * Rad2Deg;
    return (Quat::AxisAngle(axis.Normalized(), angle) * ua) * len;
}

float Angle(Quat a, Quat b) {
    // The dot product is the cosine of half the angle, hence the doubling below. Its absolute
    // value treats q and -q as equal, which keeps the result within 0 to 180.
    float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    return 2.0f * eng::Acos(Clamp(d, 0.0f, 1.0f)) * Rad2Deg;
}

Mat4 Mat4::Translate(Vec3 t) {
    Mat4 r;
    r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z;
    return r;
}

// Expects a unit quaternion; it does not normalize, so another length would distort the matrix.
Mat4 Mat4::Rotate(Quat q) {
    Mat4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r(0, 0) = 1 - 2 * (yy + zz); r(0, 1) = 2 * (xy - wz);     r(0, 2) = 2 * (xz + wy);
    r(1, 0) = 2 * (xy + wz);     r(1, 1) = 1 - 2 * (xx + zz); r(1, 2) = 2 * (yz - wx);
    r(2, 0) = 2 * (xz - wy);     r(2, 1) = 2 * (yz + wx);     r(2, 2) = 1 - 2 * (xx + yy);
    return r;
}

Mat4 Mat4::ScaleM(Vec3 s) {
    Mat4 r;
    r.m[0] = s.x; r.m[5] = s.y; r.m[10] = s.z;
    return r;
}

Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    Mat4 r = Rotate(q);
    // Scaling the columns equals Rotate(q) * ScaleM(s) without a full product: a point is scaled,
    // then rotated, then moved.
    for (int i = 0; i < 3; ++i) { r.m[0 + i] *= s.x; r.m[4 + i] *= s.y; r.m[8 + i] *= s.z; }
    r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z;
    return r;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
    Mat4 r;
    float t = 1.0f / eng::Tan(fovYDeg * Deg2Rad * 0.5f);
    // The default matrix is the identity, and its 1 in the bottom corner must go so that clip w is
    // exactly the view-space z.
    for (float& v : r.m) v = 0;
    r(0, 0) = t / aspect;
    r(1, 1) = t;
    // After the divide by w, z = n lands on -1 and z = f on 1. With n = 1 and f = 3 the two terms
    // are 2 and -3: z = 1 gives -1, z = 3 gives 3 / 3 = 1.
    r(2, 2) = (f + n) / (f - n);
    r(2, 3) = -2.0f * f * n / (f - n);
    r(3, 2) = 1.0f;
    return r;
}

Mat4 Mat4::Ortho(float halfHeight, float aspect, float n, float f) {
    float hw = halfHeight * aspect;
    Mat4 r;
    r(0, 0) = 1.0f / hw;
    r(1, 1) = 1.0f / halfHeight;
    r(2, 2) = 2.0f / (f - n);
    r(2, 3) = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::OrthoOffCenter(float l, float rr, float b, float t, float n, float f) {
    Mat4 r;
    r(0, 0) = 2.0f / (rr - l);
    r(1, 1) = 2.0f / (t - b);
    // The z scale is negative, opposite to Ortho: here z = -n maps to -1 and z = -f to 1.
    r(2, 2) = -2.0f / (f - n);
    r(0, 3) = -(rr + l) / (rr - l);
    r(1, 3) = -(t + b) / (t - b);
    r(2, 3) = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::View(Vec3 eye, Quat rot) {
    // This inverse is the conjugate, so rot must be of unit length.
    Quat inv = rot.Inverse();
    Mat4 r = Rotate(inv);
    // The eye offset is rotated too, because a point becomes inv * (p - eye).
    Vec3 t = inv * (-eye);
    r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    // Column by column: a whole column of this times one element of o at a
    // time (four lanes at once), each element summed from 0 in k order.
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        float s[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            const float b = o.m[c * 4 + k];
            for (int rr = 0; rr < 4; ++rr) s[rr] += m[k * 4 + rr] * b;
        }
        for (int rr = 0; rr < 4; ++rr) r.m[c * 4 + rr] = s[rr];
    }
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // With w near zero the point has no finite image and is returned undivided. An affine matrix
    // has w = 1, so the divide changes nothing.
    if (std::fabs(w) > 1e-12f) { x /= w; y /= w; z /= w; }
    return {x, y, z};
}

// Ignores the bottom row, so it matches MultiplyPoint only when that row is 0, 0, 0, 1; a
// Perspective matrix needs the other method.
Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// For directions and offsets: translation is left out, but scale still changes the length.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Vec4 Mat4::operator*(Vec4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Mat4 Mat4::Transposed() const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) r(rr, c) = (*this)(c, rr);
    return r;
}

// General inverse by cofactors, valid for projections as well as affine matrices. inv receives the
// cofactors already transposed, leaving only the division by the determinant.
Mat4 Mat4::Inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing the four cofactors that belong to it.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A matrix treated as singular yields the identity, with no other signal to the caller. The
    // limit is absolute: a uniform scale of 1e-7 has determinant 1e-21 and falls under it.
    if (std::fabs(det) < 1e-20f) return r;
    det = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
    return r;
}

} // namespace eng

