/*
 * Builds both characters' animation clips and the state machines that play them. Pose functions
 * turn a phase into bone angles and a hips offset, Cycle samples them at even steps, and
 * ClipFromPoses turns the timed poses into curves; the two one-shot clips skip Cycle and pass
 * fixed key poses straight to ClipFromPoses. MakeClips gathers the results into a list whose order
 * matters, because MakeController uses each clip's position as its state index and takes entry 0
 * as the default state. Bone names are the link to the skeleton, and state names such as "Run" and
 * "Throw" select special handling in the controller.
 */
#include "tools/charactergen/CharacterClips.h"

#include <cmath>
#include <functional>
#include <map>

namespace chargen {

using eng::AnimationClip;
using eng::ClipCurve;
using eng::ClipProperty;

namespace {

// One pose: Euler degrees per bone, and the hips' offset from their rest position.
struct Pose {
    // Bones are looked up here by their exact skeleton name, side suffix included. A bone that is
    // absent counts as unrotated, and an entry whose name matches no bone has no effect on the
    // clip.
    std::map<std::string, Vec3> rot;
    Vec3 hips;

    // Sets a limb bone of one side from values given for the left side: the
    // right side mirrors them (y and z change sign).
    void Side(const std::string& bone, int side, Vec3 leftValues) {
        // On the left arm a positive z swings it in towards the body and a negative z lifts it
        // outwards. A negative x swings a hanging limb forward, towards +z. For example {-12, 0,
        // -138} stays as it is on the left and becomes {-12, 0, 138} on the right.
        rot[bone + (side < 0 ? ".L" : ".R")] = side < 0 ? leftValues : Vec3{leftValues.x, -leftValues.y, -leftValues.z};
    }
    void Both(const std::string& bone, Vec3 leftValues) {
        Side(bone, -1, leftValues);
        Side(bone, 1, leftValues);
    }
};

using PoseFn = std::function<void(float phase, Pose&)>;

constexpr float TwoPi = 2 * eng::Pi;
// Keeps the positive half of a wave and flattens the rest to 0, so a motion built on it happens in
// one half of the cycle and rests in the other.
float Pos(float v) { return v > 0 ? v : 0; }

// Rough centre of the body in a pose: the mean of the joints' positions.
Vec3 PoseCentre(const Skeleton& sk, const Pose& pose) {
    // Walks the skeleton once from the root outwards, building each joint's position and rotation
    // from its parent's. This needs every parent to come before its children in the list, which is
    // the order MakeSkeleton adds them in.
    std::vector<Vec3> pos(sk.names.size());
    std::vector<eng::Quat> rot(sk.names.size());
    Vec3 sum;
    int n = 0;
    for (std::size_t b = 0; b < sk.names.size(); ++b) {
        auto it = pose.rot.find(sk.names[b]);
        eng::Quat local = it == pose.rot.end() ? eng::Quat{} : eng::Quat::Euler(it->second);
        int p = sk.parents[b];
        if (p < 0) {
            // Turning the root does not move it, and its offset carries over to every joint below.
            // So shifting the hips by some amount shifts the centre by exactly that amount, which
            // is what CentredAt relies on.
            pos[b] = sk.restWorld[b] + pose.hips;
            rot[b] = local;
        } else {
            // The child's rest offset is turned by the parent's accumulated rotation, not by its
            // own: a bone's own angle moves only the joints further down the chain.
            pos[b] = pos[std::size_t(p)] + rot[std::size_t(p)] * sk.RestLocal(int(b));
            rot[b] = rot[std::size_t(p)] * local;
        }
        // Hair joints are left out, so a swinging ponytail does not pull the body's centre about.
        // Only joints that were counted enter the divisor.
        if (sk.names[b].rfind("Ponytail", 0) != 0) sum += pos[b], ++n;
    }
    return sum / float(n);
}

// Moves a pose's hips so that its centre lands on `target` (rig space).
PoseFn CentredAt(const Skeleton& sk, Vec3 target, PoseFn fn) {
    // The skeleton is captured by reference, so it has to outlive the returned function. MakeClips
    // hands the function directly to Cycle, which does all its sampling before it returns.
    return [&sk, target, fn](float ph, Pose& p) {
        fn(ph, p);
        // Runs after fn because the centre depends on the finished pose. The hips offset set by fn
        // is part of the measured centre and cancels out, so the result depends only on the bone
        // angles and the target; editing p.hips in a pose wrapped this way does not move the clip.
        p.hips += target - PoseCentre(sk, p);
    };
}

// Where the sitting ball's centre must be in rig space for the roll pose to
// put it on the spin axis: the inverse of the lean applied to the offset.
Vec3 SitBallCentre() {
    Vec3 onAxis{0, RollBallHeight, 0};
    // Solves lean * centre + RollOffset = onAxis for the centre. The difference is (0.05, 0.5,
    // -1.45), and turning it back by 70 degrees about x gives roughly (0.05, 1.53, -0.03).
    return eng::Quat::Euler(RollLeanX, 0, 0).Inverse() * (onAxis - RollOffset);
}

// Curves for every bone of the skeleton from a list of timed poses.
std::shared_ptr<AnimationClip> ClipFromPoses(const Skeleton& sk, float length, bool loop,
                                             const std::vector<std::pair<float, Pose>>& keys) {
    auto clip = std::make_shared<AnimationClip>();
    clip->m_Length = length;
    clip->m_Loop = loop;
    // Each bone gets a key at each time, zero where the pose does not name it. Skipping such keys
    // would let a curve run on between its neighbours: in the landing the knees go from 25 at 0.4
    // s to an explicit 0 at 0.65 s.
    for (std::size_t b = 0; b < sk.names.size(); ++b) {
        ClipCurve rot;
        rot.path = sk.PathFromRig(int(b));
        rot.property = ClipProperty::Rotation;
        for (const auto& [t, pose] : keys) {
            auto it = pose.rot.find(sk.names[b]);
            rot.keys.push_back({t, it == pose.rot.end() ? Vec3{} : it->second});
        }
        clip->m_Curves.push_back(std::move(rot));
    }
    ClipCurve hips;
    // Bone 0 must be the root. It alone gets a position curve, and its keys are absolute, not
    // offsets: with her hips at 0.84, the landing squat's -0.36 is stored as 0.48. The other bones
    // only rotate, so limb lengths stay fixed.
    hips.path = sk.PathFromRig(0);
    hips.property = ClipProperty::Position;
    for (const auto& [t, pose] : keys) hips.keys.push_back({t, sk.restWorld[0] + pose.hips});
    clip->m_Curves.push_back(std::move(hips));
    return clip;
}

// A looping clip sampled from a function of the phase (0..1).
std::shared_ptr<AnimationClip> Cycle(const Skeleton& sk, float length, int keys, const PoseFn& fn) {
    std::vector<std::pair<float, Pose>> poses;
    // Makes keys + 1 poses, and the modulo gives the last one phase 0 again, so a loop ends
    // exactly where it starts. With length 2 and 8 keys there is a key every 0.25 s, and the ninth
    // at 2.0 s equals the first. The key count must be above zero.
    for (int i = 0; i <= keys; ++i) {
        Pose p;
        fn(float(i % keys) / float(keys), p);
        poses.push_back({length * float(i) / float(keys), p});
    }
    return ClipFromPoses(sk, length, true, poses);
}

// Arms hanging relaxed from the A-pose rest.
void RelaxedArms(Pose& p, float in = 15) {
    // The angle is taken off the rest angle of the arm: hers stands 28 degrees out from vertical,
    // so the default 15 leaves 13, and his 25 becomes 10.
    p.Both("UpperArm", {0, 0, in});
    p.Both("LowerArm", {-12, 0, 0});
}

void Idle(float ph, Pose& p) {
    float s = std::sin(TwoPi * ph);
    RelaxedArms(p, 15 + 2 * s);
    p.rot["Spine"] = {2, 0, 0};
    p.rot["Chest"] = {2 * s, 0, 0};
    // The head's turn runs one radian ahead of the nod, so the two do not peak together and the
    // loop looks less mechanical.
    p.rot["Head"] = {2 * s, 4 * std::sin(TwoPi * ph + 1), 0};
    p.rot["Ponytail1"] = {3 * s, 0, 0};
    // Ranges from 0 at s = -1 to -0.01 at s = 1, so the hips sink slightly but never rise above
    // their rest height.
    p.hips = {0, -0.005f * (1 + s), 0};
}

// A cartoon run: legs reach far, the swinging knee tucks high, arms pump against the legs.
void Run(float ph, Pose& p, float reach, float tuck) {
    for (int side : {-1, 1}) {
        // The right side runs half a cycle behind the left. At phase 0.25 the left s is 1: that
        // thigh is fully forward at -reach while the left arm is back at 55, and the right side
        // shows the opposite.
        float s = std::sin(TwoPi * ph + (side < 0 ? 0 : eng::Pi));
        float c = std::cos(TwoPi * ph + (side < 0 ? 0 : eng::Pi));
        p.Side("UpperLeg", side, {-reach * s, 0, 0});
        // The cosine is positive while the thigh travels forward, so the knee folds only on the
        // forward swing. With a tuck of 70 it reaches 92 degrees in mid-swing and stays at 22
        // through the backward stroke.
        p.Side("LowerLeg", side, {22 + tuck * Pos(c), 0, 0});
        p.Side("Foot", side, {-15 * s, 0, 0});
        p.Side("UpperArm", side, {55 * s, 0, 12});
        p.Side("LowerArm", side, {-78 - 10 * s, 0, 0});
    }
    float s = std::sin(TwoPi * ph), s2 = std::sin(2 * TwoPi * ph);
    p.rot["Hips"] = {0, 8 * s, 0};
    p.rot["Spine"] = {12, 6 * s, 0};
    // Undoes the twist from below: hips and spine add up to 14 * s of yaw, so the shoulders keep
    // facing nearly straight ahead while the pelvis turns with the legs.
    p.rot["Chest"] = {0, -14 * s, 0};
    p.rot["Head"] = {-9, 4 * s, 0};
    p.rot["Ponytail1"] = {-15 + 12 * s2, 0, 14 * s};
    // The tip follows the first ponytail bone's bounce a tenth of a cycle later, which gives the
    // hair a whip-like lag.
    p.rot["Ponytail2"] = {10 + 10 * std::sin(2 * TwoPi * (ph - 0.1f)), 0, 8 * s};
    // Highest, at rest height, when the legs are spread widest and 0.05 lower when they pass each
    // other, so the body bobs twice a cycle, once for each step.
    p.hips = {0, -0.05f + 0.05f * std::fabs(s), 0};
}

// Thrown through the air: arched back, arms and legs flailing.
void Flail(float ph, Pose& p) {
    float s = std::sin(TwoPi * ph), c = std::cos(TwoPi * ph);
    p.rot["Spine"] = {-22, 0, 0};
    p.rot["Chest"] = {-12 + 5 * s, 0, 0};
    p.rot["Head"] = {-18, 0, 8 * s};
    // The two sides get opposite signs on their swing, so they are never in the same place except
    // in passing. At s = 1 the left arm is at -80 and the right at -140, both in left-side values.
    p.Side("UpperArm", -1, {-20 + 30 * c, 0, -110 + 30 * s});
    p.Side("UpperArm", 1, {-20 - 30 * c, 0, -110 - 30 * s});
    p.Side("LowerArm", -1, {-40 + 30 * c, 0, 0});
    p.Side("LowerArm", 1, {-40 - 30 * c, 0, 0});
    p.Side("UpperLeg", -1, {-35 + 35 * s, 0, -15});
    p.Side("UpperLeg", 1, {-35 - 35 * s, 0, -15});
    p.Side("LowerLeg", -1, {50 + 30 * c, 0, 0});
    p.Side("LowerLeg", 1, {50 - 30 * c, 0, 0});
    p.rot["Ponytail1"] = {-45 + 15 * s, 0, 10 * c};
}

// Sitting tucked for the slope roll, hugging the knees.
void SitTuck(float ph, Pose& p) {
    float s = std::sin(TwoPi * ph);
    p.hips = {0, -0.44f, -0.05f};
    p.Both("UpperLeg", {-95, 0, -8});
    p.Both("LowerLeg", {115, 0, 0});
    p.Both("Foot", {-20, 0, 0});
    // The rocking spine shifts the mean of the joints a little, which is why the centring is
    // worked out anew for each sampled key and not once for the clip.
    p.rot["Spine"] = {28 + 3 * s, 0, 0};
    p.rot["Chest"] = {12, 0, 0};
    p.rot["Head"] = {-22, 0, 0};
    p.Both("UpperArm", {-55, 0, 25});
    p.Both("LowerArm", {-50, 0, 0});
    p.rot["Ponytail1"] = {-20, 0, 0};
}

// A cannonball tuck for the tumble off the slope's end.
void Tumble(float ph, Pose& p) {
    float s = std::sin(TwoPi * ph);
    p.hips = {0, -0.29f, 0};
    p.Both("UpperLeg", {-135, 0, -5});
    p.Both("LowerLeg", {150, 0, 0});
    p.Both("Foot", {-30, 0, 0});
    // These turns share the x axis, so they add up along the chain: 38 + 22 + 10 + 18 folds the
    // head 88 degrees forward, give or take the 4 of the rocking.
    p.rot["Spine"] = {38 + 4 * s, 0, 0};
    p.rot["Chest"] = {22, 0, 0};
    p.rot["Neck"] = {10, 0, 0};
    p.rot["Head"] = {18, 0, 0};
    p.Both("UpperArm", {-75, 0, 35});
    p.Both("LowerArm", {-85, 0, 0});
    p.rot["Ponytail1"] = {-40 + 20 * s, 0, 0};
}

// Key poses of the one-shot landing, which MakeClips places at 0, 0.12, 0.4, 0.65 and 1.1 s. Index
// 3 and anything above it share the last branch.
Pose LandingKey(int which) {
    Pose p;
    switch (which) {
    case 0:   // coming out of the tuck, feet first
        p.hips = {0, -0.25f, 0};
        p.Both("UpperLeg", {-70, 0, -6});
        p.Both("LowerLeg", {110, 0, 0});
        p.Both("Foot", {-30, 0, 0});
        p.rot["Spine"] = {30, 0, 0};
        p.rot["Chest"] = {10, 0, 0};
        p.rot["Head"] = {-10, 0, 0};
        p.Both("UpperArm", {-60, 0, 20});
        p.Both("LowerArm", {-60, 0, 0});
        p.rot["Ponytail1"] = {-40, 0, 0};
        break;
    case 1:   // the impact squat, arms flung back
        p.hips = {0, -0.36f, -0.03f};
        p.Both("UpperLeg", {-85, 0, -10});
        p.Both("LowerLeg", {125, 0, 0});
        p.Both("Foot", {-40, 0, 0});
        p.rot["Spine"] = {38, 0, 0};
        p.rot["Chest"] = {10, 0, 0};
        p.rot["Head"] = {-25, 0, 0};
        p.Both("UpperArm", {30, 0, -45});
        p.Both("LowerArm", {-20, 0, 0});
        p.rot["Ponytail1"] = {20, 0, 0};
        break;
    case 2:   // springing up
        p.hips = {0, -0.05f, 0};
        p.Both("UpperLeg", {-15, 0, -4});
        p.Both("LowerLeg", {25, 0, 0});
        p.Both("Foot", {-10, 0, 0});
        p.rot["Spine"] = {5, 0, 0};
        p.Both("UpperArm", {-10, 0, -120});
        p.Both("LowerArm", {-10, 0, 0});
        p.rot["Ponytail1"] = {-10, 0, 0};
        break;
    default:   // ta-da: arms up in a V
        // Key 3 overshoots and key 4 settles: the hips drop from 0.02 to 0, the arms ease from
        // -145 to -140 and the ponytail falls from -25 to -8. Key 4 is the pose that holds once
        // the clip ends.
        p.hips = {0, which == 3 ? 0.02f : 0.0f, 0};
        p.Both("UpperLeg", {0, 0, -4});
        p.rot["Spine"] = {-6, 0, 0};
        p.rot["Chest"] = {-4, 0, 0};
        p.rot["Head"] = {-6, 0, 0};
        p.Both("UpperArm", {-5, 0, which == 3 ? -145.0f : -140.0f});
        p.Both("LowerArm", {-5, 0, 0});
        p.rot["Ponytail1"] = {which == 3 ? -25.0f : -8.0f, 0, 0};
        break;
    }
    return p;
}

// Since the right side is mirrored, opposite signs on the 12 * s make both raised arms lean the
// same way at once. The legs step on the spot half a cycle apart, each knee bending between 20 and
// 50.
void Cheer(float ph, Pose& p) {
    float s = std::sin(TwoPi * ph), c = std::cos(TwoPi * ph);
    p.Side("UpperArm", -1, {-12, 0, -138 + 12 * s});
    p.Side("UpperArm", 1, {-12, 0, -138 - 12 * s});
    p.Both("LowerArm", {-20 + 15 * s, 0, 0});
    for (int side : {-1, 1}) {
        float ls = side < 0 ? s : -s, lc = side < 0 ? c : -c;
        p.Side("UpperLeg", side, {-20 * ls, 0, 0});
        p.Side("LowerLeg", side, {20 + 30 * Pos(lc), 0, 0});
    }
    p.rot["Head"] = {-10, 0, 0};
    p.rot["Ponytail1"] = {-10 + 10 * std::sin(2 * TwoPi * ph), 0, 10 * s};
    p.hips = {0, -0.02f + 0.03f * std::fabs(s), 0};
}

// Jumps twice a cycle, pumping the arms overhead in turn.
void DanceAwesome(float ph, Pose& p) {
    float s = std::sin(TwoPi * ph), c = std::cos(TwoPi * ph), s2 = std::sin(2 * TwoPi * ph);
    // s2 is positive in the first and third quarter of the cycle, which gives two hops with a
    // pause at -0.02 after each. The clip's 12 keys miss the exact peak; the highest sampled value
    // is 0.10 * 0.866 - 0.02, about 0.067.
    p.hips = {0, 0.10f * Pos(s2) - 0.02f, 0};
    p.Side("UpperArm", -1, {-10, 0, -90 - 60 * s});
    p.Side("UpperArm", 1, {-10, 0, -90 + 60 * s});
    p.Side("LowerArm", -1, {-40 + 30 * c, 0, 0});
    p.Side("LowerArm", 1, {-40 - 30 * c, 0, 0});
    p.Side("UpperLeg", -1, {-35 * Pos(s), 0, -12 - 10 * std::fabs(s2)});
    p.Side("UpperLeg", 1, {-35 * Pos(-s), 0, -12 - 10 * std::fabs(s2)});
    p.Side("LowerLeg", -1, {15 + 50 * Pos(s), 0, 0});
    p.Side("LowerLeg", 1, {15 + 50 * Pos(-s), 0, 0});
    p.rot["Spine"] = {0, 15 * s, 0};
    p.rot["Head"] = {-8, 10 * s, 0};
    p.rot["Ponytail1"] = {-20 + 15 * s2, 0, 30 * s};
}

// Side steps with claps in front of the face.
void DanceClap(float ph, Pose& p) {
    float s = std::sin(TwoPi * ph), s2 = std::sin(2 * TwoPi * ph);
    p.hips = {0.05f * s, -0.04f * std::fabs(s2), 0};
    p.rot["Spine"] = {4, 0, -6 * s};
    p.rot["Head"] = {0, 0, 8 * s};
    // The inward angle runs from 20 to 55 and back twice a cycle, peaking at phases 0.125 and
    // 0.625, so one clap falls within the step to each side.
    p.Both("UpperArm", {-70, 0, 20 + 35 * (0.5f + 0.5f * s2)});
    p.Both("LowerArm", {-60, 0, 0});
    p.Side("UpperLeg", -1, {-15 * Pos(s), 0, -8 - 8 * Pos(s)});
    p.Side("UpperLeg", 1, {-15 * Pos(-s), 0, -8 - 8 * Pos(-s)});
    p.Side("LowerLeg", -1, {30 * Pos(s), 0, 0});
    p.Side("LowerLeg", 1, {30 * Pos(-s), 0, 0});
    p.rot["Ponytail1"] = {-5, 0, 20 * s};
}

// Arms waving together overhead, hips swaying.
void DanceWave(float ph, Pose& p) {
    float s = std::sin(TwoPi * ph), s2 = std::sin(2 * TwoPi * ph);
    p.Side("UpperArm", -1, {-8, 0, -140 + 22 * s});
    p.Side("UpperArm", 1, {-8, 0, -140 - 22 * s});
    p.Both("LowerArm", {-15, 0, 0});
    p.rot["Spine"] = {0, 0, 10 * s};
    p.rot["Chest"] = {0, 0, 6 * s};
    // The legs hang from the hips and tilt with them, while the spine and chest add 16 * s the
    // other way. The upper body therefore leans against the pelvis by a net 8 * s.
    p.rot["Hips"] = {0, 0, -8 * s};
    p.hips = {-0.03f * s, -0.03f * std::fabs(s2), 0};
    p.Both("UpperLeg", {-10 - 10 * std::fabs(s2), 0, -5});
    p.Both("LowerLeg", {5 + 20 * std::fabs(s2), 0, 0});
    p.Both("Foot", {5, 0, 0});
    p.rot["Head"] = {-5, 0, -6 * s};
    p.rot["Ponytail1"] = {-5, 0, 25 * s};
}

// Pumping the right fist skywards, left hand on the hip, small hops.
void Victory(float ph, Pose& p) {
    float s = std::sin(TwoPi * ph);
    // Goes from 0 to 1 twice a cycle, in time with the hop below. At the top of a hop the right
    // arm is at -125 with the elbow bent 70, and between hops it reaches up to -150 with the elbow
    // at 30.
    float pump = 0.5f + 0.5f * std::sin(2 * TwoPi * ph);
    p.Side("UpperArm", 1, {-12, 0, -150 + 25 * pump});
    p.Side("LowerArm", 1, {-30 - 40 * pump, 0, 0});
    p.Side("UpperArm", -1, {10, 0, -35});
    p.Side("LowerArm", -1, {-100, 0, 0});
    p.rot["Spine"] = {-5, 0, 0};
    p.rot["Head"] = {-8, 8 * s, 0};
    p.hips = {0, 0.05f * Pos(std::sin(2 * TwoPi * ph)), 0};
    p.Both("UpperLeg", {-8, 0, -6});
    p.Both("LowerLeg", {12, 0, 0});
    p.rot["Ponytail1"] = {-10 - 10 * pump, 0, 10 * s};
}

// Alternating jabs from a boxer's stance.
void Punches(float ph, Pose& p) {
    float s = std::sin(TwoPi * ph);
    for (int side : {-1, 1}) {
        // The left arm strikes in the first half of the cycle and the right in the second. At e =
        // 1 the shoulder is at -85 and the elbow at -7, an almost straight arm; at e = 0 they
        // return to the guard at -60 and -95.
        float e = Pos(side < 0 ? s : -s);   // 1 at full reach
        p.Side("UpperArm", side, {-60 - 25 * e, 0, 12 - 8 * e});
        p.Side("LowerArm", side, {-95 + 88 * e, 0, 0});
    }
    p.rot["Spine"] = {10, -15 * s, 0};
    p.rot["Head"] = {-8, 10 * s, 0};
    p.Side("UpperLeg", -1, {-22, 0, -6});
    p.Side("UpperLeg", 1, {15, 0, -6});
    p.Both("LowerLeg", {22, 0, 0});
    p.hips = {0, -0.04f, 0};
}

// Key poses of the right-handed throw, placed by MakeClips at 0, 0.3, 0.45 and 0.9 s, so the swing
// to the release takes half as long as the wind-up. The last pose is not the rest pose; the blend
// back to Idle covers the difference.
Pose ThrowKey(int which) {
    Pose p;
    switch (which) {
    case 0: RelaxedArms(p); break;
    case 1:   // wind-up: throwing arm back over the head
        p.Side("UpperArm", 1, {40, 0, -150});
        p.Side("LowerArm", 1, {-90, 0, 0});
        p.Side("UpperArm", -1, {-60, 0, 10});
        p.Side("LowerArm", -1, {-30, 0, 0});
        p.rot["Spine"] = {-15, 25, 0};
        p.Side("UpperLeg", -1, {-30, 0, -5});
        p.Side("LowerLeg", -1, {20, 0, 0});
        p.Side("UpperLeg", 1, {15, 0, -5});
        break;
    case 2:   // release over the top
        p.Side("UpperArm", 1, {-120, 0, -60});
        p.Side("LowerArm", 1, {-10, 0, 0});
        p.Side("UpperArm", -1, {20, 0, -20});
        p.rot["Spine"] = {25, -20, 0};
        p.Side("UpperLeg", -1, {-35, 0, -5});
        p.Side("LowerLeg", -1, {35, 0, 0});
        p.Side("UpperLeg", 1, {20, 0, -5});
        p.hips = {0, -0.05f, 0.04f};
        break;
    default:   // follow-through
        p.Side("UpperArm", 1, {-40, 0, 10});
        p.Side("LowerArm", 1, {-20, 0, 0});
        p.Side("UpperArm", -1, {10, 0, 10});
        p.rot["Spine"] = {15, -15, 0};
        p.Side("UpperLeg", -1, {-25, 0, -5});
        p.Side("LowerLeg", -1, {25, 0, 0});
        p.Side("UpperLeg", 1, {15, 0, -5});
        p.hips = {0, -0.03f, 0.03f};
        break;
    }
    return p;
}

// Sitting on the floor, legs out, leaning back on the hands.
void SitFloor(float ph, Pose& p) {
    float s = std::sin(TwoPi * ph);
    // This pose is not centred afterwards, so the offset counts as written: his hips go from 0.90
    // down to 0.20. It is tied to his proportions and has to change with them.
    p.hips = {0, -0.70f, -0.1f};
    p.Both("UpperLeg", {-88, 0, -10});
    p.Both("LowerLeg", {15, 0, 0});
    p.Both("Foot", {-10, 0, 0});
    p.rot["Spine"] = {-8 + 2 * s, 0, 0};
    p.Both("UpperArm", {40, 0, -10});
    p.Both("LowerArm", {0, 0, 0});
    p.rot["Head"] = {5, 6 * s, 0};
}

} // namespace

std::vector<NamedClip> MakeClips(CharacterKind kind, const Skeleton& sk) {
    std::vector<NamedClip> out;
    auto add = [&](const char* state, const char* param, std::shared_ptr<AnimationClip> clip) {
        clip->SetPath(std::string(ClipFolder(kind)) + "/" + state);
        out.push_back({state, param, std::move(clip)});
    };
    // Must stay first and without a parameter: the controller starts in state 0 and sends each
    // other state back there.
    add("Idle", "", Cycle(sk, 2.0f, 8, Idle));
    if (kind == CharacterKind::Sportswoman) {
        add("Run", "isRun", Cycle(sk, 0.72f, 12, [](float ph, Pose& p) { Run(ph, p, 48, 70); }));
        add("Dead", "isDead", Cycle(sk, 0.5f, 8, Flail));
        // Sit and ExtraRoll are the two clips whose hips are placed by CentredAt, so that their
        // balls turn about a fixed point and do not wobble.
        add("Sit", "isSit", Cycle(sk, 1.2f, 6, CentredAt(sk, SitBallCentre(), SitTuck)));
        add("ExtraRoll", "isExtraRoll", Cycle(sk, 0.6f, 6, CentredAt(sk, {0, 0, 0}, Tumble)));
        add("ExtraLanding", "isExtraLanding",
            ClipFromPoses(sk, 1.1f, false,
                          {{0.0f, LandingKey(0)}, {0.12f, LandingKey(1)}, {0.4f, LandingKey(2)}, {0.65f, LandingKey(3)},
                           {1.1f, LandingKey(4)}}));
        add("Goal", "isGoal", Cycle(sk, 0.8f, 8, Cheer));
        add("DanceAwesome", "isDanceAwesome", Cycle(sk, 0.9f, 12, DanceAwesome));
        add("DanceGrade2", "isDanceGrade2", Cycle(sk, 1.2f, 12, DanceClap));
        add("DanceGrade3", "isDanceGrade3", Cycle(sk, 1.0f, 12, DanceWave));
        add("Victory", "isVictory", Cycle(sk, 1.0f, 12, Victory));
    } else {
        add("Run", "isRun", Cycle(sk, 0.8f, 12, [](float ph, Pose& p) { Run(ph, p, 40, 60); }));
        add("Punchi", "isPunchi", Cycle(sk, 0.6f, 12, Punches));
        add("Dead", "isDead", Cycle(sk, 0.5f, 8, Flail));
        add("Throw", "isThrow",
            ClipFromPoses(sk, 0.9f, false, {{0.0f, ThrowKey(0)}, {0.3f, ThrowKey(1)}, {0.45f, ThrowKey(2)}, {0.9f, ThrowKey(3)}}));
        add("Sit", "isSit", Cycle(sk, 1.6f, 8, SitFloor));
    }
    return out;
}

std::shared_ptr<eng::AnimatorController> MakeController(CharacterKind kind, const std::vector<NamedClip>& clips) {
    using eng::AnimCondition;
    using eng::AnimParameter;
    using eng::AnimParamType;
    using eng::AnimState;
    using eng::AnimTransition;
    auto ctl = std::make_shared<eng::AnimatorController>();
    ctl->SetPath(ControllerResourcePath(kind));
    // The parameters come first because the states and transitions below refer to them by index.
    for (const NamedClip& c : clips)
        if (!c.parameter.empty()) ctl->m_Parameters.push_back({c.parameter, AnimParamType::Bool, 0, false});
    ctl->m_Parameters.push_back({"runSpeed", AnimParamType::Float, 1, false});
    // Taken right after the push, so it is the index of the entry just added. The value 1 leaves
    // Run at its normal speed until a script sets another.
    int runSpeed = int(ctl->m_Parameters.size()) - 1;
    for (const NamedClip& c : clips) {
        AnimState s;
        s.name = c.state;
        s.clip = c.clip;
        s.loop = c.clip->m_Loop;
        if (c.state == "Run") s.speedParameter = runSpeed;
        // States are added in clip order and none is skipped, so state i plays clip i. Both
        // transition loops below depend on this.
        ctl->m_States.push_back(s);
    }
    ctl->m_DefaultState = 0;
    // Any-state entries first, then the way back to Idle when a bool goes off.
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].parameter.empty()) continue;
        AnimTransition t;
        t.from = AnimTransition::AnyState;
        t.to = int(i);
        t.conditions = {AnimCondition{ctl->FindParameter(clips[i].parameter), true}};
        // The landing's impact pose comes 0.12 s into its clip. A blend of 0.06 s is over before
        // that, so the squat shows at full strength.
        t.duration = clips[i].state == "ExtraLanding" ? 0.06f : 0.12f;
        ctl->m_Transitions.push_back(t);
    }
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].parameter.empty()) continue;
        AnimTransition t;
        t.from = int(i);
        t.to = 0;
        t.conditions = {AnimCondition{ctl->FindParameter(clips[i].parameter), false}};
        t.duration = 0.2f;
        ctl->m_Transitions.push_back(t);
        if (clips[i].state == "Throw") {
            // A throw plays once and returns to Idle (and throws again while isThrow stays on).
            AnimTransition done;
            // Carries no condition on isThrow, so it applies even while the bool is still on.
            // ExtraLanding gets no such exit and stays on its last pose until its bool goes off.
            done.from = int(i);
            done.to = 0;
            done.hasExitTime = true;
            done.exitTime = 1.0f;
            done.duration = 0.15f;
            ctl->m_Transitions.push_back(done);
        }
    }
    return ctl;
}

} // namespace chargen
