#pragma once
// The cell codes of the pattern and stage workbooks and the ids they stand
// for. Codes are matched exactly (case and blanks count) except the goal
// cells, which are searched for a colour word and a size letter. Pure
// functions; any thread.
#include <optional>
#include <string_view>

namespace game {

// What a stage-table cell holds.
enum class SetId : int {
    Set_None = -1,
    Set_Partition = 0,          // "W"
    Set_PartitionMove = 1,      // "WU"
    Set_Fire = 2,               // "F"
    Set_FireSmall = 3,          // no code
    Set_Panel_Ladder = 4,       // "IH"
    Set_Panel_FireExt = 5,      // "IF"
    Set_Panel_Pickaxe = 6,      // "IP"
    Set_Ladder = 7,             // "H"
    Set_Mob = 8,                // "R"
    Set_Firefighter = 9,        // "FF"
    Set_PartitionMoveDown = 10, // "WD"
};

// What a food-pattern cell holds.
enum class FoodSetId : int {
    Set_None = -1,
    Set_Food = 0,   // "食"
    Set_Wall = 1,   // "壁"
    Set_Dummy = 2,  // no code
};

// The body type of a mob-pattern cell, from very fat to very thin.
enum class EnemySetId : int {
    Set_None = -1,
    Set_HighHigh = 0,     // "激太"
    Set_High = 1,         // "太"
    Set_Normal = 2,       // "普通"
    Set_Low = 3,          // "やせ"
    Set_LowLow = 4,       // "激やせ"
    Set_LowLowLow = 5,    // "超やせ"
    Set_Dummy = 6,        // no code
};

// The colour of a goal pin.
enum class PinColorId : int {
    Col_Parple = 0,     // "紫", or no colour word
    Col_Blue = 1,       // "青"
    Col_WhiteBlue = 2,  // "青白"
    Col_Green = 3,      // "緑"
    Col_Yellow = 4,     // "黄"
    Col_Orange = 5,     // "橙"
    Col_Red = 6,        // "赤"
};

// The id of a whole-cell code, or nothing for any other text (blank included).
std::optional<SetId> DecodeStageCode(std::string_view cell);
std::optional<FoodSetId> DecodeFoodCode(std::string_view cell);
std::optional<EnemySetId> DecodeEnemyCode(std::string_view cell);

// A goal cell places a pin when it contains "S", "M" or "L"; its colour is the
// first colour word it contains, in the order 赤 橙 黄 緑 青白 青, else purple.
// The size letter selects nothing beyond placing the pin.
std::optional<PinColorId> DecodeGoalCode(std::string_view cell);

// A pin's scale by colour: red 2.0, yellow and orange 1.5, the others 1.0.
float PinScaleOf(PinColorId colour);

} // namespace game
