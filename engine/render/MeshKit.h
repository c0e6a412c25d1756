#pragma once
// Procedural meshes, so content is built without modelling tools. Every
// shape is centred on the origin (lathe and extrusion: on their axis), has
// normals, UVs and a vertex colour, and faces outwards with clockwise
// winding seen from the front. Shapes are also named by shape texts in data
// files: "capsule radius=0.5 height=2 color=#FFCC00" (see FromText).
// Pure CPU; any thread that owns the result.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace eng {

class MeshKit {
public:
    static std::shared_ptr<Mesh> Box(Vec3 size, Color color = Color::White());
    // A box whose edges are rounded with radius (clamped to half the smallest side).
    static std::shared_ptr<Mesh> RoundedBox(Vec3 size, float radius, int segments = 4, Color color = Color::White());
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 24, int rings = 16, Color color = Color::White());
    // Along y; height is the full height including both caps.
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 24, int rings = 8,
                                         Color color = Color::White());
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24, Color color = Color::White());
    static std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 24, Color color = Color::White());
    // In the xz plane around y.
    static std::shared_ptr<Mesh> Torus(float radius, float tube, int segments = 32, int sides = 12,
                                       Color color = Color::White());
    // Turns a profile of (radius, y) points, bottom to top, around y.
    static std::shared_ptr<Mesh> Lathe(const std::vector<Vec2>& profile, int segments = 24, Color color = Color::White());
    // In the xy plane facing -z (towards a default camera), size in x and y.
    static std::shared_ptr<Mesh> Quad(Vec2 size, Color color = Color::White());
    // A closed outline of (x, y) points, counter-clockwise seen from -z,
    // extruded along z by depth with capped ends.
    static std::shared_ptr<Mesh> Extrude(const std::vector<Vec2>& outline, float depth, Color color = Color::White());

    // A rounded tube along y from 0 to height, skinned to a chain of `bones`
    // bones standing at equal steps up from y = 0 (bind poses included; each
    // vertex blends the two bones around its height), with a blend shape
    // "Swell" that widens its middle by swell x radius at weight 100.
    static std::shared_ptr<Mesh> Tube(float radius, float height, int bones = 2, float swell = 0.0f,
                                      int segments = 24, Color color = Color::White());

    // A shape from a shape text: a kit name then key=value pairs, numbers, vectors
    // as comma lists, colours as #RRGGBB[AA]:
    //   box size=1,2,1 | roundedbox size=1,1,1 radius=0.2 | sphere radius=0.5
    //   capsule radius=0.5 height=2 | cylinder radius=0.5 height=1 | cone radius=0.5 height=1
    //   torus radius=1 tube=0.25 | lathe points=r0,y0,r1,y1,... | quad size=1,1
    //   extrude points=x0,y0,x1,y1,... depth=0.2 | tube radius=0.4 height=2 bones=2 swell=0.8
    //   (each may add segments=, color= and top=, a colour at the top for a vertical gradient)
    // Unknown names or keys and bad values warn with `where` and give a safe value
    // (an unknown shape: a unit box). Results are cached per shape text.
    static std::shared_ptr<Mesh> FromText(const std::string& shape, const std::string& where = "");
};

} // namespace eng
