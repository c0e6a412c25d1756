#pragma once
#include <optional>
#include <string>

namespace game {

// One played stage as the bot records it and the run report's "game" section
// lists it; unset values (a stage that never got that far) are written as null.
struct GameStageResult {
    int stage = 0;                        // the 1-based number the overlay shows
    std::string outcome = "unfinished";   // "clear", "fail" or "unfinished"
    std::optional<double> seconds;        // game time from the start touch to the ending
    std::optional<double> wallSeconds;    // the same span in real time (how fast it was simulated)
    std::optional<int> fitAtGoal;         // her fit point entering the goal lane
    std::optional<int> pins;              // knocked pins
    std::string grade;                    // their grade ("GOOD".."PERFECT"); empty: null
    std::optional<int> coins;             // what its result screen paid (after any bonus)
    std::optional<int> exp;               // the experience it earned there
};

} // namespace game
