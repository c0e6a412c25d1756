// Random ranges, JSON text and rotations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "tests/support/Probe.h"

using namespace eng;

namespace {

TEST(Random, IntegerRangesExcludeTheUpperBoundAndFloatRangesReachBothEnds) {
    RandomStream r(12345);
    std::set<int> seen;
    for (int i = 0; i < 1000000; ++i) {
        int v = r.Range(0, 10);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 10);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(r.Range(5, 5), 5);
    // An empty range gives its lower bound, and a range of width one has just that bound to give,
    // also below zero.
    EXPECT_EQ(r.Range(-3, -2), -3);
    bool low = false, high = false;
    // The loop ends as soon as both ends have come up; the large count just bounds the wait.
    // Comparing with == is sound here because 0.25 and 0.75 are exact in binary.
    for (int i = 0; i < 200000000 && !(low && high); ++i) {
        float f = r.Range(0.25f, 0.75f);
        ASSERT_GE(f, 0.25f);
        ASSERT_LE(f, 0.75f);
        low |= f == 0.25f;
        high |= f == 0.75f;
    }
    EXPECT_TRUE(low);
    EXPECT_TRUE(high);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    RandomStream a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        // Two seeds may agree on single draws, so one difference in the 100 is enough.
        differs |= x != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(Random, KeyedStreamsOfOneSeedAreRepeatableAndUnrelated) {
    // A stream per key: the same (seed, key) repeats; neighbouring keys and
    // seeds, and the plain stream of the seed, share no run of values (not
    // even shifted by a few draws, as naive seed + key seeding would give).
    auto draws = [](RandomStream r) {
        std::vector<std::uint64_t> v;
        for (int i = 0; i < 64; ++i) v.push_back(r.Next());
        return v;
    };
    EXPECT_EQ(draws(RandomStream(5, 2)), draws(RandomStream(5, 2)));
    // With naive seed + key seeding, (5, 1) and (4, 2) would both start from 6, (5, 2) and (6, 1)
    // from 7, and (5, 0) would equal the plain stream of 5.
    const std::vector<std::vector<std::uint64_t>> streams = {
        draws(RandomStream(5)), draws(RandomStream(5, 0)), draws(RandomStream(5, 1)), draws(RandomStream(5, 2)),
        draws(RandomStream(6, 1)), draws(RandomStream(4, 2))};
    // One set takes the 64 draws of all six streams, so an overlap is found at whatever shift it
    // occurs. A value repeated within one stream fails too.
    std::set<std::uint64_t> seen;
    for (const auto& s : streams)
        for (std::uint64_t v : s) EXPECT_TRUE(seen.insert(v).second) << "a value came up in two streams";
}

struct Inner {
    int m_A = 1;
    std::vector<std::string> m_Names;
    // One visitor function serves both directions: ToJson and FromJson walk the same list, so the
    // names given here are the JSON keys and their order is the order written.
    template <class V> void Fields(V& v) {
        v("m_A", m_A);
        v("m_Names", m_Names);
    }
};
struct Record {
    int m_Level = 3;
    bool m_On = true;
    // Must be written as 0.1, the shortest text for the float, not as the digits of the float
    // widened to double.
    float m_Ratio = 0.1f;
    std::string m_Text = "é\"\n";
    Inner m_Inner;
    template <class V> void Fields(V& v) {
        v("m_Level", m_Level);
        v("m_On", m_On);
        v("m_Ratio", m_Ratio);
        v("m_Text", m_Text);
        v("m_Inner", m_Inner);
    }
};

TEST(Json, RecordsWriteCompactlyInDeclarationOrderAndReadBack) {
    Record r;
    r.m_Inner.m_Names = {"a", "日本"};
    const std::string text = ToJson(r);
    EXPECT_EQ(text, R"({"m_Level":3,"m_On":true,"m_Ratio":0.1,"m_Text":"é\"\n","m_Inner":{"m_A":1,"m_Names":["a","日本"]}})");
    Json j;
    ASSERT_TRUE(ParseJson(text, j));
    Record back;
    // Differs from the default of 3, so the 3 expected below can come only from the JSON.
    back.m_Level = 0;
    EXPECT_TRUE(FromJson(j, back).Ok());
    EXPECT_EQ(back.m_Level, 3);
    EXPECT_EQ(back.m_Inner.m_Names[1], "日本");
}

TEST(Json, ReadingReportsWrongTypesAndOptionallyMissingMembersWithPaths) {
    struct Row {
        const char* text;
        bool strict;
        std::vector<std::string> problems;
    };
    // An unknown member is passed over even while another is reported. Strict reading adds the
    // absent members in Fields order, and an absent m_Inner counts once, without its own members.
    // 4294967296 is 2^32, whose low 32 bits are zero.
    const Row rows[] = {
        {R"({"m_Level":2})", false, {}},
        {R"({"m_Level":"2","unknown":1})", false, {"m_Level: expected integer, found string"}},
        {R"({"m_Level":2})", true,
         {"m_On: missing", "m_Ratio: missing", "m_Text: missing", "m_Inner: missing"}},
        {R"({"m_Inner":{"m_Names":[1]}})", false, {"m_Inner.m_Names[0]: expected string, found number"}},
        {R"([1])", false, {"(root): expected object, found array"}},
        {R"({"m_Level":4294967296})", false, {"m_Level: integer out of range"}},   // would wrap to 0
    };
    for (const Row& r : rows) {
        Json j;
        ASSERT_TRUE(ParseJson(r.text, j)) << r.text;
        Record rec;
        auto res = FromJson(j, rec, JsonReadOptions{r.strict});
        EXPECT_EQ(res.problems, r.problems) << r.text;
    }
}

TEST(Json, ParseErrorsGiveLineAndColumn) {
    struct Row {
        const char* text;
        int line, column;
    };
    // Columns count from 1. In {"a": 1,} the brace after the comma is character 9; a bad word is
    // reported at its first letter; and text that ends too early is reported one past its end, so
    // the 5 characters of "[1, 2" give column 6.
    const Row rows[] = {
        {"{\"a\": 1,}", 1, 9},
        {"{\n  \"a\": tru\n}", 2, 8},
        {"[1, 2", 1, 6},
        {"\"\\ud800\"", 1, 8},
        {"{} x", 1, 4},
        {"\"caf\xc3\"", 1, 7},   // reported after the string
    };
    for (const Row& r : rows) {
        Json j;
        JsonError e;
        EXPECT_FALSE(ParseJson(r.text, j, &e)) << r.text;
        EXPECT_EQ(e.line, r.line) << r.text << ": " << e.message;
        EXPECT_EQ(e.column, r.column) << r.text << ": " << e.message;
    }
}

TEST(Rotation, EulerAnglesRoundTripAndLookRotationFacesTheTarget) {
    const Vec3 angles[] = {{0, 0, 0}, {15, 0, 0}, {0, 90, 0}, {30, 45, 60}, {350, 10, 5}};
    for (Vec3 a : angles) {
        Quat q = Quat::Euler(a);
        Quat back = Quat::Euler(q.EulerAngles());
        // The rotations are compared, not the angles, since different triples can name the same
        // rotation: 350 and -10 degrees, for one.
        EXPECT_LT(Angle(q, back), 0.01f) << a.x << " " << a.y << " " << a.z;
    }
    Vec3 f = Quat::LookRotation({1, 0, 1}) * Vec3::Forward();
    // (1, 0, 1) scaled to length one has 1/sqrt(2), about 0.7071, on both axes.
    EXPECT_NEAR(f.x, 0.7071f, 1e-4f);
    EXPECT_NEAR(f.z, 0.7071f, 1e-4f);
    // Yaw of +90 turns forward (+z) to +x.
    Vec3 r = Quat::Euler(0, 90, 0) * Vec3::Forward();
    EXPECT_NEAR(r.x, 1.0f, 1e-5f);
}

// Animation, skinning and physics results are compared run against run, so
// the quicker forms of these must give exactly the bits of the plain ones.
TEST(Rotation, EulerAndMatrixProductsGiveTheBitsOfTheirPlainForms) {
    // A fixed seed, so a failing round comes up again on the next run.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> deg(-720.0f, 720.0f), any(-4.0f, 4.0f);
    for (int i = 0; i < 2000; ++i) {
        // The first three rounds pin x to -0.0, round 1 adds y = 0 and round 2 adds z = 180.
        // Signed zeros are where a shortcut that drops a zero term can change the sign bit.
        const float x = i < 3 ? -0.0f : deg(rng), y = i == 1 ? 0.0f : deg(rng), z = i == 2 ? 180.0f : deg(rng);
        const Quat quick = Quat::Euler(x, y, z);
        const Quat plain = Quat::AxisAngle({0, 1, 0}, y) * Quat::AxisAngle({1, 0, 0}, x) * Quat::AxisAngle({0, 0, 1}, z);
        // memcmp tells -0.0 from 0.0, which == on floats would let pass.
        ASSERT_EQ(std::memcmp(&quick, &plain, sizeof quick), 0) << x << " " << y << " " << z;

        Mat4 a = Mat4::TRS({any(rng), any(rng), any(rng)}, quick, {any(rng), any(rng), any(rng)});
        Mat4 b;
        for (float& v : b.m) v = any(rng);   // not affine: every element counts
        // Even rounds keep a as TRS built it, odd ones alter one element, so a quick path for such
        // matrices must notice when it doesn't apply.
        if (i % 2) a.m[3] = any(rng);
        const Mat4 product = a * b;
        Mat4 want;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                // Float addition depends on order, so the product has to add its terms as this
                // loop does, from k = 0 upwards, to end with the same bits.
                float sum = 0;
                for (int k = 0; k < 4; ++k) sum += a(r, k) * b(k, c);
                want(r, c) = sum;
            }
        ASSERT_EQ(std::memcmp(product.m, want.m, sizeof want.m), 0) << "round " << i;
    }
}

} // namespace
