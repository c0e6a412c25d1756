#pragma once
// The reward and prompt rules of the result screen, as plain functions of
// the values they read: experience and coins from a game's score, the rank
// gauge and its text, when the store-review request is shown, and the pacing
// counter of full-screen ads. Static; any thread.
#include <string>

namespace game {

class ResultRules {
public:
    // The gauge text shows each number right-aligned in at least three
    // columns, clamped to this (the shipped table's needs go up to 55000).
    static constexpr int GaugeTextMax = 999999;
    // The request is shown when the review count is one of these.
    static constexpr int ReviewCounts[] = {2, 8, 17};

    // Experience earned by a game: score / 100 for a score of at least 1, else 0.
    static int RewardExp(int score);
    // Coins earned by a game: the score, never below 0.
    static int RewardCoins(int score);
    // "{0, 3}/{1, 3}" of the two numbers clamped to 0..GaugeTextMax: 5 of 100 is "  5/100".
    static std::string GaugeText(long long exp, long long need);
    // The gauge's fill for experience v in a rank of `need`: v / need, only the
    // fractional part above 1, 0 for v = 0; 0 when need is below 1 (a rank
    // that cannot be passed).
    static float GaugeValue(double v, int need);
    // Whether this result shows the review request.
    static bool IsReviewDue(int reviewCount, bool shownByThisResult, bool playerChoseToRate);
    // Advances the ad pacing counter: 2 or more counts down (false: no ad due);
    // otherwise it becomes `redraw` (1 or 2, drawn by the caller) and an ad is due (true).
    static bool AdvanceInterstitial(int& count, int redraw);
};

} // namespace game
