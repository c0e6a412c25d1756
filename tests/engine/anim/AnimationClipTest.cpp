/*
 * Checks how animation clips are sampled and how clips and animator controllers are read from
 * JSON. The sampling tests build their curves in code and compare single samples with known
 * values, or shared samples with those of a direct call. The reading tests parse JSON text and
 * pass it to FromJson, which adds its complaints to a list and still returns an object. They
 * therefore look at two things: what was kept and what was reported. Many cases are table rows,
 * whose own text is printed when one fails.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

using namespace eng;

namespace {

// Gives a clip with a single position curve, so callers find it at m_Curves[0].
AnimationClip MakeClip(float length, std::vector<ClipKey> keys, ClipInterpolation in) {
    AnimationClip clip;
    clip.m_Length = length;
    ClipCurve c;
    c.property = ClipProperty::Position;
    c.interpolation = in;
    c.keys = std::move(keys);
    clip.m_Curves.push_back(c);
    return clip;
}

} // namespace

TEST(AnimationClip, SamplesKeysAndBetween) {
    struct Row {
        const char* fault;
        std::vector<ClipKey> keys;
        ClipInterpolation in;
        bool loop;
        float time;
        float expectX;
    };
    // The ramp ends away from where it starts, so looping it jumps from 1 back to 0; the cycle
    // ends on its first value, so its loop closes.
    const std::vector<ClipKey> ramp = {{0, {0, 0, 0}}, {1, {1, 0, 0}}};
    const std::vector<ClipKey> cycle = {{0, {0, 0, 0}}, {0.5f, {1, 0, 0}}, {1, {0, 0, 0}}};
    // The clip is 1 long. Held, time 3 stops at the last key and gives 1, and time -1 gives the
    // first key's 0. Looping, 1.25 wraps to 0.25 and -0.25 wraps to 0.75, and on the ramp x equals
    // the wrapped time.
    const std::vector<Row> rows = {
        {"linear midpoint is off", ramp, ClipInterpolation::Linear, false, 0.25f, 0.25f},
        {"held clip does not stop at its last key", ramp, ClipInterpolation::Linear, false, 3.0f, 1.0f},
        {"held clip does not start at its first key", ramp, ClipInterpolation::Linear, false, -1.0f, 0.0f},
        {"looping sawtooth does not wrap", ramp, ClipInterpolation::Linear, true, 1.25f, 0.25f},
        {"negative time does not wrap back", ramp, ClipInterpolation::Linear, true, -0.25f, 0.75f},
        {"smooth curve misses a key", cycle, ClipInterpolation::Smooth, true, 0.5f, 1.0f},
        {"smooth seam is not the first key", cycle, ClipInterpolation::Smooth, true, 1.0f, 0.0f},
        {"smooth held clip leaves its last key", cycle, ClipInterpolation::Smooth, false, 2.0f, 0.0f},
    };
    for (const Row& r : rows) {
        AnimationClip clip = MakeClip(1, r.keys, r.in);
        // The fault text says what is wrong when the row fails, so it reads as a finding in the
        // test output.
        EXPECT_NEAR(clip.Sample(clip.m_Curves[0], r.time, r.loop).x, r.expectX, 1e-4f) << r.fault;
    }
}

TEST(AnimationClip, SmoothLoopIsContinuousAcrossTheSeam) {
    // A cycle keyed at 0, 0.25, 0.5, 0.75 and 1 (= 0): the slope just before the
    // seam must match the slope just after it, or a looping run visibly jerks.
    AnimationClip clip = MakeClip(1, {{0, {0, 0, 0}}, {0.25f, {1, 0, 0}}, {0.5f, {0, 0, 0}}, {0.75f, {-1, 0, 0}}, {1, {0, 0, 0}}},
                                  ClipInterpolation::Smooth);
    const ClipCurve& c = clip.m_Curves[0];
    // Small enough to stay close to the seam, yet large enough that float rounding, divided by it,
    // stays far below the 0.05 allowed.
    float e = 1e-3f;
    // Slope from the samples at 0.998 and 0.999, both before the seam; the next line uses 0.001
    // and 0.002. Neither samples the seam itself.
    float before = (clip.Sample(c, 1.0f - e, true).x - clip.Sample(c, 1.0f - 2 * e, true).x) / e;
    float after = (clip.Sample(c, 2 * e, true).x - clip.Sample(c, e, true).x) / e;
    EXPECT_NEAR(before, after, 0.05f);
    // Equal slopes alone would also pass if the curve went flat on both sides of the seam. The
    // straight line from 0 to the key at 0.25 has slope 4, so more than 3 rules that out.
    EXPECT_GT(after, 3.0f);   // rising towards the key at 0.25
}

TEST(AnimationClip, EulerKeysTurnMoreThanHalfATurn) {
    // A tumble keyed 0 -> 360 degrees must pass through 180, not stand still.
    AnimationClip clip;
    ClipCurve c;
    c.property = ClipProperty::Rotation;
    c.interpolation = ClipInterpolation::Linear;
    // As orientations 0 and 360 degrees are the same, so blending rotations would give no turn at
    // all. The angles themselves have to be interpolated.
    c.keys = {{0, {0, 0, 0}}, {1, {360, 0, 0}}};
    clip.m_Curves.push_back(c);
    // Sample gives a rotation curve's angles in degrees, so halfway reads as 180.
    EXPECT_NEAR(clip.Sample(clip.m_Curves[0], 0.5f, false).x, 180.0f, 1e-3f);
}

// Animators playing a clip in step share its samples: whatever order they ask
// in, each answer must be the bits Sample (and Quat::Euler) give for that
// curve, time and loop flag, never a sample kept from another time or flag.
TEST(AnimationClip, SharedSamplesAreThoseOfTheirOwnTimeAndLoop) {
    AnimationClip clip;
    clip.m_Length = 1;
    ClipCurve pos;
    pos.property = ClipProperty::Position;
    // The two curves have different values and their middle key lies at 0.5, so a sample taken
    // from the wrong curve or time shows up as a different result.
    pos.keys = {{0, {0, 0, 0}}, {0.5f, {1, 2, 0}}, {1, {0, 0, 0}}};
    ClipCurve rot;
    rot.property = ClipProperty::Rotation;
    rot.keys = {{0, {0, 0, 0}}, {0.5f, {90, 30, 0}}, {1, {0, 45, 0}}};
    clip.m_Curves = {pos, rot};
    struct Ask {
        std::size_t curve;
        float time;
        bool loop;
    };
    // The order of the rows is part of the test, since each one asks with whatever the earlier
    // ones left behind. Sorting them or dropping repeats would lose cases.
    const Ask asks[] = {
        {0, 0.3f, true}, {1, 0.3f, true}, {0, 0.3f, true},   // a second animator at the same time
        {1, 0.7f, true},                                      // the next time: rotation first
        {0, 0.7f, true},
        {0, 0.7f, false}, {1, 1.3f, false}, {1, 1.3f, true},  // the loop flag changes the answer
        {0, 0.0f, true}, {0, -0.0f, true},                    // same value, other bits
        {1, 0.3f, true},                                      // back to an earlier time
    };
    for (const Ask& a : asks) {
        // Held by reference and compared before the next ask, so the test does not depend on a
        // sample staying unchanged across later calls.
        const AnimationClip::CurveSample& s = clip.SampleShared(a.curve, a.time, a.loop);
        const Vec3 want = clip.Sample(clip.m_Curves[a.curve], a.time, a.loop);
        // Compares bytes, not values: a tolerance would hide a sample kept from a nearby time, and
        // == takes 0.0 and -0.0 for equal.
        EXPECT_TRUE(std::memcmp(&s.value, &want, sizeof want) == 0) << a.curve << " at " << a.time << " " << a.loop;
        // Curve 1 is the rotation curve, the only one whose quaternion is checked; the expected
        // one is built from the direct sample.
        if (a.curve == 1) {
            const Quat q = Quat::Euler(want);
            EXPECT_TRUE(std::memcmp(&s.rotation, &q, sizeof q) == 0) << "rotation at " << a.time << " " << a.loop;
        }
    }
}

TEST(AnimationClip, ReadsDataAndReportsFaults) {
    struct Row {
        const char* json;
        std::size_t curves;        // usable curves after reading
        const char* problem;       // text expected among the problems; empty: none
    };
    // The first row is clean and the others each carry a fault. One bad key costs the whole curve:
    // two keys at time 0 do not increase, and [0,1,1] lacks its z, so both leave 0 curves. The
    // misspelt "lenght" is the case itself; correcting it would lose the check for unknown keys.
    const std::vector<Row> rows = {
        {R"({"length":2,"loop":false,"curves":[{"path":"A/B","property":"rotation","keys":[[0,0,0,0],[2,90,0,0]]}]})", 1, ""},
        {R"({"length":0,"curves":[]})", 0, "length: expected a number above 0"},
        {R"({"curves":[{"path":"A","property":"colour","keys":[[0,0,0,0]]}]})", 0, "curves[0].property"},
        {R"({"curves":[{"path":"A","property":"scale","keys":[[0,1,1,1],[0,2,2,2]]}]})", 0, "key times must increase"},
        {R"({"curves":[{"path":"A","property":"scale","keys":[[0,1,1]]}]})", 0, "expected [time, x, y, z]"},
        {R"({"curves":[{"path":"A","property":"scale","keys":[]}]})", 0, "curves[0].keys"},
        {R"({"lenght":1})", 0, "lenght: unknown key"},
        {R"([1,2])", 0, "expected an object"},
    };
    for (const Row& r : rows) {
        Json j;
        // Each row has to be well-formed JSON, even the bare array, so that any complaint comes
        // from FromJson and not from the parser.
        ASSERT_TRUE(ParseJson(r.json, j)) << r.json;
        std::vector<std::string> problems;
        auto clip = AnimationClip::FromJson(j, "clip.json", problems);
        // A clip is expected even from an array; the test stops here without one, because the next
        // line reads through it.
        ASSERT_TRUE(clip) << r.json;
        EXPECT_EQ(clip->m_Curves.size(), r.curves) << r.json;
        std::string all;
        for (const auto& p : problems) all += p + "\n";
        // An empty problem text marks a clean row, which must report nothing at all. A faulty row
        // only has to mention its text somewhere, so further complaints do not fail it.
        if (*r.problem == 0) EXPECT_TRUE(problems.empty()) << all;
        else EXPECT_NE(all.find(r.problem), std::string::npos) << r.json << "\n" << all;
        if (*r.problem) {
            EXPECT_NE(all.find("clip.json"), std::string::npos) << "problems must name the file";
        }
    }
}

TEST(AnimatorController, ReadsDataAndReportsFaults) {
    // Shared by all rows: isRun, which has no type and is accepted as a bool, a float runSpeed,
    // and the states Idle and Run. It ends in a comma so that the transitions can follow.
    const std::string base = R"("parameters":[{"name":"isRun"},{"name":"runSpeed","type":"float","default":1}],
        "states":[{"name":"Idle","clip":{"length":1}},{"name":"Run","clip":{"length":1},"speedParameter":"runSpeed"}],)";
    struct Row {
        std::string transitions;
        std::size_t kept;
        const char* problem;
    };
    // Each faulty row holds one transition, which must be dropped. Naming runSpeed in a condition
    // fails although it exists, because conditions take only bools. An exit time needs a state
    // whose progress it can measure, so AnyState cannot have one.
    const std::vector<Row> rows = {
        {R"([{"from":"AnyState","to":"Run","conditions":[{"parameter":"isRun"}],"duration":0.1}])", 1, ""},
        {R"([{"from":"Idle","to":"Walk","conditions":[{"parameter":"isRun"}]}])", 0, "no state named \"Walk\""},
        {R"([{"from":"Nap","to":"Run","conditions":[{"parameter":"isRun"}]}])", 0, "no state named \"Nap\""},
        {R"([{"from":"Idle","to":"Run","conditions":[{"parameter":"isWalk"}]}])", 0, "no bool parameter named \"isWalk\""},
        {R"([{"from":"Idle","to":"Run","conditions":[{"parameter":"runSpeed"}]}])", 0, "no bool parameter named \"runSpeed\""},
        {R"([{"from":"Idle","to":"Run"}])", 0, "needs conditions or an exit time"},
        {R"([{"from":"AnyState","to":"Run","exitTime":0.5}])", 0, "no source state to time"},
        {R"([{"from":"Idle","to":"Run","exitTime":-1}])", 0, "exitTime: expected a number of at least 0"},
    };
    for (const Row& r : rows) {
        Json j;
        std::string text = "{" + base + R"("transitions":)" + r.transitions + "}";
        ASSERT_TRUE(ParseJson(text, j)) << text;
        std::vector<std::string> problems;
        auto ctl = AnimatorController::FromJson(j, "ctl.json", problems);
        // A refused transition is dropped by itself; the states stay whatever the row says.
        EXPECT_EQ(ctl->m_States.size(), 2u);
        EXPECT_EQ(ctl->m_Transitions.size(), r.kept) << r.transitions;
        std::string all;
        for (const auto& p : problems) all += p + "\n";
        if (*r.problem == 0) EXPECT_TRUE(problems.empty()) << all;
        else EXPECT_NE(all.find(r.problem), std::string::npos) << r.transitions << "\n" << all;
    }
}

TEST(AnimatorController, RejectsBadStatesAndParameters) {
    Json j;
    // Puts several faults into one document, to show that reading carries on after each of them.
    ASSERT_TRUE(ParseJson(R"({"parameters":[{"name":"a"},{"name":"a"},{"name":"s","type":"vector"}],
        "defaultState":"Nope",
        "states":[{"name":"Idle"},{"name":"Idle"},{"name":"AnyState"},{"name":"Run","speedParameter":"a","clip":5}]})", j));
    std::vector<std::string> problems;
    auto ctl = AnimatorController::FromJson(j, "ctl.json", problems);
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_EQ(ctl->m_Parameters.size(), 2u);   // "a" once, "s" as a bool
    EXPECT_EQ(ctl->m_States.size(), 2u);       // Idle and Run
    // The unknown default "Nope" falls back to the first state.
    EXPECT_EQ(ctl->m_DefaultState, 0);
    // Index 1 is Run, as the second Idle and the state called AnyState are dropped. Its speed
    // parameter "a" exists but is a bool, so the link is left at -1 while the state is kept.
    EXPECT_EQ(ctl->m_States[1].speedParameter, -1);
    // All of these must come from the one read above; stopping at the first fault would lose the
    // later ones.
    for (const char* want : {"declared twice", "expected \"bool\" or \"float\"", "no state named \"Nope\"",
                             "other than \"AnyState\"", "no float parameter named \"a\"", "expected a resource path or an inline clip"})
        EXPECT_NE(all.find(want), std::string::npos) << want << "\n" << all;
}

TEST(AnimatorController, WritesWhatItReads) {
    Json j;
    ASSERT_TRUE(ParseJson(R"({"parameters":[{"name":"isRun","type":"bool"},{"name":"runSpeed","type":"float","default":2}],
        "defaultState":"Run",
        "states":[{"name":"Idle","clip":{"length":1,"loop":true,"curves":[]},"loop":true},
                  {"name":"Run","clip":{"length":0.5,"loop":true,"curves":[]},"speed":1.5,"speedParameter":"runSpeed","loop":false}],
        "transitions":[{"from":"Run","to":"Idle","exitTime":0.9,"duration":0.2},
                       {"from":"AnyState","to":"Run","conditions":[{"parameter":"isRun","value":true}],"duration":0.1}]})", j));
    // Both reads add to this one list, so finding it empty clears the first text and the written
    // one together.
    std::vector<std::string> problems;
    auto a = AnimatorController::FromJson(j, "a.json", problems);
    auto b = AnimatorController::FromJson(a->ToJson(), "b.json", problems);
    EXPECT_TRUE(problems.empty());
    // Compares the two written forms and not the source text, whose key order and left-out
    // defaults need not survive a read.
    EXPECT_EQ(a->ToJson(), b->ToJson());
    // Any-state transitions come first whatever the file order.
    EXPECT_EQ(a->m_Transitions[0].from, AnimTransition::AnyState);
    // "Run" is the second state, so its name resolves to index 1 and not to the fallback 0.
    EXPECT_EQ(a->m_DefaultState, 1);
}
