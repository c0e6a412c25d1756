/*
 * Defines the two characters: a table of proportions, the skeleton and the rounded body parts
 * derived from it, and the finished mesh with its colours and face. BuildCharacterMesh runs the
 * chain: MakeSkeleton, MakeBodyShape on that skeleton, then a MeshRecipe for BuildSkinnedMesh.
 * Bones are known by their index in the skeleton throughout, and rest rotations are identity, so
 * positions can simply be added and subtracted. The level functions give each coarser mesh its
 * path, grid size and screen limit, and RegisterCharacterMeshes offers all levels to the resource
 * system, which has them built on demand.
 */
#include "tools/charactergen/CharacterRig.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Resources.h"
#include "game/actors/RunnerSkins.h"

namespace chargen {

// Returns the first exact match, or -1. The part builders below use the result as an array index
// without a check, so the names they ask for must exist in that character's skeleton; the ponytail
// bones, for one, are the runner's alone.
int Skeleton::Find(const std::string& name) const {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int(i);
    return -1;
}

Vec3 Skeleton::RestLocal(int bone) const {
    int p = parents[std::size_t(bone)];
    return p < 0 ? restWorld[std::size_t(bone)] : restWorld[std::size_t(bone)] - restWorld[std::size_t(p)];
}

// Walks up the parents and puts each name in front, so the left hand gives
// "Armature/Hips/Spine/Chest/UpperArm.L/LowerArm.L/Hand.L". "Armature" is the object holding the
// bones and no bone itself.
std::string Skeleton::PathFromRig(int bone) const {
    std::string path = names[std::size_t(bone)];
    for (int p = parents[std::size_t(bone)]; p >= 0; p = parents[std::size_t(p)]) path = names[std::size_t(p)] + "/" + path;
    return "Armature/" + path;
}

const char* MeshObjectName(CharacterKind k) { return k == CharacterKind::Sportswoman ? "_F_Sportswoman" : "_M_Sportsman"; }
const char* MeshResourcePath(CharacterKind k) {
    return k == CharacterKind::Sportswoman ? "Mesh/Human/_F_Sportswoman" : "Mesh/Human/_M_Sportsman";
}
// WriteCharacterAssets adds ".json" to this path for the file, and the template's animator refers
// to it as it is, so a change here moves both.
const char* ControllerResourcePath(CharacterKind k) {
    return k == CharacterKind::Sportswoman ? "Animation/Human/Woman_Controller" : "Animation/Human/Man_Controller";
}
const char* TemplateResourcePath(CharacterKind k) {
    return k == CharacterKind::Sportswoman ? "Prefab/Human/Human_Woman_Pre_003" : "Prefab/Human/Human_Man_Pre_001";
}
const char* ClipFolder(CharacterKind k) { return k == CharacterKind::Sportswoman ? "Animation/Human/Woman" : "Animation/Human/Man"; }

namespace {

// Proportions of one character; everything else is derived.
struct Build {
    float hips, spine, chest, neck, head;   // heights of the spine bones
    float headCentre;                        // head ellipsoid centre height
    Vec3 headRadii;
    float shoulderX, shoulderY;              // upper-arm bone
    float armAngle;                          // rest angle out from vertical, degrees
    float upperArm, foreArm;
    float legX, knee, ankle;                 // leg bone x and joint heights
    bool ponytail;
};

// The values are matched to the fields of Build by position, so a field added in the middle shifts
// all that follow.
Build BuildOf(CharacterKind k) {
    if (k == CharacterKind::Sportswoman)
        return {0.84f, 0.97f, 1.10f, 1.29f, 1.36f, 1.515f, {0.16f, 0.165f, 0.152f}, 0.165f, 1.245f, 28, 0.23f, 0.21f,
                0.085f, 0.45f, 0.085f, true};
    return {0.90f, 1.04f, 1.20f, 1.41f, 1.48f, 1.64f, {0.156f, 0.162f, 0.15f}, 0.205f, 1.36f, 25, 0.26f, 0.24f,
            0.098f, 0.49f, 0.09f, false};
}

// A unit vector in the x-y plane, so multiplying by a length gives the true bone length. The
// runner's 28 degrees give about (0.469, -0.883, 0) on the right side.
Vec3 ArmDir(const Build& b, float side) {   // side -1: left (-x), +1: right
    float a = b.armAngle * eng::Deg2Rad;
    return {side * std::sin(a), -std::cos(a), 0};
}

// Colour regions.
enum Region {
    // The values index the recipe's colour and submesh tables, which is why RegionCount has to
    // stay last.
    Skin, Hair, Top, Shorts, Shoe, Sole, Sock, HairTie, ShoeStripe, Headband, RegionCount
};

// Tags on parts that decide their region outright.
enum Tag { TagBody = 0, TagHair = 1, TagShoe = 2, TagTie = 3, TagHand = 4, TagArmUpper = 5 };

} // namespace

// Adds each parent before its children, with "Hips" at index 0. A mob gets 17 bones and the runner
// 19. The order decides the bone indices in the mesh and in the template's bone list.
Skeleton MakeSkeleton(CharacterKind kind) {
    Build b = BuildOf(kind);
    Skeleton s;
    // Grows the three arrays together so that one index fits all of them, and returns that index
    // for use as a parent.
    auto add = [&](const char* name, int parent, Vec3 p) {
        s.names.emplace_back(name);
        s.parents.push_back(parent);
        s.restWorld.push_back(p);
        return int(s.names.size() - 1);
    };
    int hips = add("Hips", -1, {0, b.hips, 0});
    int spine = add("Spine", hips, {0, b.spine, 0});
    int chest = add("Chest", spine, {0, b.chest, 0});
    int neck = add("Neck", chest, {0, b.neck, 0});
    int head = add("Head", neck, {0, b.head, 0});
    for (float side : {-1.0f, 1.0f}) {
        const char* sfx = side < 0 ? ".L" : ".R";
        Vec3 shoulder{side * b.shoulderX, b.shoulderY, 0};
        // Elbow and wrist lie on one straight line from the shoulder. The runner's right elbow
        // comes out at about (0.273, 1.042) and her wrist at (0.372, 0.857).
        Vec3 elbow = shoulder + ArmDir(b, side) * b.upperArm;
        Vec3 wrist = elbow + ArmDir(b, side) * b.foreArm;
        int ua = add((std::string("UpperArm") + sfx).c_str(), chest, shoulder);
        int la = add((std::string("LowerArm") + sfx).c_str(), ua, elbow);
        add((std::string("Hand") + sfx).c_str(), la, wrist);
    }
    for (float side : {-1.0f, 1.0f}) {
        const char* sfx = side < 0 ? ".L" : ".R";
        int ul = add((std::string("UpperLeg") + sfx).c_str(), hips, {side * b.legX, b.hips - 0.035f, 0});
        int ll = add((std::string("LowerLeg") + sfx).c_str(), ul, {side * b.legX, b.knee, 0.005f});
        add((std::string("Foot") + sfx).c_str(), ll, {side * b.legX, b.ankle, 0});
    }
    // Added last, so the first 17 indices mean the same bones in both characters. These positions
    // are fixed numbers and do not follow the head if its height in BuildOf changes; the tie and
    // tail parts below repeat them closely.
    if (b.ponytail) {
        int p1 = add("Ponytail1", head, {0, 1.60f, -0.135f});
        add("Ponytail2", p1, {0, 1.50f, -0.245f});
    }
    return s;
}

// The skeleton must be the one made for the same kind, since heights from BuildOf are mixed with
// its joints. The order of the parts matters: each blends into those before it, and its index is
// what the colour rule later receives as the nearest part.
BodyShape MakeBodyShape(CharacterKind kind, const Skeleton& sk) {
    Build b = BuildOf(kind);
    bool man = kind == CharacterKind::Sportsman;
    float w = man ? 1.18f : 1.0f;   // girth of the torso and limbs
    float aw = man ? 1.12f : 1.0f;  // his arms are heavier still
    // About 1.10 for the runner and 1.08 for a mob. BuildCharacterMesh computes the same factor
    // for the face pieces, so both must change together or the face slides off the cheeks.
    float hs = b.headRadii.x / 0.145f;   // head features follow the head's size
    BodyShape shape;
    auto& parts = shape.m_Parts;
    auto bone = [&](const char* n) { return sk.Find(n); };
    using P = BodyPart;

    // Torso, bottom to top: pelvis, waist (the belly), ribcage, bust or pecs, shoulders.
    parts.push_back(P::Ellipsoid({0, b.hips + 0.02f, -0.005f}, {0.14f * w, 0.10f, 0.105f * w}, bone("Hips"), Chain::Torso, 0,
                                 {0.08f, 0.08f, 0.01f, 0.02f, 0.06f, 0.09f}));
    // The belly: its forward growth of 0.19 or 0.23 is by far the largest of any part, and it does
    // not grow up or down. For the runner its centre is at (0.84 + 1.10) / 2 + 0.03 = 1.0.
    parts.push_back(P::Ellipsoid({0, (b.hips + b.chest) * 0.5f + 0.03f, 0.0f}, {0.112f * w, 0.11f, 0.088f * w}, bone("Spine"),
                                 Chain::Torso, 0.05f, {0.09f, 0.09f, 0, 0, man ? 0.23f : 0.19f, 0.04f}));
    parts.push_back(P::Ellipsoid({0, b.chest + 0.04f, -0.005f}, {0.13f * w * (man ? 1.12f : 1.0f), 0.12f, 0.095f * w}, bone("Chest"),
                                 Chain::Torso, 0.05f, {0.05f, 0.05f, 0, 0, 0.08f, 0.03f}));
    if (man)
        parts.push_back(P::Ellipsoid({0, b.chest + 0.07f, 0.035f}, {0.14f, 0.065f, 0.07f}, bone("Chest"), Chain::Torso, 0.04f,
                                     FatGrowth::Uniform(0.03f)));
    else
        parts.push_back(P::Ellipsoid({0, b.chest + 0.05f, 0.045f}, {0.105f, 0.055f, 0.06f}, bone("Chest"), Chain::Torso, 0.03f,
                                     FatGrowth::Uniform(0.02f)));
    // The shoulder bar ends 0.035 short of each arm joint, but its radius carries it past: the
    // runner's ends at 0.13 reach 0.18, beyond her joint at 0.165, so the arm starts inside the
    // torso.
    float sy = b.shoulderY - 0.005f;
    parts.push_back(P::Capsule({-b.shoulderX + 0.035f, sy, -0.01f}, {b.shoulderX - 0.035f, sy, -0.01f}, 0.05f * w, 0.05f * w,
                               bone("Chest"), Chain::Torso, 0.05f, FatGrowth::Uniform(0.025f)));
    // Runs into the ribcage below and the head above so that no gap opens. The runner's goes from
    // 1.24 to 1.41, while her head begins at 1.35.
    parts.push_back(P::Capsule({0, b.neck - 0.05f, -0.01f}, {0, b.head + 0.05f, 0.0f}, 0.042f * w, 0.042f * w, bone("Neck"),
                               Chain::Torso, 0.03f, FatGrowth::Uniform(0.02f)));

    // Head with cheeks that puff out when fat.
    // A fat face is rounder all over, with most of it in the cheeks.
    parts.push_back(P::Ellipsoid({0, b.headCentre, 0.01f}, b.headRadii, bone("Head"), Chain::Head, 0.03f,
                                 {0.012f, 0.012f, 0, 0, 0.012f, 0}));
    for (float side : {-1.0f, 1.0f}) {
        // The outer side is +x for the right cheek and -x for the left, so the large growth swaps
        // places with the side. Cheeks also swell forward and a little down, but not up.
        FatGrowth g{side > 0 ? 0.085f : 0.01f, side < 0 ? 0.085f : 0.01f, 0, 0.025f, 0.05f, 0};
        parts.push_back(P::Ellipsoid({side * 0.075f * hs, b.headCentre - 0.06f * hs, 0.065f * hs}, Vec3{0.06f, 0.05f, 0.05f} * hs, bone("Head"),
                                     Chain::Head, 0.04f, g));
    }
    // Hair: a cap over the top and back (and for her a fringe and a ponytail).
    {
        float capY = (man ? 0.125f : 0.14f) * hs;
        // Subtracting capY from the centre keeps the cap's top 0.012 above the head whatever its
        // height, so a larger capY only brings the hairline down.
        P cap = P::Ellipsoid({0, b.headCentre + b.headRadii.y + 0.012f - capY, -0.014f},
                             {b.headRadii.x + 0.008f, capY, b.headRadii.z + 0.01f}, bone("Head"), Chain::Hair, 0.015f);
        cap.tag = TagHair;
        parts.push_back(cap);
        if (!man) {
            P fringe = P::Ellipsoid({0, b.headCentre + 0.095f * hs, 0.075f * hs}, Vec3{0.125f, 0.055f, 0.075f} * hs, bone("Head"), Chain::Hair, 0.02f);
            fringe.tag = TagHair;
            parts.push_back(fringe);
            P tie = P::Ellipsoid({0, 1.60f, -0.145f}, {0.04f, 0.04f, 0.035f}, bone("Ponytail1"), Chain::Hair, 0.01f);
            tie.tag = TagTie;
            parts.push_back(tie);
            // The two tail capsules share the point (0, 1.50, -0.255) and the radius 0.062 there,
            // so the tail stays whole while its halves follow different bones.
            P tail1 = P::Capsule({0, 1.595f, -0.165f}, {0, 1.50f, -0.255f}, 0.045f, 0.062f, bone("Ponytail1"), Chain::Hair, 0.02f);
            tail1.tag = TagHair;
            parts.push_back(tail1);
            P tail2 = P::Capsule({0, 1.50f, -0.255f}, {0, 1.33f, -0.275f}, 0.062f, 0.018f, bone("Ponytail2"), Chain::Hair, 0.03f);
            tail2.tag = TagHair;
            parts.push_back(tail2);
        }
    }

    // Arms: upper arm, forearm and a mitten hand.
    for (float side : {-1.0f, 1.0f}) {
        std::string sfx = side < 0 ? ".L" : ".R";
        Chain chain = side < 0 ? Chain::ArmL : Chain::ArmR;
        Vec3 dir = ArmDir(b, side);
        // Joints are read from the skeleton and not computed again, so the skin bends where the
        // bones do.
        Vec3 shoulder = sk.restWorld[std::size_t(bone(("UpperArm" + sfx).c_str()))];
        Vec3 elbow = sk.restWorld[std::size_t(bone(("LowerArm" + sfx).c_str()))];
        Vec3 wrist = sk.restWorld[std::size_t(bone(("Hand" + sfx).c_str()))];
        // The radii nearly meet at the elbow, 0.04 against the forearm's 0.039 before scaling,
        // which avoids a step.
        P upper = P::Capsule(shoulder - dir * 0.01f, elbow, 0.05f * w * aw, 0.04f * w * aw, bone(("UpperArm" + sfx).c_str()), chain, 0.05f,
                             FatGrowth::Uniform(0.05f));
        upper.tag = TagArmUpper;
        parts.push_back(upper);
        parts.push_back(P::Capsule(elbow, wrist, 0.039f * w * aw, 0.032f * w * aw, bone(("LowerArm" + sfx).c_str()), chain, 0.02f,
                                   FatGrowth::Uniform(0.025f)));
        // The mitten lies 0.03 to 0.08 beyond the wrist. It has no fat growth of its own, nor has
        // the shoe, and it leaves out the extra arm girth.
        P hand = P::Capsule(wrist + dir * 0.03f, wrist + dir * 0.08f, 0.038f * w, 0.035f * w, bone(("Hand" + sfx).c_str()), chain,
                            0.02f);
        hand.tag = TagHand;
        parts.push_back(hand);
    }
    // Legs: thigh, shin with a calf, and a rounded shoe.
    for (float side : {-1.0f, 1.0f}) {
        std::string sfx = side < 0 ? ".L" : ".R";
        Chain chain = side < 0 ? Chain::LegL : Chain::LegR;
        Vec3 hip = sk.restWorld[std::size_t(bone(("UpperLeg" + sfx).c_str()))];
        Vec3 knee = sk.restWorld[std::size_t(bone(("LowerLeg" + sfx).c_str()))];
        Vec3 ankle = sk.restWorld[std::size_t(bone(("Foot" + sfx).c_str()))];
        // Outer side grows more than the inner, so fat thighs do not swallow each other.
        FatGrowth thigh{side > 0 ? 0.09f : 0.03f, side < 0 ? 0.09f : 0.03f, 0, 0, 0.08f, 0.085f};
        parts.push_back(P::Capsule(hip + Vec3{0, 0.02f, 0}, knee, 0.077f * w, 0.051f * w, bone(("UpperLeg" + sfx).c_str()), chain,
                                   0.045f, thigh));
        parts.push_back(P::Capsule(knee, ankle + Vec3{0, 0.02f, -0.005f}, 0.05f * w, 0.035f * w, bone(("LowerLeg" + sfx).c_str()),
                                   chain, 0.02f, FatGrowth::Uniform(0.025f)));
        // The calf sits behind the shin and above its middle: for the runner at (0.45 + 0.085) / 2
        // + 0.08 = 0.3475.
        parts.push_back(P::Ellipsoid({hip.x, (knee.y + ankle.y) * 0.5f + 0.08f, -0.016f}, {0.046f * w, 0.09f, 0.046f * w},
                                     bone(("LowerLeg" + sfx).c_str()), chain, 0.03f, FatGrowth::Uniform(0.03f)));
        // Centred 0.035 forward so that the toe sticks out further than the heel. It spans about y
        // -0.002 to 0.114, the range that the sole and stripe heights below divide.
        P shoe = P::Ellipsoid({hip.x, 0.056f, 0.035f}, {0.056f * w, 0.058f, 0.112f * (man ? 1.06f : 1.0f)},
                              bone(("Foot" + sfx).c_str()), chain, 0.025f);
        shoe.tag = TagShoe;
        parts.push_back(shoe);
    }
    return shape;
}

// A cell size of 0 or less means the full surface of level 0. The skin number changes the runner's
// colours only; 0 or a number outside the table keeps her own.
std::shared_ptr<eng::Mesh> BuildCharacterMesh(CharacterKind kind, float cellSize, int skin) {
    Skeleton sk = MakeSkeleton(kind);
    BodyShape shape = MakeBodyShape(kind, sk);
    shape.m_CellSize = cellSize > 0 ? cellSize : LodCellSize(kind, 0);
    Build b = BuildOf(kind);
    bool man = kind == CharacterKind::Sportsman;

    MeshRecipe r;
    // The recipe holds a pointer to the local shape, and regionOf a reference to its parts, so
    // neither may be used after this function returns.
    r.shape = &shape;
    r.boneRestWorld = sk.restWorld;
    // Gives both tables one entry per region, so any region can be looked up even if no colour is
    // set for it below.
    r.colors.assign(RegionCount, Color::White());
    r.submeshOfRegion.assign(RegionCount, 0);
    if (!man) {
        r.colors[Skin] = Color::Bytes(248, 190, 152);
        r.colors[Hair] = Color::Bytes(140, 72, 38);
        r.colors[Top] = Color::Bytes(255, 72, 140);
        r.colors[Shorts] = Color::Bytes(46, 92, 224);
        r.colors[Shoe] = Color::Bytes(250, 250, 252);
        r.colors[Sole] = Color::Bytes(255, 72, 140);
        r.colors[Sock] = Color::Bytes(255, 255, 255);
        r.colors[HairTie] = Color::Bytes(255, 214, 40);
        r.colors[ShoeStripe] = Color::Bytes(40, 200, 210);
        r.colors[Headband] = Color::Bytes(255, 255, 255);
        // Her skins: the top (and the soles that match it), the shorts, and the
        // accents (hair tie, shoe stripe) from the game's table.
        if (skin > 0 && skin < game::RunnerSkins::Count) {
            const game::RunnerSkin& s = game::RunnerSkins::Table[std::size_t(skin)];
            r.colors[Top] = r.colors[Sole] = s.top;
            r.colors[Shorts] = s.shorts;
            r.colors[HairTie] = r.colors[ShoeStripe] = s.accent;
        }
    } else {
        // Outfit regions stay light: the body material's colour tints them.
        r.colors[Top] = Color(1, 1, 1);
        r.colors[Shorts] = Color(0.52f, 0.52f, 0.58f);
        r.colors[Skin] = Color::Bytes(236, 172, 128);
        r.colors[Hair] = Color::Bytes(58, 40, 30);
        r.colors[Shoe] = Color::Bytes(70, 72, 84);
        r.colors[Sole] = Color::Bytes(245, 245, 245);
        r.colors[Sock] = Color::Bytes(255, 255, 255);
        r.colors[ShoeStripe] = Color::Bytes(245, 245, 245);
        r.colors[Headband] = Color::Bytes(255, 255, 255);
        r.colors[HairTie] = r.colors[Hair];
        r.submeshCount = 2;
        // Top and shorts go to submesh 0, where the band material tints them. Skin, hair and shoes
        // go to submesh 1, and so do the face pieces, so they look the same in every band.
        for (int reg = 0; reg < RegionCount; ++reg) r.submeshOfRegion[std::size_t(reg)] = (reg == Top || reg == Shorts) ? 0 : 1;
        r.decalSubmesh = 1;
    }
    const std::vector<BodyPart>& parts = shape.m_Parts;
    // Picks a region from the rest position: a tag that names a region wins, then the limb, and
    // last the height on the torso. The order matters, because the shoe, the hand and the ponytail
    // also belong to chains with rules of their own.
    r.regionOf = [&, man, b](Vec3 p, int nearest) -> int {
        const BodyPart& part = parts[std::size_t(nearest)];
        switch (part.tag) {
        // The same band of heights is used for the Head chain below, so the headband runs over
        // both hair and forehead. On a mob it lies between 1.71 and 1.75.
        case TagHair: return man && p.y < b.headCentre + 0.11f && p.y > b.headCentre + 0.07f ? Headband : Hair;
        case TagTie: return HairTie;
        case TagShoe:
            if (p.y < 0.02f) return Sole;
            // Only the side away from the other leg has an x beyond the leg's own, so the stripe
            // stays on the outside of the shoe.
            if (p.y > 0.045f && p.y < 0.068f && std::fabs(p.x) > b.legX) return ShoeStripe;
            return Shoe;
        case TagHand: return Skin;
        default: break;
        }
        if (part.chain == Chain::Head) return man && p.y > b.headCentre + 0.07f && p.y < b.headCentre + 0.11f ? Headband : Skin;
        if (part.chain == Chain::Hair) return Hair;
        if (part.chain == Chain::LegL || part.chain == Chain::LegR) {
            // Both characters' shorts end at 0.65: 0.45 + 0.2 for her, 0.49 + 0.16 for him. Socks
            // reach up to 0.155 and 0.16.
            if (p.y > b.knee + (man ? 0.16f : 0.2f)) return Shorts;
            if (p.y < b.ankle + 0.07f) return Sock;
            return Skin;
        }
        if (part.chain == Chain::ArmL || part.chain == Chain::ArmR) {
            // His T-shirt has short sleeves; her top leaves the arms bare.
            if (man && part.tag == TagArmUpper && p.y > b.shoulderY - 0.1f) return Top;
            return Skin;
        }
        // Torso.
        if (p.y < b.hips + 0.09f) return Shorts;
        if (man) return p.y < b.neck - 0.035f ? Top : Skin;
        // A crop top: bare midriff, bare shoulders above the straps line.
        if (p.y > b.chest - 0.045f && p.y < b.shoulderY - 0.02f + (p.z < 0 ? 0.01f : 0.0f)) return Top;
        // What is left of the runner's torso is the midriff from 0.93 to 1.055 and all above the
        // top, which ends at 1.225 in front and 1.235 at the back.
        return Skin;
    };

    int head = sk.Find("Head");
    float hc = b.headCentre;
    Color eye = Color::Bytes(40, 28, 40);
    float hs = b.headRadii.x / 0.145f;
    for (float side : {-1.0f, 1.0f}) {
        // The z of 0.4 is just a point in front of the face, whose front is near 0.16; the final
        // depth comes from the surface search.
        r.decals.push_back({{side * 0.054f * hs, hc + 0.004f * hs, 0.4f}, Vec3{0.021f, 0.031f, 0.012f} * hs, eye, head});
        // The highlight sits a little higher and nearer the nose than the eye. It is thicker, 0.02
        // against 0.012, so that it shows through the eye's surface.
        r.decals.push_back({{side * 0.049f * hs, hc + 0.017f * hs, 0.4f}, Vec3{0.008f, 0.008f, 0.02f} * hs, Color(1, 1, 1), head});
        if (man)
            r.decals.push_back({{side * 0.058f * hs, hc + 0.052f * hs, 0.4f}, Vec3{0.028f, 0.009f, 0.008f} * hs, Color::Bytes(58, 40, 30), head});
        else
            r.decals.push_back({{side * 0.09f * hs, hc - 0.04f * hs, 0.4f}, Vec3{0.026f, 0.014f, 0.006f} * hs, Color::Bytes(255, 150, 160), head});
    }
    r.decals.push_back({{0, hc - 0.062f * hs, 0.4f}, Vec3{0.024f, 0.01f, 0.008f} * hs, Color::Bytes(210, 70, 90), head});

    std::shared_ptr<eng::Mesh> mesh = BuildSkinnedMesh(r);
    // Starts from reversed limits so that the first vertex sets both ends. The face pieces count
    // too, but the bounds describe the thin rest pose, without fat or animation.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (Vec3 p : mesh->positions)
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    mesh->boundsMin = lo;
    mesh->boundsMax = hi;
    return mesh;
}

// Level 0 and below give the plain mesh path that the template's m_Mesh uses; level 2 of a mob
// gives "Mesh/Human/_M_Sportsman_Lod2".
std::string LodMeshResourcePath(CharacterKind kind, int level) {
    std::string path = MeshResourcePath(kind);
    return level > 0 ? path + "_Lod" + std::to_string(level) : path;
}

float LodCellSize(CharacterKind kind, int level) {
    // The runner is seen close up: her full surface is finer than a mob's.
    static const float woman[CharacterLodLevels] = {0.016f, 0.034f, 0.06f};
    // Both tables need an entry for each level. A missing one would be 0, which BuildCharacterMesh
    // takes as a request for the full surface.
    static const float man[CharacterLodLevels] = {0.02f, 0.04f, 0.065f};
    level = std::clamp(level, 0, CharacterLodLevels - 1);
    return (kind == CharacterKind::Sportswoman ? woman : man)[level];
}

float LodScreenPixels(int level) {
    // In a 2340-pixel-tall frame the runner and the mobs she meets are about
    // 290 pixels tall (by their bounds): they keep the full surface. Farther
    // down the course, or in a smaller frame, a coarser grid looks the same:
    // a level's cells stay under about three pixels.
    static const float limits[CharacterLodLevels] = {1e9f, 200.0f, 94.0f};
    // Levels out of range are clamped, as in LodCellSize. The limits must fall from level to
    // level: level 1 belongs to heights below 200 pixels, level 2 to those below 94.
    return limits[std::clamp(level, 0, CharacterLodLevels - 1)];
}

std::shared_ptr<eng::Mesh> BuildCharacterLodMesh(CharacterKind kind, int level, int skin) {
    return BuildCharacterMesh(kind, LodCellSize(kind, level), skin);
}

void RegisterCharacterMeshes() {
    // Each mesh is built on its first load and once per process: a load after
    // the resource cache was cleared reuses it.
    for (CharacterKind k : {CharacterKind::Sportswoman, CharacterKind::Sportsman})
        for (int level = 0; level < CharacterLodLevels; ++level)
            eng::Resources::RegisterProvider<eng::Mesh>(LodMeshResourcePath(k, level), [k, level] {
                // The closures all come from one lambda expression, so they share this one array;
                // the captured kind and level choose the slot.
                static std::shared_ptr<eng::Mesh> built[2][CharacterLodLevels];
                std::shared_ptr<eng::Mesh>& mesh = built[k == CharacterKind::Sportswoman ? 0 : 1][level];
                if (!mesh) mesh = BuildCharacterLodMesh(k, level);
                // Every load gets the same mesh object, so a change made through one holder shows
                // for all.
                return mesh;
            });
}

} // namespace chargen
