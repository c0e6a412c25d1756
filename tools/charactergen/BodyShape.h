#pragma once
// A character's body as a union of rounded parts (ellipsoids and tapered
// capsules, each tied to a bone), turned into one smooth skinned mesh: the
// surface is found on a grid (surface nets), each vertex is weighted to the
// bones of the parts it is closest to, and a fat blend shape pushes it out
// by the growth of those parts. Plain CPU code used by the content tools and
// by the game at start; any thread that owns it.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace chargen {

using eng::Color;
using eng::Vec3;

// How far a part's surface moves out at blend weight 100, per direction in
// world axes: the surface moves by the sum of n_a^2 times the growth on the
// side the normal n points to.
struct FatGrowth {
    float px = 0, nx = 0, py = 0, ny = 0, pz = 0, nz = 0;
    static FatGrowth Uniform(float g) { return {g, g, g, g, g, g}; }
    float Along(Vec3 n) const {
        return n.x * n.x * (n.x > 0 ? px : nx) + n.y * n.y * (n.y > 0 ? py : ny) + n.z * n.z * (n.z > 0 ? pz : nz);
    }
};

// Limbs that must not pull on each other's skin (the two thighs, an arm and the waist).
enum class Chain { Torso, ArmL, ArmR, LegL, LegR, Head, Hair };

struct BodyPart {
    enum class Kind { Ellipsoid, Capsule };
    Kind kind = Kind::Ellipsoid;
    Vec3 a;            // ellipsoid centre, or capsule start
    Vec3 b;            // ellipsoid radii, or capsule end
    float ra = 0, rb = 0;   // capsule radii at a and b
    int bone = 0;
    Chain chain = Chain::Torso;
    float blend = 0.03f;    // smooth-union radius with the parts before it
    FatGrowth fat;
    int tag = 0;            // free for the caller's colouring

    static BodyPart Ellipsoid(Vec3 centre, Vec3 radii, int bone, Chain chain, float blend = 0.03f, FatGrowth fat = {}) {
        BodyPart p;
        p.kind = Kind::Ellipsoid;
        p.a = centre;
        p.b = radii;
        p.bone = bone;
        p.chain = chain;
        p.blend = blend;
        p.fat = fat;
        return p;
    }
    static BodyPart Capsule(Vec3 from, Vec3 to, float rFrom, float rTo, int bone, Chain chain, float blend = 0.03f,
                            FatGrowth fat = {}) {
        BodyPart p;
        p.kind = Kind::Capsule;
        p.a = from;
        p.b = to;
        p.ra = rFrom;
        p.rb = rTo;
        p.bone = bone;
        p.chain = chain;
        p.blend = blend;
        p.fat = fat;
        return p;
    }
    // Signed distance estimate (negative inside), good near the surface.
    float Distance(Vec3 p) const;
};

// A finished vertex before it goes into a mesh.
struct SurfaceVertex {
    Vec3 position, normal;
    std::array<float, 4> weights{};
    std::array<std::uint8_t, 4> bones{};
    Vec3 fatDelta;
    int nearestPart = 0;
};

class BodyShape {
public:
    std::vector<BodyPart> m_Parts;
    float m_CellSize = 0.016f;

    float Distance(Vec3 p) const;
    Vec3 Gradient(Vec3 p) const;
    // Moves p onto the surface along the gradient.
    Vec3 Project(Vec3 p) const;
    // Bone weights, fat push and nearest part for a point on the surface with normal n.
    void Describe(Vec3 p, Vec3 n, SurfaceVertex& out) const;

    // The surface as vertices and triangles (clockwise seen from outside).
    void Polygonize(std::vector<SurfaceVertex>& vertices, std::vector<std::uint32_t>& triangles) const;
};

// Small rigid pieces glued on the surface (eyes, mouth, blush): a flattened
// sphere at a point of the surface, following one bone and the fat push there.
struct Decal {
    Vec3 centre;      // where to look for the surface, searched along +z from x, y
    Vec3 radii;       // of the flattened sphere (z is its thickness)
    Color color;
    int bone = 0;
};

// Assembles a skinned mesh: the surface split into colour regions by
// `regionOf` (region per triangle from its centre and nearest part), regions
// with region >= firstOwnSubmesh go to submesh 1 and the rest to 0, vertex
// colours from `colors`, decals appended to submesh `decalSubmesh`, bind poses
// from the bones' rest positions (rest rotations are identity).
struct MeshRecipe {
    const BodyShape* shape = nullptr;
    std::function<int(Vec3 p, int nearestPart)> regionOf;
    std::vector<Color> colors;                 // per region
    std::vector<int> submeshOfRegion;          // per region
    int submeshCount = 1;
    std::vector<Decal> decals;
    int decalSubmesh = 0;
    std::vector<Vec3> boneRestWorld;           // bone origins in mesh space
    std::string blendShapeName = "Fat";
};
std::shared_ptr<eng::Mesh> BuildSkinnedMesh(const MeshRecipe& recipe);

} // namespace chargen
