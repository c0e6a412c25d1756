#pragma once
// The two characters' skeletons and bodies: the sportswoman (runner) and the
// sportsman (mob). Bones rest with identity rotations at fixed positions
// (feet at the origin, facing +z), so clips key plain rotations: x swings a
// limb forward (negative) or back (positive), z swings it in or out, y twists.
// Plain CPU code; any thread that owns the result.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "tools/charactergen/BodyShape.h"

namespace chargen {

enum class CharacterKind { Sportswoman, Sportsman };

struct Skeleton {
    std::vector<std::string> names;
    std::vector<int> parents;      // -1 for the root bone ("Hips")
    std::vector<Vec3> restWorld;   // bone origins in the mesh's space

    int Find(const std::string& name) const;
    Vec3 RestLocal(int bone) const;
    // "Armature/Hips/Spine/..." from the object that holds the mesh and the armature.
    std::string PathFromRig(int bone) const;
};

// Object names the templates and the game rely on.
const char* MeshObjectName(CharacterKind kind);       // "_F_Sportswoman" / "_M_Sportsman"
const char* MeshResourcePath(CharacterKind kind);     // "Mesh/Human/_F_Sportswoman" ...
const char* ControllerResourcePath(CharacterKind kind);
const char* TemplateResourcePath(CharacterKind kind);
const char* ClipFolder(CharacterKind kind);           // "Animation/Human/Woman" ...

Skeleton MakeSkeleton(CharacterKind kind);
BodyShape MakeBodyShape(CharacterKind kind, const Skeleton& skeleton);
// The skinned body with its fat blend shape (index 0). The sportsman's
// submesh 0 is the outfit, tinted by the body material; submesh 1 is skin,
// hair and shoes. The sportswoman has one submesh in vertex colours.
// cellSize 0: the character's own (finer for the runner, who is seen close up).
// skin: the sportswoman's outfit from game::RunnerSkins (0: her own).
std::shared_ptr<eng::Mesh> BuildCharacterMesh(CharacterKind kind, float cellSize = 0, int skin = 0);

// Levels of detail: coarser surfaces of the same body, skeleton and blend
// shape, for characters far from the camera. Level 0 is BuildCharacterMesh's.
constexpr int CharacterLodLevels = 3;
// "Mesh/Human/_M_Sportsman" for level 0, "Mesh/Human/_M_Sportsman_Lod1" ...
std::string LodMeshResourcePath(CharacterKind kind, int level);
// The grid cell of each level's surface.
float LodCellSize(CharacterKind kind, int level);
// The height on screen in pixels below which level `level` (1 or more) is drawn.
float LodScreenPixels(int level);
std::shared_ptr<eng::Mesh> BuildCharacterLodMesh(CharacterKind kind, int level, int skin = 0);

// Makes both bodies and their levels of detail loadable under their mesh resource paths; each is built
// (once per process) when it is first loaded. The app calls this at start,
// before loading the character templates; calling it again changes nothing.
void RegisterCharacterMeshes();

} // namespace chargen
