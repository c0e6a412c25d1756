#pragma once
// One placed cell of a food pattern: what it holds and where (x lane 0..4,
// y row 0..9, row 0 the far end). Made by GD_FoodSetList; plain value.
#include "engine/core/Math.h"
#include "game/data/SheetCodes.h"

namespace game {

struct SetFoodData {
    FoodSetId m_ObjNo = FoodSetId::Set_None;
    eng::Vec2 m_MassNo;

    SetFoodData() = default;
    SetFoodData(FoodSetId objNo, eng::Vec2 massNo) : m_ObjNo(objNo), m_MassNo(massNo) {}
    void Reset() { *this = SetFoodData(); }
    bool operator==(const SetFoodData&) const = default;
};

} // namespace game
