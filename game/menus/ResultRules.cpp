/*
 * Stateless arithmetic for the result screen; the one value changed in place is the caller's ad
 * counter.
 */
#include "game/menus/ResultRules.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/TextFormat.h"

namespace game {

// Integer division drops the rest: 99 gives 0 and 250 gives 2.
int ResultRules::RewardExp(int score) { return score >= 1 ? score / 100 : 0; }

int ResultRules::RewardCoins(int score) { return std::max(score, 0); }

std::string ResultRules::GaugeText(long long exp, long long need) {
    exp = std::clamp<long long>(exp, 0, GaugeTextMax);
    need = std::clamp<long long>(need, 0, GaugeTextMax);
    return eng::FormatComposite("{0, 3}/{1, 3}", {std::to_string(exp), std::to_string(need)});
}

float ResultRules::GaugeValue(double v, int need) {
    if (need < 1 || v <= 0) return 0.0f;
    double g = v / double(need);
    // Exactly 1 stays a full gauge, while 250 of 100 wraps to 0.5.
    if (g > 1.0) g -= std::floor(g);
    return float(g);
}

bool ResultRules::IsReviewDue(int reviewCount, bool shownByThisResult, bool playerChoseToRate) {
    if (shownByThisResult || playerChoseToRate) return false;
    for (int c : ReviewCounts)
        if (reviewCount == c) return true;
    return false;
}

// From 2, the first call lowers the count to 1 and the second reports an ad. A redraw of 1 makes
// the next call due as well.
bool ResultRules::AdvanceInterstitial(int& count, int redraw) {
    if (count >= 2) {
        --count;
        return false;
    }
    count = redraw;
    return true;
}

} // namespace game
