/*
 * Turns a Mesh into one byte string and back. After the magic come five 32-bit values (vertex
 * count, flags, then bone, blend shape and submesh counts), the vertex arrays, bind poses, blend
 * shapes and submeshes. No field carries a tag, so writer and reader must go through them in the
 * same order. Reader keeps its position and the first failure, and ReadMeshFile returns a mesh
 * only when everything has passed.
 */
#include "engine/render/MeshFile.h"

#include <cstring>
#include <type_traits>

namespace eng {
namespace {

constexpr char Magic[8] = {'F', 'R', 'M', 'E', 'S', 'H', '1', '\0'};
constexpr std::uint32_t MaxCount = 1u << 24;   // per array: far above any mesh of ours
enum Flags : std::uint32_t { HasNormals = 1, HasUvs = 2, HasColors = 4, HasSkin = 8 };

class Writer {
public:
    template <class T> void Put(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        // Values go out as they lie in memory, so a change to the layout of Vec3, Color or Mat4
        // changes the file format too.
        m_Out.append(reinterpret_cast<const char*>(&v), sizeof(T));
    }
    template <class T> void PutArray(const std::vector<T>& v) {
        if (!v.empty()) m_Out.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
    }
    void PutString(const std::string& s) {
        Put(std::uint32_t(s.size()));
        m_Out += s;
    }
    std::string m_Out;
};

class Reader {
public:
    explicit Reader(const std::string& bytes) : m_Bytes(bytes) {}
    template <class T> bool Get(T& v) {
        // m_At never passes the end, so the subtraction cannot wrap.
        if (m_Bytes.size() - m_At < sizeof(T)) return Fail("ends early");
        std::memcpy(&v, m_Bytes.data() + m_At, sizeof(T));
        m_At += sizeof(T);
        return true;
    }
    template <class T> bool GetArray(std::vector<T>& v, std::uint32_t n, const char* what) {
        if (n > MaxCount) return Fail(std::string(what) + ": too many entries");
        // Dividing avoids an overflow in n * sizeof(T), and testing before resize() keeps a
        // corrupt count from allocating memory. With 100 bytes left and 12-byte elements, 8 fit
        // and n = 9 fails.
        if ((m_Bytes.size() - m_At) / sizeof(T) < n) return Fail(std::string(what) + ": ends early");
        v.resize(n);
        if (n) std::memcpy(v.data(), m_Bytes.data() + m_At, n * sizeof(T));
        m_At += n * sizeof(T);
        return true;
    }
    bool GetString(std::string& s) {
        std::uint32_t n = 0;
        if (!Get(n)) return false;
        if (m_Bytes.size() - m_At < n) return Fail("a name ends early");
        s.assign(m_Bytes.data() + m_At, n);
        m_At += n;
        return true;
    }
    bool Fail(std::string why) {
        // Keeps the first reason. The constant false result lets callers write `condition ||
        // Fail(...)`.
        if (m_Error.empty()) m_Error = std::move(why);
        return false;
    }
    bool AtEnd() const { return m_At == m_Bytes.size(); }
    std::string m_Error;

private:
    // Only a reference: the bytes must outlive the reader.
    const std::string& m_Bytes;
    std::size_t m_At = 0;
};

} // namespace

std::string WriteMeshFile(const Mesh& m) {
    Writer w;
    w.m_Out.append(Magic, sizeof Magic);
    const std::uint32_t v = std::uint32_t(m.positions.size());
    std::uint32_t flags = 0;
    // An array is written only when it has one entry per vertex; otherwise its flag stays clear
    // and it is left out. The test of v keeps the flags clear for a mesh without vertices.
    if (m.normals.size() == v && v) flags |= HasNormals;
    if (m.uvs.size() == v && v) flags |= HasUvs;
    if (m.colors.size() == v && v) flags |= HasColors;
    if (m.boneIndices.size() == v && m.boneWeights.size() == v && v) flags |= HasSkin;
    w.Put(v);
    w.Put(flags);
    w.Put(std::uint32_t(m.bindPoses.size()));
    w.Put(std::uint32_t(m.blendShapes.size()));
    w.Put(std::uint32_t(m.submeshes.size()));
    w.PutArray(m.positions);
    if (flags & HasNormals) w.PutArray(m.normals);
    if (flags & HasUvs) w.PutArray(m.uvs);
    if (flags & HasColors) w.PutArray(m.colors);
    if (flags & HasSkin) {
        w.PutArray(m.boneIndices);
        w.PutArray(m.boneWeights);
    }
    w.PutArray(m.bindPoses);
    for (const BlendShape& b : m.blendShapes) {
        w.PutString(b.name);
        const bool normals = b.deltaNormals.size() == v;
        w.Put(std::uint32_t(normals));
        // Stored without a count: the reader takes v entries, so this array must hold one delta
        // per vertex.
        w.PutArray(b.deltaPositions);
        if (normals) w.PutArray(b.deltaNormals);
    }
    for (const auto& sub : m.submeshes) {
        w.Put(std::uint32_t(sub.size()));
        w.PutArray(sub);
    }
    return w.m_Out;
}

std::shared_ptr<Mesh> ReadMeshFile(const std::string& bytes, const std::string& file, std::string& error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Mesh> {
        error = file + ": " + why;
        return nullptr;
    };
    if (bytes.size() < sizeof Magic || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0)
        return fail("not a mesh file (no FRMESH1 header)");
    Reader r(bytes);
    char magic[sizeof Magic];
    // Cannot fail after the check above; it moves the reader past the magic.
    r.Get(magic);
    std::uint32_t v = 0, flags = 0, bones = 0, shapes = 0, subs = 0;
    auto mesh = std::make_shared<Mesh>();
    Mesh& m = *mesh;
    bool ok = r.Get(v) && r.Get(flags) && r.Get(bones) && r.Get(shapes) && r.Get(subs);
    // Bone indices are bytes, so 256 bones are the most they can address.
    ok = ok && (bones <= 256 || r.Fail("more than 256 bones")) && (shapes <= 1024 || r.Fail("too many blend shapes")) &&
         (subs <= 1024 || r.Fail("too many submeshes"));
    ok = ok && r.GetArray(m.positions, v, "positions");
    if (ok && (flags & HasNormals)) ok = r.GetArray(m.normals, v, "normals");
    if (ok && (flags & HasUvs)) ok = r.GetArray(m.uvs, v, "uvs");
    if (ok && (flags & HasColors)) ok = r.GetArray(m.colors, v, "colours");
    if (ok && (flags & HasSkin)) ok = r.GetArray(m.boneIndices, v, "bone indices") && r.GetArray(m.boneWeights, v, "bone weights");
    ok = ok && r.GetArray(m.bindPoses, bones, "bind poses");
    for (std::uint32_t i = 0; ok && i < shapes; ++i) {
        BlendShape b;
        std::uint32_t normals = 0;
        ok = r.GetString(b.name) && r.Get(normals) && r.GetArray(b.deltaPositions, v, "blend shape positions");
        if (ok && normals) ok = r.GetArray(b.deltaNormals, v, "blend shape normals");
        if (ok) m.blendShapes.push_back(std::move(b));
    }
    for (std::uint32_t i = 0; ok && i < subs; ++i) {
        std::uint32_t n = 0;
        std::vector<std::uint32_t> sub;
        ok = r.Get(n) && r.GetArray(sub, n, "submesh indices");
        if (ok && n % 3 != 0) ok = r.Fail("submesh " + std::to_string(i) + " is not whole triangles");
        for (std::uint32_t idx : sub)
            if (ok && idx >= v) ok = r.Fail("submesh " + std::to_string(i) + " indexes vertex " + std::to_string(idx) + " of " + std::to_string(v));
        if (ok) m.submeshes.push_back(std::move(sub));
    }
    // Tests all four indices of a vertex, even those whose weight is 0. A skinned mesh that has
    // vertices but no bones therefore fails.
    if (ok && (flags & HasSkin))
        for (const auto& bi : m.boneIndices)
            for (std::uint8_t b : bi)
                if (ok && b >= bones) ok = r.Fail("a bone index " + std::to_string(b) + " of " + std::to_string(bones) + " bones");
    if (ok && !r.AtEnd()) ok = r.Fail("data after the last submesh");
    if (!ok) return fail(r.m_Error);
    // Bounds are not stored in the file.
    m.RecalculateBounds();
    return mesh;
}

} // namespace eng
