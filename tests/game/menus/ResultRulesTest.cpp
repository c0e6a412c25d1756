/*
 * Checks the arithmetic of ResultRules: the rewards earned from a score, the text and fill of the
 * experience gauge, the counts at which a review prompt is due, and the countdown to an
 * interstitial. The functions are called on the class itself with plain numbers, so no scene, save
 * data or fixture is needed. Each test walks a table of inputs and expected results, and the text
 * streamed after an expectation tells which row broke.
 */
#include "game/menus/ResultRules.h"

#include <gtest/gtest.h>

using game::ResultRules;

namespace {

TEST(ResultRulesTest, RewardsFromScores) {
    struct Row {
        int score, exp, coins;
        const char* fault;
    };
    const Row rows[] = {
        {0, 0, 0, "a game without score earns nothing"},
        {-50, 0, 0, "a negative score would take coins away"},
        {1, 0, 1, "below 100 gives coins but no experience"},
        {99, 0, 99, "integer division: 99 is still no experience"},
        {100, 1, 100, "exactly 100 is one point"},
        {250, 2, 250, "experience rounds down"},
        {2147483647, 21474836, 2147483647, "the largest score does not overflow"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ResultRules::RewardExp(r.score), r.exp) << r.fault;
        EXPECT_EQ(ResultRules::RewardCoins(r.score), r.coins) << r.fault;
    }
}

// The experience is padded with spaces to three columns and grows wider when it has more digits,
// while the need is printed as it is. Experience is held between 0 and 999999, so -3 shows as 0
// and 5000000 as 999999.
TEST(ResultRulesTest, GaugeTextKeepsItsColumnsAndClamps) {
    struct Row {
        long long exp, need;
        const char* text;
    };
    const Row rows[] = {
        {5, 100, "  5/100"},
        {0, 120, "  0/120"},
        {1200, 1320, "1200/1320"},      // the shipped table's needs pass 999 from the fifth rank
        {-3, 120, "  0/120"},
        {5000000, 55000, "999999/55000"},
    };
    for (const Row& r : rows) EXPECT_EQ(ResultRules::GaugeText(r.exp, r.need), r.text) << r.exp << "/" << r.need;
}

// Above the need the whole multiples drop out: 180 / 120 is 1.5 and shows 0.5. A bare fraction
// would turn 120 / 120 into an empty gauge, which is why the exact need has its own row.
TEST(ResultRulesTest, GaugeValue) {
    struct Row {
        double v;
        int need;
        float gauge;
        const char* fault;
    };
    const Row rows[] = {
        {0, 120, 0.0f, "empty gauge"},
        {60, 120, 0.5f, "half"},
        {120, 120, 1.0f, "exactly the need is full, not wrapped"},
        {180, 120, 0.5f, "above the need only the fraction"},
        {50, 0, 0.0f, "a need of 0 would divide by zero"},
        {50, -5, 0.0f, "a negative need likewise"},
    };
    for (const Row& r : rows) EXPECT_FLOAT_EQ(ResultRules::GaugeValue(r.v, r.need), r.gauge) << r.fault;
}

// The prompt is due at counts 2, 8 and 17 and at neither neighbour of each. The last rows repeat 2
// and 8 with one flag set: having been shown or rated is enough to hold the prompt back.
TEST(ResultRulesTest, ReviewPromptsAtTheRightCounts) {
    struct Row {
        int count;
        bool shown, rated, due;
    };
    const Row rows[] = {
        {0, false, false, false}, {1, false, false, false}, {2, false, false, true},  {3, false, false, false},
        {7, false, false, false}, {8, false, false, true},  {9, false, false, false}, {16, false, false, false},
        {17, false, false, true}, {18, false, false, false}, {2, true, false, false}, {8, false, true, false},
        {-2, false, false, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ResultRules::IsReviewDue(r.count, r.shown, r.rated), r.due)
            << "count " << r.count << " shown " << r.shown << " rated " << r.rated;
}

// The count goes down by one per call, and reaching 0 or less makes the interstitial due and
// refills the count with the redraw value. From 2 it drops to 1 and is not due; from 1 it reaches
// 0, is due and becomes 2. A stored count of -4 recovers the same way.
TEST(ResultRulesTest, InterstitialPacing) {
    struct Row {
        int before, redraw, after;
        bool due;
    };
    const Row rows[] = {
        {5, 1, 4, false}, {2, 2, 1, false}, {1, 2, 2, true}, {0, 1, 1, true}, {-4, 2, 2, true},
    };
    for (const Row& r : rows) {
        // The call changes the count it is given, so a copy of the row's value is passed and then
        // compared.
        int count = r.before;
        EXPECT_EQ(ResultRules::AdvanceInterstitial(count, r.redraw), r.due) << r.before;
        EXPECT_EQ(count, r.after) << r.before;
    }
}

} // namespace
