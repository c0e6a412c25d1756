/*
 * Turns the skeletons, clips and mesh levels defined by the rig and clip code into Json documents
 * and saves them under an assets folder. Small helpers build arrays, objects, gauge layers, bones
 * and materials; MakeTemplate and MakeShowcaseScene combine them into whole documents without
 * touching the disk. ShowcaseCells returns a flat list that MakeShowcaseScene cuts into rows
 * again, so both depend on ShowcaseColumns. WriteCharacterAssets drives the export and ends at the
 * first file that fails. Controller and template paths come from the rig functions, both for
 * naming the files and for referring to them, so the two stay in step.
 */
#include "tools/charactergen/CharacterAssets.h"

#include <filesystem>
#include <fstream>

#include "tools/charactergen/CharacterClips.h"

namespace chargen {

using eng::Json;

namespace {

Json Vec(float x, float y, float z) {
    Json a = Json::MakeArray();
    a.Push(Json(x));
    a.Push(Json(y));
    a.Push(Json(z));
    return a;
}

// Elements of an initializer_list are const, so nothing can be moved out of them: Set gets each
// value as a const reference, even when the caller wrote std::move.
Json Obj(std::initializer_list<std::pair<const char*, Json>> members) {
    Json o = Json::MakeObject();
    for (const auto& [k, v] : members) o.Set(k, v);
    return o;
}

Json List(std::initializer_list<Json> items) {
    Json a = Json::MakeArray();
    for (const Json& j : items) a.Push(j);
    return a;
}

// A full-size child of a gauge canvas, inset by `inset` pixels each side, with one component.
Json GaugeLayer(const char* name, float inset, Json component) {
    // With the anchors at 0 and 1 the layer stretches with its parent, and the size delta is what
    // is added to the parent's size. An inset of 7 writes -14, so a layer in the 84 wide canvas
    // comes out 70 wide.
    return Obj({{"name", Json(name)},
                {"components", List({Obj({{"type", Json("RectTransform")},
                                          {"m_AnchorMin", List({Json(0), Json(0)})},
                                          {"m_AnchorMax", List({Json(1), Json(1)})},
                                          {"m_SizeDelta", List({Json(-2 * inset), Json(-2 * inset)})}}),
                                     std::move(component)})}});
}

// The sprite name is wrapped in a std::string so that == compares the text and not the pointers.
// "RoundedRect" gets type 1, and every other sprite, such as "Circle", gets 0.
Json GaugeImage(const char* sprite, const char* colour) {
    return Obj({{"type", Json("Image")},
                {"m_Sprite", Json(std::string("UI/Builtin/") + sprite)},
                {"m_Type", Json(std::string(sprite) == "RoundedRect" ? 1 : 0)},
                {"m_Color", Json(colour)},
                {"m_RaycastTarget", Json(false)}});
}

// The fit gauge: a world-space canvas facing the camera with the plate
// ("Image", coloured by the fit band) and the number. A mob's is a rounded
// plate; the runner's a bigger disc in a white ring, so that hers reads as hers
// among theirs at a glance. It lies on the backdrop's layer: the stage's far
// camera draws that after the course and, unlike the near one, after the
// buildings too, which would otherwise paint over a number standing before
// them (a canvas writes no depth); the course and the bodies still hide it.
Json GaugeCanvas(bool runner) {
    // These are canvas units, and the 0.01 scale below turns them into world units: 84 becomes
    // 0.84 for the runner, 64 by 44 becomes 0.64 by 0.44 for a mob. The heights at which
    // MakeTemplate hangs the gauges count on these sizes.
    const float width = runner ? 84 : 64, height = runner ? 84 : 44;
    Json canvas = Obj({{"name", Json("Canvas")},
                       {"layer", Json("Backdrop")},
                       {"scale", Vec(0.01f, 0.01f, 0.01f)},
                       {"components", List({Obj({{"type", Json("Canvas")},
                                                 {"m_RenderMode", Json(2)},
                                                 {"m_FaceCamera", Json(true)},
                                                 {"m_DynamicPixelsPerUnit", Json(2.0f)}}),
                                            Obj({{"type", Json("RectTransform")},
                                                 {"m_SizeDelta", List({Json(width), Json(height)})}})})}});
    // The mob's font size follows its plate: 44 * 0.8 is 35.2, cut to 35. The runner's 44 is set
    // by hand, so it does not change with her disc.
    Json text = GaugeLayer("Text", 0,
                           Obj({{"type", Json("Text")},
                                {"m_Text", Json("20")},
                                {"m_FontSize", Json(runner ? 44 : int(height * 0.8f))},
                                {"m_Alignment", Json(4)},
                                {"m_HorizontalOverflow", Json(1)},
                                {"m_Color", Json("#FFFFFF")},
                                {"m_RaycastTarget", Json(false)}}));
    // The ring is a full white disc. The coloured disc, inset by 7, covers all but its rim, so
    // "Ring" has to come before "Image" and the number after both.
    if (runner)
        canvas.Set("children", List({GaugeLayer("Ring", 0, GaugeImage("Circle", "#FFFFFF")),
                                     GaugeLayer("Image", 7, GaugeImage("Circle", "#3CC8FF")), text}));
    else
        canvas.Set("children", List({GaugeLayer("Image", 0, GaugeImage("RoundedRect", "#3CC8FF")), text}));
    return canvas;
}

// The armature as nested objects, bone by bone from the hips.
Json BoneObject(const Skeleton& sk, int bone) {
    // The offset from the parent serves as the local position because rest rotations are identity;
    // the root keeps its mesh-space position.
    Vec3 p = sk.RestLocal(bone);
    Json o = Obj({{"name", Json(sk.names[std::size_t(bone)])}, {"position", Vec(p.x, p.y, p.z)}});
    Json children = Json::MakeArray();
    // Children are found by scanning the whole skeleton for this bone's index, so siblings keep
    // the skeleton's order. The recursion ends because MakeSkeleton adds a parent before its
    // children, which rules out cycles.
    for (std::size_t c = 0; c < sk.names.size(); ++c)
        if (sk.parents[c] == bone) children.Push(BoneObject(sk, int(c)));
    // A leaf bone gets no "children" member at all, instead of an empty array.
    if (children.Size()) o.Set("children", children);
    return o;
}

// Only builds the document; WriteFile saves it. Channels must lie in 0 to 1: 0.5 gives int(128.0),
// written as 80, and 1 gives FF. The buffer holds exactly '#', six digits and the terminator, so a
// channel that needs a third digit would push the last one out. Alpha is dropped.
Json WriteMaterial(eng::Color c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f));
    return Obj({{"color", Json(hex)}, {"shading", Json("lit")}});
}

bool WriteFile(const std::filesystem::path& file, const Json& json, std::string& error) {
    std::error_code ec;
    // The error code is not looked at here: if the folder could not be made, opening the file
    // fails too, and the stream test below reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Truncating replaces an older file as a whole, and binary mode keeps the line ends the same
    // on every platform.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << json.DumpPretty() << "\n";
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace

// Thin to fat, one per fit band of the mobs.
const eng::Color MobBandColors[6] = {eng::Color::Bytes(77, 178, 255), eng::Color::Bytes(86, 214, 102),
                                     eng::Color::Bytes(255, 212, 56),  eng::Color::Bytes(255, 140, 48),
                                     eng::Color::Bytes(240, 64, 64),   eng::Color::Bytes(166, 89, 242)};

// Builds the object tree root, "BodyParts", mesh and armature; the runner has "BodyParts2" in
// between. The names used here are also the path steps that the renderer's bone list goes through,
// so renaming an object means changing both.
Json MakeTemplate(CharacterKind kind) {
    bool woman = kind == CharacterKind::Sportswoman;
    Skeleton sk = MakeSkeleton(kind);
    // Bone paths start below the template's root, and the runner's rig lies one object deeper. Her
    // spine is "BodyParts/BodyParts2/Armature/Hips/Spine", a mob's
    // "BodyParts/Armature/Hips/Spine".
    std::string rigPath = woman ? "BodyParts/BodyParts2" : "BodyParts";
    Json bones = Json::MakeArray();
    // The list must keep the skeleton's order: the mesh's skin weights name bones by their index
    // in the skeleton, so another order would tie the skin to the wrong objects.
    for (std::size_t b = 0; b < sk.names.size(); ++b) bones.Push(Json(rigPath + "/" + sk.PathFromRig(int(b))));
    // One material per submesh, in submesh order. BuildCharacterMesh puts a mob's top and shorts
    // in submesh 0, which the first material tints, and all the rest in submesh 1; the runner's
    // mesh has a single submesh.
    Json materials = woman ? List({Json("Material/Mat_F_Sportswoman")})
                           : List({Json("Material/Mat_M_Human_001"), Json("Material/Mat_M_Human_Skin")});
    // Two parallel arrays for the coarser meshes. They start at level 1 because level 0 is the
    // renderer's own m_Mesh.
    Json lodMeshes = Json::MakeArray(), lodHeights = Json::MakeArray();
    for (int level = 1; level < CharacterLodLevels; ++level) {
        lodMeshes.Push(Json(LodMeshResourcePath(kind, level)));
        lodHeights.Push(Json(LodScreenPixels(level)));
    }
    Json mesh = Obj({{"name", Json(MeshObjectName(kind))},
                     {"components", List({Obj({{"type", Json("SkinnedMeshRenderer")},
                                               {"m_Mesh", Json(MeshResourcePath(kind))},
                                               {"m_Materials", materials},
                                               {"m_Bones", bones},
                                               {"m_BlendShapeWeights", List({Json(0)})},
                                               {"m_LodMeshes", lodMeshes},
                                               {"m_LodScreenPixels", lodHeights}})})}});
    // Bone 0 is "Hips", the only bone without a parent, so starting there reaches the whole
    // skeleton.
    Json armature = Obj({{"name", Json("Armature")}, {"children", List({BoneObject(sk, 0)})}});
    Json animator = Obj({{"type", Json("Animator")}, {"m_Controller", Json(ControllerResourcePath(kind))}});
    Json rig = Obj({{"name", Json(woman ? "BodyParts2" : "BodyParts")},
                    {"components", List({animator})},
                    {"children", List({mesh, armature})}});
    // The runner needs two nested objects because her rolls use both: "BodyParts" turns about its
    // own origin while "BodyParts2" inside it holds the lean and the offset. A mob's rig is itself
    // named "BodyParts".
    Json bodyParts = woman ? Obj({{"name", Json("BodyParts")}, {"children", List({rig})}}) : rig;

    float height = woman ? 1.6f : 1.8f;
    // The capsule's centre is at half its height, so it stands on y 0, the ground level of the
    // mesh. The collider has to stay second in this list: the friction setting below finds it by
    // index 1.
    Json rootComponents =
        List({Obj({{"type", Json("Rigidbody")},
                   {"m_Mass", Json(woman ? 5.0f : 1.0f)},
                   {"m_UseGravity", Json(true)},
                   {"m_Constraints", Json(112)},
                   {"m_ContinuousDetection", Json(woman)}}),
              Obj({{"type", Json("CapsuleCollider")},
                   {"m_Radius", Json(0.3f)},
                   {"m_Height", Json(height)},
                   {"m_Center", Vec(0, height / 2, 0)}})});
    // She slides along walls and rails instead of sticking to them.
    if (woman) rootComponents.Items()[1].Set("m_Friction", Json(0.0f));
    // The runner's push trigger, added below, spans y 0 to 1.6 and z 0.1 to 0.7. It thus reaches
    // 0.4 in front of her capsule of radius 0.3.
    Json children = Json::MakeArray();
    children.Push(bodyParts);
    if (woman) {
        // Just over her head (1.6 tall): the disc is 0.84 across.
        Json gauge = Obj({{"name", Json("Slider_HPGauge")}, {"position", Vec(0, 2.05f, 0)}, {"children", List({GaugeCanvas(true)})}});
        children.Push(gauge);
        // Its own kinematic body keeps the trigger's contacts off the root's handlers.
        children.Push(Obj({{"name", Json("PushCheck")},
                           {"components", List({Obj({{"type", Json("Rigidbody")},
                                                     {"m_IsKinematic", Json(true)},
                                                     {"m_UseGravity", Json(false)}}),
                                                Obj({{"type", Json("BoxCollider")},
                                                     {"m_IsTrigger", Json(true)},
                                                     {"m_Size", Vec(0.6f, 1.6f, 0.6f)},
                                                     {"m_Center", Vec(0, 0.8f, 0.4f)}})})}}));
    } else {
        // Just over its head (1.8 tall; the plate is 0.44 high): higher, the camera's downward look
        // would put the number on the heads of the row behind. In a duel the runner lifts it over hers.
        Json canvas = GaugeCanvas(false);
        // Here the canvas itself carries the position, while the runner's hangs under
        // "Slider_HPGauge". The plate's lower edge is at 2.05 - 0.22 = 1.83; her disc's is at 2.05
        // - 0.42 = 1.63.
        canvas.Set("position", Vec(0, 2.05f, 0));
        children.Push(canvas);
    }
    return Obj({{"name", Json(woman ? "Human_Woman_Pre_003" : "Human_Man_Pre_001")},
                {"components", rootComponents},
                {"children", children}});
}

// Must be at least the clip count of each character. A longer row would get no padding and would
// push all later cells out of their columns.
int ShowcaseColumns() { return 11; }

// Gives four rows: the runner thin, the runner fat, the mob thin, the mob fat. Within a row the
// cells follow the order of MakeClips, so a thin pose stands right above its fat twin.
std::vector<PreviewCell> ShowcaseCells() {
    std::vector<PreviewCell> cells;
    Skeleton skW = MakeSkeleton(CharacterKind::Sportswoman), skM = MakeSkeleton(CharacterKind::Sportsman);
    for (CharacterKind k : {CharacterKind::Sportswoman, CharacterKind::Sportsman}) {
        std::vector<NamedClip> clips = MakeClips(k, k == CharacterKind::Sportswoman ? skW : skM);
        for (float fat : {0.0f, 100.0f}) {
            int n = 0;
            for (const NamedClip& c : clips) {
                PreviewCell cell;
                cell.kind = k;
                cell.state = c.state;
                cell.parameter = c.parameter;
                cell.fat = fat;
                // A moment that shows the pose best.
                cell.normalizedTime = c.state == "ExtraLanding" ? 0.12f / 1.1f : c.state == "Throw" ? 0.3f / 0.9f : 0.25f;
                // The mobs show all six band materials: thin rows the first three, fat rows the rest.
                if (k == CharacterKind::Sportsman) cell.bodyMaterial = n % 3 + (fat > 0 ? 3 : 0);
                // The runner's rolls as the behaviour script holds her: leant back
                // while sitting, raised 0.5 for the tumble (as in the goal run).
                if (k == CharacterKind::Sportswoman && c.state == "Sit") {
                    // The same constants the sitting clip is built around; other values would move
                    // the ball off its spin axis.
                    cell.bodyParts2Position = RollOffset;
                    cell.bodyParts2Euler = {RollLeanX, 0, 0};
                }
                if (k == CharacterKind::Sportswoman && c.state == "ExtraRoll") cell.bodyPartsPosition = {0, RollBallHeight, 0};
                cells.push_back(cell);
                ++n;
            }
            // Fills the row up to the full width, since the reader finds a cell by row * columns +
            // column. An empty state marks a gap, and MakeShowcaseScene skips it.
            for (; n < ShowcaseColumns(); ++n) {
                PreviewCell empty;
                empty.kind = k;
                empty.state.clear();
                cells.push_back(empty);
            }
        }
    }
    return cells;
}

Json MakeShowcaseScene() {
    Json objects = Json::MakeArray();
    const float spacingX = 1.35f, spacingY = 2.6f;
    std::vector<PreviewCell> cells = ShowcaseCells();
    int columns = ShowcaseColumns();
    // Divides without a remainder only because ShowcaseCells pads each row. Four rows give a
    // height of 4 * 2.6 = 10.4 and eleven columns a width of 14.85.
    int rows = int(cells.size()) / columns;
    float width = spacingX * float(columns), height = spacingY * float(rows);
    // The camera stands at z 30 and is turned by 180 degrees to look back at the row of bodies at
    // z 0. The orthographic size is half the visible height: 5.3 around y 5.0 shows -0.3 to 10.3.
    objects.Push(Obj({{"name", Json("Main Camera")},
                      {"tag", Json("MainCamera")},
                      {"position", Vec(0, height / 2 - 0.2f, 30)},
                      {"rotation", Vec(0, 180, 0)},
                      {"components", List({Obj({{"type", Json("Camera")},
                                                {"m_Orthographic", Json(true)},
                                                {"m_OrthographicSize", Json(height / 2 + 0.1f)},
                                                {"m_NearClip", Json(1.0f)},
                                                {"m_FarClip", Json(80.0f)},
                                                {"m_BackgroundColor", Json("#9ED8FF")}})})}}));
    objects.Push(Obj({{"name", Json("Sun")},
                      {"rotation", Vec(40, 150, 0)},
                      {"components", List({Obj({{"type", Json("Light")}, {"m_Intensity", Json(1.0f)}})})}}));
    for (int r = 0; r < rows; ++r) {
        // Row 0 is the top one. With four rows the feet stand at 10.4 - 2.6 + 0.25 = 8.05 in the
        // first and at 0.25 in the last.
        float y = height - spacingY * float(r + 1) + 0.25f;
        // The slab is 0.1 thick and centred 0.05 below the feet, so its top face is exactly at y.
        objects.Push(Obj({{"name", Json("Floor_" + std::to_string(r))},
                          {"position", Vec(0, y - 0.05f, 0)},
                          {"components", List({Obj({{"type", Json("MeshRenderer")},
                                                    {"m_Shape", Json("box size=" + std::to_string(width) + ",0.1,1.2 color=#F4F0E8")}}),
                                               Obj({{"type", Json("BoxCollider")}, {"m_Size", Vec(width, 0.1f, 1.2f)}})})}}));
        for (int c = 0; c < columns; ++c) {
            const PreviewCell& cell = cells[std::size_t(r * columns + c)];
            if (cell.state.empty()) continue;
            // The middle of the column: -6.75 for the first of eleven, 6.75 for the last. The sign
            // is flipped when the object is placed.
            float x = -width / 2 + spacingX * (float(c) + 0.5f);
            Json pose = Obj({{"type", Json("CharacterShowcasePose")},
                             {"m_State", Json(cell.state)},
                             {"m_Parameter", Json(cell.parameter)},
                             {"m_NormalizedTime", Json(cell.normalizedTime)},
                             {"m_Fat", Json(cell.fat)}});
            if (cell.bodyPartsPosition != Vec3{}) pose.Set("m_BodyPartsPosition", Vec(cell.bodyPartsPosition.x, cell.bodyPartsPosition.y, cell.bodyPartsPosition.z));
            // The lean is written only together with a non-zero offset, so a cell that set the
            // angles alone would lose them. The "Sit" cell sets both.
            if (cell.bodyParts2Position != Vec3{}) {
                pose.Set("m_BodyParts2Position", Vec(cell.bodyParts2Position.x, cell.bodyParts2Position.y, cell.bodyParts2Position.z));
                pose.Set("m_BodyParts2Rotation", Vec(cell.bodyParts2Euler.x, cell.bodyParts2Euler.y, cell.bodyParts2Euler.z));
            }
            // The index counts from 0 and the file names from 1, so 4 selects "Mat_M_Human_005". A
            // negative index leaves the template's material in place.
            if (cell.bodyMaterial >= 0)
                pose.Set("m_BodyMaterial", Json("Material/Mat_M_Human_00" + std::to_string(cell.bodyMaterial + 1)));
            // Seen from the camera at +z: the camera's left is +x.
            objects.Push(Obj({{"name", Json(std::string(cell.kind == CharacterKind::Sportswoman ? "Woman_" : "Man_") + cell.state +
                                            (cell.fat > 0 ? "_Fat" : "_Thin"))},
                              {"template", Json(TemplateResourcePath(cell.kind))},
                              {"position", Vec(-x, y, 0)},
                              {"rotation", Vec(0, cell.yaw, 0)},
                              {"components", List({pose})}}));
        }
    }
    return Obj({{"objects", objects}});
}

// On failure the files written so far stay on disk, and `error` names the one that failed. Meshes
// are not exported: RegisterCharacterMeshes builds them when they are loaded.
bool WriteCharacterAssets(const std::string& assetsDir, std::string& error) {
    namespace fs = std::filesystem;
    fs::path root(assetsDir);
    for (CharacterKind k : {CharacterKind::Sportswoman, CharacterKind::Sportsman}) {
        Skeleton sk = MakeSkeleton(k);
        // Made once for each character and used twice, for the clip files and for the controller,
        // so both describe the same set of clips.
        std::vector<NamedClip> clips = MakeClips(k, sk);
        for (const NamedClip& c : clips)
            if (!WriteFile(root / (c.clip->GetPath() + ".json"), c.clip->ToJson(), error)) return false;
        if (!WriteFile(root / (std::string(ControllerResourcePath(k)) + ".json"), MakeController(k, clips)->ToJson(), error))
            return false;
        if (!WriteFile(root / (std::string(TemplateResourcePath(k)) + ".json"), MakeTemplate(k), error)) return false;
    }
    // White leaves the mesh's vertex colours as they are; the band materials below are the ones
    // that tint.
    if (!WriteFile(root / "Material/Mat_F_Sportswoman.json", WriteMaterial(eng::Color::White()), error)) return false;
    if (!WriteFile(root / "Material/Mat_M_Human_Skin.json", WriteMaterial(eng::Color::White()), error)) return false;
    for (int i = 0; i < 6; ++i) {
        std::string name = "Material/Mat_M_Human_00" + std::to_string(i + 1) + ".json";
        if (!WriteFile(root / name, WriteMaterial(MobBandColors[i]), error)) return false;
    }
    return WriteFile(root / "scenes/CharacterShowcase.json", MakeShowcaseScene(), error);
}

} // namespace chargen
