#pragma once
// A scene built in code that exercises every renderer feature: a tiled lit
// floor, a capsule on a blob shadow, blended glass in front of an opaque
// box, a skinned tube bent by a bone and swollen by a blend shape, a
// particle fountain, bowling pins and a sky. Used by the render tests, the
// showcase picture tool and the renderer benchmark. Needs a live world.
#include "engine/core/Handle.h"

namespace eng {
class GameObject;
class SkinnedMeshRenderer;
class ParticleSystem;
} // namespace eng

struct Showcase {
    eng::Handle<eng::GameObject> camera;
    eng::Handle<eng::GameObject> capsule;
    eng::Handle<eng::GameObject> glass;
    eng::Handle<eng::GameObject> bender;      // skinned tube's renderer object
    eng::Handle<eng::GameObject> benderBone;  // its upper bone
    eng::Handle<eng::GameObject> fountain;
};

// Builds the scene in the active scene. extraObjects adds that many more
// mesh renderers (rows of pins and crates down the course) for load tests.
Showcase BuildShowcase(int extraObjects = 0);
