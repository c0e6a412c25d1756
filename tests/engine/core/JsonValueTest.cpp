// JSON values: member order and repeated keys at every object size, the
// compact value layout, deep copies and moves, whole-file reads within a limit.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/FileUtil.h"
#include "engine/core/Json.h"

using namespace eng;

namespace {

// An object of `count` members "k0".."k<count-1>" whose value is the index,
// with "k<repeatAt>" written again at the end with the value -1.
std::string ObjectText(int count, int repeatAt) {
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
        const Json::Object& m = j.Members();
        ASSERT_EQ(m.size(), std::size_t(r.count)) << r.count;
        for (int i = 0; i < r.count; ++i) {
            EXPECT_EQ(m[std::size_t(i)].first, "k" + std::to_string(i)) << r.count;
            EXPECT_EQ(m[std::size_t(i)].second.AsInt(), i == r.repeatAt ? -1 : i) << r.count << " k" << i;
        }
        EXPECT_EQ(j.Dump(), Json(j).Dump());
    }
}

TEST(JsonObjects, NestedObjectsAndArraysKeepTheirOwnMembers) {
    // Siblings and nested levels share the parser's scratch lists: nothing may leak between them.
    const char* text = R"({"a":[1,[2,3],{"b":[4],"c":{"d":5}}],"e":{"a":6},"f":[],"g":{}})";
    Json j;
    ASSERT_TRUE(ParseJson(text, j));
    EXPECT_EQ(j.Dump(), text);
    EXPECT_EQ(j["a"].Size(), 3u);
    EXPECT_EQ(j["a"][2]["c"]["d"].AsInt(), 5);
    EXPECT_EQ(j["e"]["a"].AsInt(), 6);
}

TEST(JsonValues, AreSixteenBytesAndCopiesAreDeep) {
    static_assert(sizeof(Json) <= 16, "a value must stay compact: documents hold millions of them");
    Json a;
    ASSERT_TRUE(ParseJson(R"({"list":[1,2.5,"x"],"name":"long enough to leave the small-string buffer"})", a));
    Json b = a;
    b.Set("name", Json("changed"));
    b.Members()[0].second.Push(Json(true));
    EXPECT_EQ(a["name"].AsString(), "long enough to leave the small-string buffer");
    EXPECT_EQ(a["list"].Size(), 3u);
    EXPECT_EQ(b["list"].Size(), 4u);

    // Moving a part of a value over the value itself keeps the part.
    Json c = a;
    c = std::move(c.Members()[0].second);
    EXPECT_EQ(c.Dump(), "[1,2.5,\"x\"]");
    Json& self = c;
    c = self;
    EXPECT_EQ(c.Dump(), "[1,2.5,\"x\"]");
}

TEST(JsonValues, IntegersAndDoublesReadAlikeAndCompareByValue) {
    struct Row {
        Json value;
        double asDouble;
        bool isInteger;
        const char* text;
    };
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
    EXPECT_EQ(Json(3), Json(3.0));
    EXPECT_FALSE(Json(3) == Json(3.5));
}

TEST(WholeFileReads, RefuseFilesPastTheLimitNamingItAndTheKind) {
    const std::string dir = ::testing::TempDir() + "fitrun-read-limit";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/data.json";
    std::ofstream(file) << std::string(3000, ' ');
    struct Row {
        std::uintmax_t limit;
        bool ok;
        const char* message;
    };
    const Row rows[] = {
        {3000, true, ""},
        {0, true, ""},   // no limit
        {2999, false, "is 3000 bytes, past the 2999-byte limit for a test file"},
        {1024, false, "is 3000 bytes, past the 1 KiB limit for a test file"},
    };
    for (const Row& r : rows) {
        std::string out = "untouched", why;
        EXPECT_EQ(ReadWholeFile(file, out, FileSizeLimit{r.limit, "a test file"}, &why), r.ok) << r.limit;
        EXPECT_EQ(out.size(), r.ok ? 3000u : 9u) << r.limit;
        EXPECT_NE(why.find(r.message), std::string::npos) << why;
        if (!r.ok) {
            EXPECT_NE(why.find(file), std::string::npos) << why;
        }
    }
    std::string out, why;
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
    std::ofstream(file) << "an earlier report";
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit low = saved;
    low.rlim_cur = 10;   // the disk is full after 10 bytes
    setrlimit(RLIMIT_FSIZE, &low);
    std::string why;
    const bool ok = WriteWholeFile(file, std::string(100, 'x'), &why);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(ok);
    EXPECT_NE(why.find("could not write " + file), std::string::npos) << why;
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(WriteWholeFile("/dev/full", "x", &why));
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
    EXPECT_TRUE(WriteWholeFile(file, "whole", &why)) << why;
}

} // namespace
