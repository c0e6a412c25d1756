#pragma once
// The ids of the audio table (assets/sheets/AudioData.xlsx) that the game
// plays, and what each is tied to. A designer swaps a sound by pointing its
// row at another clip; the ids stay. Header only.
#include <array>

namespace game::SoundId {

inline constexpr const char* TitleMusic = "BGM_Title";   // the title overlay, looping
inline constexpr const char* RunMusic = "BGM_Main";      // the run, looping; fades out at the ending
inline constexpr const char* Button = "SE_Button";       // a tap on any button
inline constexpr const char* Clear = "SE_Clear";         // the clear overlay appears
inline constexpr const char* Failed = "SE_Failed";       // the failed overlay appears
inline constexpr const char* Eat = "SE_Eat";             // she eats
inline constexpr const char* Wall = "SE_Wall";           // a partition wall stops her steering
inline constexpr const char* Glass = "SE_Glass";         // she breaks a glass wall on the slope
inline constexpr const char* DuelStart = "SE_Push";      // a duel with a mob starts
inline constexpr const char* BoutWon = "SE_BoutWin";     // a bout ends with her ahead of the mob (the last: Throw)
inline constexpr const char* BoutLost = "SE_BoutLose";   // a bout ends with the mob ahead (or level)
inline constexpr const char* Throw = "SE_Throw";         // a beaten mob is thrown away
inline constexpr const char* HoleDrop = "SE_Fall";       // she drops through a hole
inline constexpr const char* Land = "SE_Land";           // landing graded GOOD or NICE
inline constexpr const char* LandGreat = "SE_LandGreat";       // GREAT or MARVELOUS
inline constexpr const char* LandPerfect = "SE_LandPerfect";   // EXCELLENT, AWESOME or PERFECT
inline constexpr const char* PinStrike = "SE_Pin";       // she strikes pins (one sound a step)
inline constexpr const char* CountTick = "SE_Count";     // the pin count-up ticks

inline constexpr std::array<const char*, 18> All = {
    TitleMusic, RunMusic, Button, Clear, Failed, Eat, Wall, Glass, DuelStart,
    BoutWon, BoutLost, Throw, HoleDrop, Land, LandGreat, LandPerfect, PinStrike, CountTick,
};

// The landing sound for a grade (a FaceType value, GOOD 0 .. PERFECT 6).
inline constexpr const char* LandingFor(int faceType) {
    return faceType >= 4 ? LandPerfect : faceType >= 2 ? LandGreat : Land;
}

} // namespace game::SoundId
