#include "game/menus/ResultExpCounter.h"

#include <gtest/gtest.h>

#include <vector>

using game::ResultExpCounter;

namespace {

struct Outcome {
    int rank, exp, rankUps, frames;
    bool rankUpFlag;
    double maxShown;   // the most the gauge showed within a rank
};

// Runs the animation at a fixed frame time until it is done.
Outcome RunCounter(int rank, int exp, int add, std::vector<int> needs, float dt = 1.0f / 60) {
    auto needOf = [needs](int r) { return needs.empty() ? 0 : needs[std::min<std::size_t>(std::size_t(r), needs.size() - 1)]; };
    ResultExpCounter c(rank, exp, needOf);
    c.Begin(add);
    Outcome o{};
    for (o.frames = 1; o.frames < 10000; ++o.frames) {
        ResultExpCounter::Step s = c.Update(dt);
        if (s == ResultExpCounter::Step::RankUp) ++o.rankUps;
        if (c.GetShownExp() > o.maxShown) o.maxShown = c.GetShownExp();
        if (s == ResultExpCounter::Step::Done) break;
    }
    o.rank = rank;
    o.exp = exp;
    o.rankUpFlag = c.IsRankUp();
    return o;
}

TEST(ResultExpCounterTest, RankUpsCarryOnlyTheSurplus) {
    struct Row {
        const char* what;
        int rank, exp, add;
        std::vector<int> needs;
        float dt;
        int rankAfter, expAfter, rankUps;
    };
    const std::vector<int> table = {120, 280, 480, 35};
    const Row rows[] = {
        {"below the need: no rank-up", 0, 10, 50, table, 1.0f / 60, 0, 60, 0},
        {"exactly the need ranks up with nothing left", 0, 20, 100, table, 1.0f / 60, 1, 0, 1},
        {"one frame crosses: the surplus stays", 0, 90, 50, table, 1.0f, 1, 20, 1},
        {"crossing over many frames keeps the surplus", 0, 90, 50, table, 1.0f / 60, 1, 20, 1},
        {"two needs in one frame: the second comes on a later frame", 0, 0, 500, table, 1.0f, 2, 100, 2},
        {"two needs spread over the second", 0, 0, 500, table, 1.0f / 60, 2, 100, 2},
        // 470 + 20 passes 480 in the first half second; counting the whole step
        // into the new rank would show 20 + 20 against its need of 35.
        {"only the surplus is counted into the next rank", 2, 470, 40, table, 0.5f, 3, 30, 1},
        {"the last rank stays and still ranks up", 998, 0, 130, {120}, 1.0f / 60, 998, 10, 1},
        {"a need of 0 cannot be passed and keeps the experience", 0, 5, 20, {0}, 1.0f / 60, 0, 25, 0},
        {"no experience: nothing changes", 3, 7, 0, table, 1.0f / 60, 3, 7, 0},
        {"stored experience above the need counts within the rank", 0, 250, 10, table, 1.0f / 60, 0, 260, 0},
    };
    for (const Row& r : rows) {
        Outcome o = RunCounter(r.rank, r.exp, r.add, r.needs, r.dt);
        EXPECT_EQ(o.rank, r.rankAfter) << r.what;
        EXPECT_EQ(o.exp, r.expAfter) << r.what;
        EXPECT_EQ(o.rankUps, r.rankUps) << r.what;
        EXPECT_EQ(o.rankUpFlag, r.rankUps > 0) << r.what;
        auto needOf = [&r](int k) { return r.needs[std::min<std::size_t>(std::size_t(k), r.needs.size() - 1)]; };
        EXPECT_EQ(ResultExpCounter::RankAfter(r.rank, r.exp, r.add, needOf), r.rankAfter)
            << r.what << ": the rank the screen announces when it opens";
    }
}

TEST(ResultExpCounterTest, TheLastFrameDoesNotOvershoot) {
    // 118 + 2 reaches the need of 120 only if the last frame counted past one
    // second: 0.35 s frames end at 1.05 s, where t x 40 would give 42.
    Outcome o = RunCounter(0, 80, 39, {120}, 0.35f);
    EXPECT_EQ(o.rankUps, 0);
    EXPECT_EQ(o.exp, 119);
    EXPECT_LE(o.maxShown, 119.0);
}

TEST(ResultExpCounterTest, AnimationLastsOneSecondAndZeroEndsNextFrame) {
    struct Row {
        int add, frames;
    };
    // Four frames of 0.25 s reach one second, one more stores the result.
    const Row rows[] = {{0, 2}, {30, 5}};
    for (const Row& r : rows) EXPECT_EQ(RunCounter(0, 0, r.add, {1000}, 0.25f).frames, r.frames) << r.add;
}

TEST(ResultExpCounterTest, ExperienceIsClampedAtTheMaximum) {
    Outcome o = RunCounter(0, ResultExpCounter::ExpMax - 5, 10, {0});
    EXPECT_EQ(o.exp, ResultExpCounter::ExpMax);
}

} // namespace
