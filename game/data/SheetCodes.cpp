/*
 * Maps workbook cell texts to ids. Stage, food and mob cells must equal a table entry exactly,
 * while goal cells are searched for a size letter and then for a colour word. The decoders read
 * constant tables only and keep no state between calls.
 */
#include "game/data/SheetCodes.h"

namespace game {

namespace {

// N is deduced from the array, so a table can grow without a count to maintain. An empty cell
// equals no entry and gives nothing.
template <class Id, std::size_t N>
std::optional<Id> Lookup(const std::pair<std::string_view, Id> (&codes)[N], std::string_view cell) {
    for (const auto& [code, id] : codes)
        if (cell == code) return id;
    return std::nullopt;
}

const std::pair<std::string_view, SetId> StageCodes[] = {
    {"W", SetId::Set_Partition},      {"WU", SetId::Set_PartitionMove},  {"F", SetId::Set_Fire},
    {"IH", SetId::Set_Panel_Ladder},  {"IF", SetId::Set_Panel_FireExt},  {"IP", SetId::Set_Panel_Pickaxe},
    {"H", SetId::Set_Ladder},         {"R", SetId::Set_Mob},             {"FF", SetId::Set_Firefighter},
    {"WD", SetId::Set_PartitionMoveDown},
};

const std::pair<std::string_view, FoodSetId> FoodCodes[] = {
    {"食", FoodSetId::Set_Food},
    {"壁", FoodSetId::Set_Wall},
};

const std::pair<std::string_view, EnemySetId> EnemyCodes[] = {
    {"激太", EnemySetId::Set_HighHigh}, {"太", EnemySetId::Set_High},      {"普通", EnemySetId::Set_Normal},
    {"やせ", EnemySetId::Set_Low},      {"激やせ", EnemySetId::Set_LowLow}, {"超やせ", EnemySetId::Set_LowLowLow},
};

// Tested in this order: "青白" before "青", so white-blue is not read as blue.
const std::pair<std::string_view, PinColorId> GoalColours[] = {
    {"赤", PinColorId::Col_Red},    {"橙", PinColorId::Col_Orange},      {"黄", PinColorId::Col_Yellow},
    {"緑", PinColorId::Col_Green},  {"青白", PinColorId::Col_WhiteBlue}, {"青", PinColorId::Col_Blue},
};

} // namespace

std::optional<SetId> DecodeStageCode(std::string_view cell) { return Lookup(StageCodes, cell); }
std::optional<FoodSetId> DecodeFoodCode(std::string_view cell) { return Lookup(FoodCodes, cell); }
std::optional<EnemySetId> DecodeEnemyCode(std::string_view cell) { return Lookup(EnemyCodes, cell); }

std::optional<PinColorId> DecodeGoalCode(std::string_view cell) {
    // The size letter is tested first, so a colour word alone places no pin: "赤" gives nothing,
    // "赤S" gives red and "S" gives purple.
    if (cell.find_first_of("SML") == std::string_view::npos) return std::nullopt;
    for (const auto& [word, id] : GoalColours)
        if (cell.find(word) != std::string_view::npos) return id;
    // "紫" ends up here too, since it has no entry in GoalColours.
    return PinColorId::Col_Parple;
}

float PinScaleOf(PinColorId colour) {
    switch (colour) {
    case PinColorId::Col_Red: return 2.0f;
    case PinColorId::Col_Yellow:
    case PinColorId::Col_Orange: return 1.5f;
    default: return 1.0f;
    }
}

} // namespace game
