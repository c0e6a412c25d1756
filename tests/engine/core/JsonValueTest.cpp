// JSON values: member order and repeated keys at every object size, the
// compact value layout, lists growing, copied and outliving their document,
// deep copies and moves, whole-file reads within a limit.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <fstream>
#include <string>

#include "engine/core/FileUtil.h"
#include "engine/core/Json.h"

using namespace eng;

namespace {

// An object of `count` members "k0".."k<count-1>" whose value is the index,
// with "k<repeatAt>" written again at the end with the value -1.
std::string ObjectText(int count, int repeatAt) {
    // ObjectText(3, 1) gives {"k0":0,"k1":1,"k2":2,"k1":-1}; a negative repeatAt adds nothing.
    // repeatAt must be below count, or the last member would be a new key instead of a repeated
    // one.
    std::string s = "{";
    for (int i = 0; i < count; ++i) s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    if (repeatAt >= 0) s += ",\"k" + std::to_string(repeatAt) + "\":-1";
    return s + "}";
}

TEST(JsonObjects, MembersKeepFileOrderAndARepeatedKeyKeepsItsFirstPlaceWithTheLastValue) {
    // Sizes on both sides of the point where the parser's key index takes over.
    struct Row {
        int count, repeatAt;
    };
    const Row rows[] = {{1, -1}, {3, 1}, {16, 15}, {17, 0}, {18, 17}, {100, 64}, {5000, 4999}, {5000, 2500}};
    for (const Row& r : rows) {
        Json j;
        ASSERT_TRUE(ParseJson(ObjectText(r.count, r.repeatAt), j)) << r.count;
        const std::span<const Json::Member> m = j.Members();
        // The repeated key must not add a member: the size is count, not count + 1.
        ASSERT_EQ(m.size(), std::size_t(r.count)) << r.count;
        for (int i = 0; i < r.count; ++i) {
            EXPECT_EQ(m[std::size_t(i)].first, "k" + std::to_string(i)) << r.count;
            EXPECT_EQ(m[std::size_t(i)].second.AsInt(), i == r.repeatAt ? -1 : i) << r.count << " k" << i;
        }
        // A copy is built apart from the parser, so it has to arrive at the same order and values
        // by itself.
        EXPECT_EQ(j.Dump(), Json(j).Dump());
    }
}

TEST(JsonObjects, NestedObjectsAndArraysKeepTheirOwnMembers) {
    // Siblings and nested levels share the parser's scratch lists: nothing may leak between them.
    const char* text = R"({"a":[1,[2,3],{"b":[4],"c":{"d":5}}],"e":{"a":6},"f":[],"g":{}})";
    Json j;
    ASSERT_TRUE(ParseJson(text, j));
    // The text has no spaces and no repeated keys, so a correct tree dumps to exactly the same
    // characters.
    EXPECT_EQ(j.Dump(), text);
    EXPECT_EQ(j["a"].Size(), 3u);
    EXPECT_EQ(j["a"][2]["c"]["d"].AsInt(), 5);
    EXPECT_EQ(j["e"]["a"].AsInt(), 6);
}

TEST(JsonValues, AreOneWordAndCopiesAreDeep) {
    static_assert(sizeof(Json) == 8, "a value must stay compact: documents hold millions of them");
    Json a;
    ASSERT_TRUE(ParseJson(R"({"list":[1,2.5,"x"],"name":"long enough to leave the small-string buffer"})", a));
    Json b = a;
    b.Set("name", Json("changed"));
    // Member 0 is "list". The push reaches a nested list of the copy, so a shallow copy would show
    // up as a fourth item in a.
    b.Members()[0].second.Push(Json(true));
    EXPECT_EQ(a["name"].AsString(), "long enough to leave the small-string buffer");
    EXPECT_EQ(a["list"].Size(), 3u);
    EXPECT_EQ(b["list"].Size(), 4u);

    // Moving a part of a value over the value itself keeps the part.
    Json c = a;
    // The source lives inside the target: assignment has to take the part out before it frees the
    // old contents of c, or it would read freed memory.
    c = std::move(c.Members()[0].second);
    EXPECT_EQ(c.Dump(), "[1,2.5,\"x\"]");
    Json& self = c;
    // Self-assignment must likewise not release the list before it has been copied.
    c = self;
    EXPECT_EQ(c.Dump(), "[1,2.5,\"x\"]");
}

// [[0,1,2],[1,1,2],...]: enough short lists to fill more than one of the parser's chunks.
std::string ShortLists(int count) {
    // ShortLists(2) gives [[0,1,2],[1,1,2]]. The first number of a list is its index, which lets
    // the tests tell which list they got.
    std::string s = "[";
    for (int i = 0; i < count; ++i) s += (i ? ",[" : "[") + std::to_string(i) + ",1,2]";
    return s + "]";
}

// [0,1,...,count-1]
std::string Counting(int count) {
    // Counting(3) gives [0,1,2], and Counting(0) an empty array.
    std::string s = "[";
    for (int i = 0; i < count; ++i) s += (i ? "," : "") + std::to_string(i);
    return s + "]";
}

TEST(JsonLists, GrowCopyAndOutliveTheirDocument) {
    // Each row parses text, applies change to the value and expects dump afterwards.
    struct Row {
        const char* what;
        std::string text;
        std::function<void(Json&)> change;
        std::string dump;
    };
    const std::string lists = ShortLists(3000);
    // Counts of 255 and more nested in each other and beside small ones, and
    // lists too long to share a chunk.
    const std::string big = "[" + Counting(300) + ",[" + Counting(255) + "," + Counting(600) + "],[1]," +
                            ObjectText(300, -1) + "," + Counting(254) + "," + Counting(260).substr(1);
    const Row rows[] = {
        {"an empty array grows", "[]", [](Json& j) { for (int i = 0; i < 10; ++i) j.Push(Json(i)); }, Counting(10)},
        {"an empty object grows", "{}", [](Json& j) { j.Set("a", Json(1)); }, R"({"a":1})"},
        {"a parsed list grows", "[1,2,3]", [](Json& j) { j.Push(Json(4)); }, "[1,2,3,4]"},
        {"a repeated key leaves room", R"({"a":1,"a":2})", [](Json& j) { j.Set("b", Json(3)); }, R"({"a":2,"b":3})"},
        {"an inner list grows in place", "[[1,2],[3]]", [](Json& j) { j.Items()[0].Push(Json(9)); }, "[[1,2,9],[3]]"},
        {"a copy is deep", "[[1,2]]",
         [](Json& j) {
             // j is [[1,2]] here. The copy's inner list grows to [1,2,3] and the copy is then
             // pushed onto j, whose own inner list must still be [1,2].
             Json c = j;
             c.Items()[0].Push(Json(3));
             j.Push(std::move(c));
         },
         "[[1,2],[[1,2,3]]]"},
        {"a part outlives its document", lists, [](Json& j) { j = std::move(j.Items()[2999]); }, "[2999,1,2]"},
        {"a moved document keeps its parts", lists,
         [](Json& j) {
             // The document now belongs to moved, which is destroyed when the lambda returns. j
             // gets a copy of item 1500, and that copy must hold nothing that goes away with
             // moved.
             Json moved = std::move(j);
             j = Json(moved[1500]);
         },
         "[1500,1,2]"},
        {"long counts", big, [](Json&) {}, big},
        {"a number's items make it an empty array", "5", [](Json& j) { EXPECT_TRUE(j.Items().empty()); }, "[]"},
        {"a number's members make it an empty object", "5", [](Json& j) { EXPECT_TRUE(j.Members().empty()); }, "{}"},
    };
    for (const Row& r : rows) {
        Json j;
        ASSERT_TRUE(ParseJson(r.text, j)) << r.what;
        r.change(j);
        EXPECT_EQ(j.Dump(), r.dump) << r.what;
        Json again;
        // A changed value must equal one parsed afresh from its dump, so spare room or another way
        // of storing the list can't affect equality.
        ASSERT_TRUE(ParseJson(j.Dump(), again)) << r.what;
        EXPECT_EQ(again, j) << r.what;
    }
    // Reads of what is not a list see nothing.
    const Json number(5);
    EXPECT_TRUE(number.Items().empty());
    EXPECT_TRUE(number.Members().empty());
    EXPECT_EQ(number.Size(), 0u);
}

TEST(JsonLists, AFailedParseLeavesTheTargetAsItWas) {
    // The first two texts end inside nested lists. The third holds 3000 complete lists and fails
    // at the very last character, so the target may not be replaced until the whole text has been
    // accepted.
    for (const std::string& text : {std::string("[[1,2],[3,"), std::string("{\"a\":[1],\"b\":{\"c\":["), ShortLists(3000) + "x"}) {
        Json j("kept");
        EXPECT_FALSE(ParseJson(text, j)) << text.substr(0, 20);
        EXPECT_EQ(j.AsString(), "kept");
    }
}

TEST(JsonKeys, NamesInPlaceAndOnTheHeapReadCopyAndCompareAlike) {
    static_assert(sizeof(Json::Member) == 24, "a member must stay compact: scenes hold millions of them");
    // Lengths on both sides of the in-place limit, a NUL inside and UTF-8.
    const std::string names[] = {"", "x", std::string(15, 'k'), std::string(16, 'k'), std::string(100, 'l'),
                                 std::string("a\0b", 3), "m_LocalPosition", "m_LocalEulerAngles", "\xc3\xa9t\xc3\xa9"};
    for (const std::string& name : names) {
        Json j = Json::MakeObject();
        // Not one of the names under test, so the object has two members and the tested key is at
        // index 1.
        j.Set("before", Json(1));
        j.Set(name, Json(2));
        Json parsed;
        ASSERT_TRUE(ParseJson(j.Dump(), parsed)) << name;
        EXPECT_EQ(parsed, j) << name;
        ASSERT_EQ(parsed.Size(), 2u) << name;
        const JsonKey& key = parsed.Members()[1].first;
        EXPECT_EQ(key.size(), name.size());
        EXPECT_TRUE(key == name) << name;
        EXPECT_EQ(std::string(key), name);
        // Joining text and key must give the same result as joining text and string, which covers
        // the NUL and the heap-held names too.
        EXPECT_EQ("at." + key, "at." + name);
        EXPECT_EQ(parsed[name].AsInt(), 2) << name;
        JsonKey copy = key;
        // copy is left moved-from here and is assigned again two lines down, so both uses of the
        // same object have to work.
        JsonKey moved = std::move(copy);
        EXPECT_TRUE(moved == key) << name;
        copy = moved;
        // Overwriting moved must not disturb copy. If the two shared one heap buffer, the long
        // names would fail here.
        moved = JsonKey("other");
        EXPECT_TRUE(copy == key && moved == "other") << name;
        // A key that is merely the beginning of a longer name is not equal to it.
        EXPECT_FALSE(key == name + "!") << name;
    }
}

TEST(JsonValues, IntegersAndDoublesReadAlikeAndCompareByValue) {
    struct Row {
        Json value;
        double asDouble;
        bool isInteger;
        const char* text;
    };
    // -9007199254740993 is -(2^53 + 1), which a double can't hold: AsDouble rounds it to
    // -9007199254740992 while the dump keeps every digit. A float is taken by its shortest text,
    // so 0.1f reads as the double 0.1 and not as 0.10000000149.
    const Row rows[] = {
        {Json(3), 3.0, true, "3"},
        {Json(std::int64_t(-9007199254740993)), -9007199254740993.0, true, "-9007199254740993"},
        {Json(2.5), 2.5, false, "2.5"},
        {Json(0.1f), 0.1, false, "0.1"},
        {Json(true), 0.0, false, "true"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.value.AsDouble(), r.asDouble) << r.text;
        EXPECT_EQ(r.value.IsInteger(), r.isInteger) << r.text;
        EXPECT_EQ(r.value.Dump(), r.text);
    }
    // Equality goes by value and not by how the number is stored: an integer 3 equals a double
    // 3.0.
    EXPECT_EQ(Json(3), Json(3.0));
    EXPECT_FALSE(Json(3) == Json(3.5));
}

// The answers below are the ones the parser gave while a value was 16 bytes
// with every number in place; the compact layout must give the same for
// numbers at the edges of its in-place ranges and past them.
TEST(JsonValues, ParseToTheSameAnswersAtEveryEdge) {
    struct Row {
        const char* text;
        bool ok;
        const char* type;
        bool isInteger;
        // Held as bits because == can't tell -0.0 from 0.0. The fallback itself appears as
        // 0xc01c000000000000, which is -7.0, so rows with that pattern are the ones where AsDouble
        // found no number.
        std::uint64_t doubleBits;   // AsDouble(-7)
        // A fraction is cut towards zero, so -2.5 gives -2 and 5e-324 gives 0. A double too large
        // for the type, such as 1e308, gives the fallback of -7 instead of a wrapped value.
        std::int64_t asInt64;       // AsInt64(-7)
        const char* dumpOrError;
    };
    // The spelling decides the kind: -0 is an integer and loses its sign, -0.0 is a double and
    // keeps it, and 1.0 is no integer though it dumps as 1. 2^63 - 1 is still an integer, while
    // 9223372036854775808, one more, becomes a double. 1152921504606846976 is 2^60, tested with
    // its neighbour on either side of zero.
    const Row rows[] = {
        {"-0", true, "number", true, 0x0000000000000000ull, 0, "0"},
        {"-0.0", true, "number", false, 0x8000000000000000ull, 0, "-0"},
        {"0.0", true, "number", false, 0x0000000000000000ull, 0, "0"},
        {"0e0", true, "number", false, 0x0000000000000000ull, 0, "0"},
        {"1e308", true, "number", false, 0x7fe1ccf385ebc8a0ull, -7, "1e+308"},
        {"-1e308", true, "number", false, 0xffe1ccf385ebc8a0ull, -7, "-1e+308"},
        {"1.7976931348623157e308", true, "number", false, 0x7fefffffffffffffull, -7, "1.7976931348623157e+308"},
        {"5e-324", true, "number", false, 0x0000000000000001ull, 0, "5e-324"},
        {"-5e-324", true, "number", false, 0x8000000000000001ull, 0, "-5e-324"},
        {"2.2250738585072014e-308", true, "number", false, 0x0010000000000000ull, 0, "2.2250738585072014e-308"},
        {"2.2250738585072009e-308", true, "number", false, 0x000fffffffffffffull, 0, "2.225073858507201e-308"},
        {"1e-77", true, "number", false, 0x2ff286d80ec190dcull, 0, "1e-77"},
        {"1.7e-77", true, "number", false, 0x2fff7ed5b2af7643ull, 0, "1.7e-77"},
        {"2e77", true, "number", false, 0x4ffba2bfd0d5ff5bull, -7, "2e+77"},
        {"1e78", true, "number", false, 0x502145b7e285bf99ull, -7, "1e+78"},
        {"1e-300", true, "number", false, 0x01a56e1fc2f8f359ull, 0, "1e-300"},
        {"123.456", true, "number", false, 0x405edd2f1a9fbe77ull, 123, "123.456"},
        {"0.1", true, "number", false, 0x3fb999999999999aull, 0, "0.1"},
        {"-2.5", true, "number", false, 0xc004000000000000ull, -2, "-2.5"},
        {"1.0", true, "number", false, 0x3ff0000000000000ull, 1, "1"},
        {"1E2", true, "number", false, 0x4059000000000000ull, 100, "100"},
        {"-1", true, "number", true, 0xbff0000000000000ull, -1, "-1"},
        {"9223372036854775807", true, "number", true, 0x43e0000000000000ull, INT64_MAX, "9223372036854775807"},
        {"-9223372036854775808", true, "number", true, 0xc3e0000000000000ull, INT64_MIN, "-9223372036854775808"},
        {"9223372036854775808", true, "number", false, 0x43e0000000000000ull, -7, "9223372036854775808"},
        {"-9223372036854775809", true, "number", false, 0xc3e0000000000000ull, -7, "-9223372036854775808"},
        {"1152921504606846975", true, "number", true, 0x43b0000000000000ull, 1152921504606846975, "1152921504606846975"},
        {"1152921504606846976", true, "number", true, 0x43b0000000000000ull, 1152921504606846976, "1152921504606846976"},
        {"-1152921504606846976", true, "number", true, 0xc3b0000000000000ull, -1152921504606846976, "-1152921504606846976"},
        {"-1152921504606846977", true, "number", true, 0xc3b0000000000000ull, -1152921504606846977, "-1152921504606846977"},
        {"4611686018427387904", true, "number", true, 0x43d0000000000000ull, 4611686018427387904, "4611686018427387904"},
        {"12345678901234567890123", true, "number", false, 0x4484ea15b273b38aull, -7, "1.2345678901234568e+22"},
        {"1e400", false, "null", false, 0xc01c000000000000ull, -7, "line 1, column 6: number out of range"},
        {"-1e400", false, "null", false, 0xc01c000000000000ull, -7, "line 1, column 7: number out of range"},
        {"true", true, "bool", false, 0xc01c000000000000ull, -7, "true"},
        {"false", true, "bool", false, 0xc01c000000000000ull, -7, "false"},
        {"null", true, "null", false, 0xc01c000000000000ull, -7, "null"},
        {R"("")", true, "string", false, 0xc01c000000000000ull, -7, R"("")"},
        {"[]", true, "array", false, 0xc01c000000000000ull, -7, "[]"},
        {"{}", true, "object", false, 0xc01c000000000000ull, -7, "{}"},
        {"[[],{},[{}]]", true, "array", false, 0xc01c000000000000ull, -7, "[[],{},[{}]]"},
        {R"({"a":1,"b":2,"a":3})", true, "object", false, 0xc01c000000000000ull, -7, R"({"a":3,"b":2})"},
        {R"({"a":[1],"a":"x"})", true, "object", false, 0xc01c000000000000ull, -7, R"({"a":"x"})"},
    };
    for (const Row& r : rows) {
        Json j;
        JsonError err;
        // After a refused text such as 1e400, j is still the null it was created as, which is why
        // those rows expect type null and the fallbacks.
        ASSERT_EQ(ParseJson(r.text, j, &err), r.ok) << r.text;
        EXPECT_STREQ(j.TypeName(), r.type) << r.text;
        EXPECT_EQ(j.IsInteger(), r.isInteger) << r.text;
        const double d = j.AsDouble(-7.0);
        std::uint64_t bits = 0;
        // Copying the bytes is the defined way to read a double's bits; a pointer cast would break
        // the aliasing rules.
        std::memcpy(&bits, &d, sizeof bits);
        EXPECT_EQ(bits, r.doubleBits) << r.text;
        EXPECT_EQ(j.AsInt64(-7), r.asInt64) << r.text;
        // A refused text has no value to dump, so the column holds the error text for it.
        EXPECT_EQ(r.ok ? j.Dump() : err.ToString(), r.dumpOrError) << r.text;
        // A copy, a moved value and a value inside an array all hold the same number.
        Json copy = j;
        EXPECT_EQ(copy.Dump(), j.Dump()) << r.text;
        Json list = Json::MakeArray();
        // copy is moved into the list and not used again, while j stays whole for comparison with
        // the row.
        list.Push(std::move(copy));
        EXPECT_EQ(list[0].IsInteger(), r.isInteger) << r.text;
        EXPECT_EQ(list[0].AsInt64(-7), r.asInt64) << r.text;
    }
}

TEST(JsonValues, BuiltValuesKeepTheirNumbers) {
    struct Row {
        Json value;
        bool isInteger;
        std::uint64_t doubleBits;   // AsDouble(-7)
        std::int64_t asInt64;       // AsInt64(-7)
        const char* dump;
    };
    // These values come from constructors, without the parser. 0.1f must end with the very bits
    // that parsing 0.1 gives, 0x3fb999999999999a. 1e-40f lies below the smallest normal float and
    // 3.4e38f close to the largest. JSON has no spelling for NaN and the infinities, so they dump
    // as null, yet AsDouble still returns them.
    const Row rows[] = {
        {Json(-0.0), false, 0x8000000000000000ull, 0, "-0"},
        {Json(0.0), false, 0x0000000000000000ull, 0, "0"},
        {Json(1e308), false, 0x7fe1ccf385ebc8a0ull, -7, "1e+308"},
        {Json(5e-324), false, 0x0000000000000001ull, 0, "5e-324"},
        {Json(INT64_MIN), true, 0xc3e0000000000000ull, INT64_MIN, "-9223372036854775808"},
        {Json(INT64_MAX), true, 0x43e0000000000000ull, INT64_MAX, "9223372036854775807"},
        {Json(std::int64_t(1) << 60), true, 0x43b0000000000000ull, std::int64_t(1) << 60, "1152921504606846976"},
        {Json(-(std::int64_t(1) << 60) - 1), true, 0xc3b0000000000000ull, -(std::int64_t(1) << 60) - 1,
         "-1152921504606846977"},
        {Json(0.1f), false, 0x3fb999999999999aull, 0, "0.1"},
        {Json(1e-40f), false, 0x37a16c262777579cull, 0, "1e-40"},
        {Json(3.4e38f), false, 0x47eff933c78cdfadull, -7, "3.4e+38"},
        {Json(std::numeric_limits<double>::quiet_NaN()), false, 0x7ff8000000000000ull, -7, "null"},
        {Json(std::numeric_limits<double>::infinity()), false, 0x7ff0000000000000ull, -7, "null"},
        {Json(-std::numeric_limits<double>::infinity()), false, 0xfff0000000000000ull, -7, "null"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.value.IsInteger(), r.isInteger) << r.dump;
        const double d = r.value.AsDouble(-7.0);
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        // Comparing bits also makes the NaN row work, as NaN is unequal to itself under ==.
        EXPECT_EQ(bits, r.doubleBits) << r.dump;
        EXPECT_EQ(r.value.AsInt64(-7), r.asInt64) << r.dump;
        EXPECT_EQ(r.value.Dump(), r.dump);
    }
}

TEST(JsonValues, LongStringsAndDeepNestingParseAsBefore) {
    const std::string longText(100000, 'x');
    Json s;
    ASSERT_TRUE(ParseJson("[\"" + longText + "\\u00e9\"]", s));
    EXPECT_EQ(s[0].AsString(), longText + "\xc3\xa9");
    struct Row {
        int depth;
        bool objects;   // {"a":{"a":...1}} rather than [[...]]
        bool ok;
        const char* error;
    };
    // What counts is how deep a value lies, with the outermost at 0. In 257 arrays the innermost
    // one lies at 256 and is allowed, and the 258th bracket is refused. 257 objects put the number
    // 1 at 257, one too deep: each opening {"a": takes 5 characters, so that 1 stands at column
    // 257 * 5 + 1 = 1286.
    const Row rows[] = {
        {256, false, true, ""},
        {257, false, true, ""},
        {258, false, false, "line 1, column 258: nesting deeper than 256"},
        {256, true, true, ""},
        {257, true, false, "line 1, column 1286: nesting deeper than 256"},
    };
    for (const Row& r : rows) {
        std::string text;
        if (r.objects) {
            for (int i = 0; i < r.depth; ++i) text += "{\"a\":";
            text += "1" + std::string(std::size_t(r.depth), '}');
        } else {
            text = std::string(std::size_t(r.depth), '[') + std::string(std::size_t(r.depth), ']');
        }
        Json j;
        JsonError err;
        ASSERT_EQ(ParseJson(text, j, &err), r.ok) << r.depth;
        // The built text is already compact, so it must come back unchanged from the dump.
        if (r.ok) EXPECT_EQ(j.Dump(), text) << r.depth;
        else EXPECT_EQ(err.ToString(), r.error) << r.depth;
    }
}

TEST(WholeFileReads, RefuseFilesPastTheLimitNamingItAndTheKind) {
    const std::string dir = ::testing::TempDir() + "fitrun-read-limit";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/data.json";
    // The temporary stream closes at the end of this statement, so the 3000 bytes are in the file
    // before the first read.
    std::ofstream(file) << std::string(3000, ' ');
    struct Row {
        std::uintmax_t limit;
        bool ok;
        const char* message;
    };
    // A file exactly at the limit is still read. The message gives a limit of 1024 as 1 KiB and
    // one of 2999 in plain bytes.
    const Row rows[] = {
        {3000, true, ""},
        {0, true, ""},   // no limit
        {2999, false, "is 3000 bytes, past the 2999-byte limit for a test file"},
        {1024, false, "is 3000 bytes, past the 1 KiB limit for a test file"},
    };
    for (const Row& r : rows) {
        std::string out = "untouched", why;
        EXPECT_EQ(ReadWholeFile(file, out, FileSizeLimit{r.limit, "a test file"}, &why), r.ok) << r.limit;
        // A refused read leaves out alone: 9 is the length of "untouched".
        EXPECT_EQ(out.size(), r.ok ? 3000u : 9u) << r.limit;
        EXPECT_NE(why.find(r.message), std::string::npos) << why;
        if (!r.ok) {
            EXPECT_NE(why.find(file), std::string::npos) << why;
        }
    }
    std::string out, why;
    // A missing file and a directory are told apart from a file that is too big, each with its own
    // message.
    EXPECT_FALSE(ReadWholeFile(dir + "/missing.json", out, FileSizeLimit{10, "a test file"}, &why));
    EXPECT_NE(why.find("does not exist"), std::string::npos) << why;
    EXPECT_FALSE(ReadWholeFile(dir, out, FileSizeLimit{10, "a test file"}, &why));
    EXPECT_NE(why.find("is a directory"), std::string::npos) << why;
}

// A write that fails part-way leaves no cut file behind (a device is left alone).
TEST(WholeFileWrites, AFailedWriteLeavesNoCutFile) {
    const std::string dir = ::testing::TempDir() + "fitrun-write-cut";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/report.json";
    // Something has to be there beforehand: the check below then shows that a failed write removes
    // the file, earlier contents and all, rather than leave the first 10 bytes.
    std::ofstream(file) << "an earlier report";
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit low = saved;
    // Just the soft limit is lowered. The hard limit stays, so an ordinary process is allowed to
    // raise the soft one again.
    low.rlim_cur = 10;   // the disk is full after 10 bytes
    setrlimit(RLIMIT_FSIZE, &low);
    std::string why;
    // The limit holds for the whole process, so the result is kept and checked after the limit is
    // restored. An assertion that returned in between would leave later file writes cut at 10
    // bytes.
    const bool ok = WriteWholeFile(file, std::string(100, 'x'), &why);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(ok);
    EXPECT_NE(why.find("could not write " + file), std::string::npos) << why;
    EXPECT_FALSE(std::filesystem::exists(file));
    // On Linux, writes to /dev/full fail for lack of space. The cleanup after a failure must leave
    // such a path in place, since it is a device and not a cut file.
    EXPECT_FALSE(WriteWholeFile("/dev/full", "x", &why));
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
    // With the old limit back, the same path can be written again from nothing, so the failure
    // leaves no lasting state.
    EXPECT_TRUE(WriteWholeFile(file, "whole", &why)) << why;
}

} // namespace
