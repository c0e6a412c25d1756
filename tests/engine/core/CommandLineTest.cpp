// A command line read against a table: switches, values, refusals, and the
// usage text laid out from the same rows.
#include <gtest/gtest.h>

#include "engine/core/CommandLine.h"

using eng::CommandLine;

namespace {

// Targets that the table's handlers write into. Each row of arguments gets its own, so a value set
// by one row can't show up in the next.
struct Parsed {
    bool fast = false;
    std::string out;
    int count = 0;
};

// The handlers capture p by reference, so p must outlive the returned table. A handler returns an
// empty string to accept its value; other text is the problem, which Parse gives back as its own
// result.
CommandLine::Table TableFor(Parsed& p) {
    return {
        {"--fast", "", "go fast", [&p](const std::string&) { p.fast = true; return std::string(); }},
        {"--out", "FILE", "write FILE\nand say so", [&p](const std::string& v) { p.out = v; return std::string(); }},
        {"--count", "N", "how many",
         [&p](const std::string& v) {
             return CommandLine::ParseNumber(v, p.count) ? std::string() : "--count wants a number, not \"" + v + "\"";
         }},
        {"--a-rather-long-option", "VALUE", "on a line of its own", [](const std::string&) { return std::string(); }},
        {"-f", "", "", [&p](const std::string&) { p.fast = true; return std::string(); }},
    };
}

} // namespace

TEST(CommandLine, ArgumentsAreTakenInOrderOrTheFirstProblemIsNamed) {
    struct Row {
        std::vector<std::string> args;
        const char* error;   // "" when taken
    };
    // Reading stops at the first problem: with --nope and --also-no both unknown, just --nope is
    // named.
    const Row rows[] = {
        {{}, ""},
        {{"--fast", "--out", "a.txt", "--count", "3"}, ""},
        {{"-f"}, ""},
        {{"--slow"}, "unknown option \"--slow\""},
        {{"--out"}, "--out needs a value"},
        {{"--out", ""}, "--out needs a value, and \"\" is empty"},
        {{"--count", "x"}, "--count wants a number, not \"x\""},
        {{"--count", "2", "--nope", "--also-no"}, "unknown option \"--nope\""},
        {{"fast"}, "unknown option \"fast\""},
    };
    for (const Row& r : rows) {
        Parsed p;
        EXPECT_EQ(CommandLine::Parse(TableFor(p), r.args), r.error) << (r.args.empty() ? "" : r.args[0]);
    }
    Parsed p;
    ASSERT_EQ(CommandLine::Parse(TableFor(p), {"--out", "x", "--out", "y", "--count", "7"}), "");
    EXPECT_EQ(p.out, "y") << "a later value replaces an earlier one";
    EXPECT_EQ(p.count, 7);
}

TEST(CommandLine, UsageAlignsHelpAfterTheNamesAndSkipsUnlistedRows) {
    Parsed p;
    // 16 is the column where help starts: "  --fast" is 8 characters, so 8 spaces follow, and the
    // second line of help for --out is indented by all 16. "  --a-rather-long-option VALUE" is 30
    // characters and leaves no room, so its help moves to the next line.
    EXPECT_EQ(CommandLine::Usage(TableFor(p), 16),
              "  --fast        go fast\n"
              "  --out FILE    write FILE\n"
              "                and say so\n"
              "  --count N     how many\n"
              "  --a-rather-long-option VALUE\n"
              "                on a line of its own\n");
}

TEST(CommandLine, NumbersAndSizesTakeTheWholeText) {
    int n = 0;
    EXPECT_TRUE(CommandLine::ParseNumber("42", n));
    EXPECT_EQ(n, 42);
    // Text after the digits, a space before them, a sign alone and a value past the range of int
    // are refused rather than read in part.
    for (const char* bad : {"", "4x", " 4", "-", "99999999999"}) EXPECT_FALSE(CommandLine::ParseNumber(bad, n)) << bad;
    struct Row {
        const char* text;
        bool ok;
        int w, h;
    };
    // Either case of x separates the sides. A side that is a number can still be refused: 16 and
    // 16384 are taken, 10x10 and 100x99999 are not.
    const Row rows[] = {{"1080x2340", true, 1080, 2340}, {"540X1170", true, 540, 1170}, {"16x16384", true, 16, 16384},
                        {"10x10", false, 0, 0},           {"1080", false, 0, 0},         {"ax2", false, 0, 0},
                        {"100x99999", false, 0, 0},       {"x100", false, 0, 0}};
    for (const Row& r : rows) {
        int w = 0, h = 0;
        EXPECT_EQ(CommandLine::ParseSize(r.text, w, h), r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(w, r.w) << r.text;
            EXPECT_EQ(h, r.h) << r.text;
        }
    }
}
